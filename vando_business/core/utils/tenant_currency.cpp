#include "vando_business/core/utils/tenant_currency.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/shared_task.h"
#include "vando_core/src/auth/token_storage.h"

namespace vando {

namespace tenant_currency_detail {

struct State {
    QString key;
    QString code;
    SharedTask<QString> pending;
    quint64 loadId = 0; // tells whether the pending load is still the one a finished load began
};

State &state()
{
    static State value;
    return value;
}

QCoro::Task<QString> fetch(QString key, quint64 loadId)
{
    State &s = state();
    QString code;
    try {
        const ApiResponse response = co_await ApiClient::instance().get(QStringLiteral("/accounting/fx/settings"));
        if (response.isSuccess() && response.body().is_object())
            code = json::text(response.body(), "functional_currency").trimmed().toUpper();
    } catch (...) {
        if (s.loadId == loadId)
            s.pending = {};
        throw;
    }
    // A load begun before a reload must not put back the code the reload forgot.
    if (s.key == key && s.loadId == loadId)
        s.code = code;
    if (code.isEmpty() && s.loadId == loadId)
        s.pending = {};
    co_return code;
}

} // namespace tenant_currency_detail

QCoro::Task<QString> TenantCurrency::load()
{
    using tenant_currency_detail::State;
    State &s = tenant_currency_detail::state();
    const std::optional<QString> tenantId = co_await TokenStorage::getTenantId();
    const QString key = tenantId.value_or(QString());
    if (key == s.key && !s.code.isEmpty()) {
        // QCoro moves from a non-const lvalue named in co_return; return a copy of the cached code.
        const QString cached = s.code;
        co_return cached;
    }
    if (key != s.key) {
        s.key = key;
        s.code.clear();
        s.pending = {};
    }
    if (!s.pending.isValid()) {
        const quint64 loadId = ++s.loadId;
        s.pending = SharedTask<QString>::start(tenant_currency_detail::fetch(key, loadId));
    }
    const SharedTask<QString> pending = s.pending;
    co_return co_await pending;
}

QString TenantCurrency::format(double amount)
{
    const QString number = QString::number(amount, 'f', 2);
    const QString &code = tenant_currency_detail::state().code;
    if (code.isEmpty())
        return number;
    return QString(code + u' ' + number);
}

QString TenantCurrency::cachedCode()
{
    return tenant_currency_detail::state().code;
}

QCoro::Task<QString> TenantCurrency::reload()
{
    tenant_currency_detail::State &s = tenant_currency_detail::state();
    s.code.clear();
    s.pending = {};
    ++s.loadId;
    co_return co_await load();
}

void TenantCurrency::resetForTests()
{
    tenant_currency_detail::State &s = tenant_currency_detail::state();
    s.key.clear();
    s.code.clear();
    s.pending = {};
    ++s.loadId;
}

} // namespace vando
