#include "vando_business/features/erp_accounting/accounting_values.h"

#include "vando_business/core/utils/tenant_currency.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"

#include <cmath>

namespace vando::accounting {

namespace accounting_values_text {
const Tr3 notANumber{"%1 \"%2\" is not a number.", "%1 « %2 » n'est pas un nombre.", "%1 \"%2\" si nambari."};
const Tr3 tooManyDecimals{"%1 \"%2\" has more than %3 decimals.", "%1 « %2 » a plus de %3 décimales.", "%1 \"%2\" ina desimali zaidi ya %3."};
const Tr3 wholeOnly{"%1 \"%2\" must be a whole amount.", "%1 « %2 » doit être un montant entier.", "%1 \"%2\" lazima kiwe kiasi kamili."};
const Tr3 tooLarge{"%1 \"%2\" is too large.", "%1 « %2 » est trop grand.", "%1 \"%2\" ni kubwa mno."};
const Tr3 lineSubject{"Line %1: %2", "Ligne %1 : %2", "Mstari %1: %2"};
} // namespace accounting_values_text

namespace {

namespace avt = accounting_values_text;

std::optional<QString> accountingValuesCurrencyCode(const QString &raw)
{
    const QString code = raw.trimmed().toUpper();
    if (code.size() != 3)
        return std::nullopt;
    for (const QChar c : code)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return std::nullopt;
    return code;
}

} // namespace

double _toDouble(const Json *value)
{
    if (!value || value->is_null() || value->is_discarded())
        return 0;
    if (value->is_number()) {
        const double d = value->get<double>();
        return std::isfinite(d) ? d : 0;
    }
    QString text;
    if (value->is_string())
        text = json::toQString(value->get_ref<const std::string &>());
    else
        text = json::textForm(*value).value_or(QString());
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0;
}

double _toDouble(const Json &value)
{
    return _toDouble(&value);
}

double _toDouble(const Json &object, std::string_view key)
{
    return _toDouble(json::find(object, key));
}

QString tenantCurrencyCode()
{
    if (auto code = accountingValuesCurrencyCode(TenantCurrency::cachedCode()))
        return *code;
    if (const auto cached = TenantProfileCache::cachedCurrency())
        if (auto code = accountingValuesCurrencyCode(*cached))
            return *code;
    return {};
}

QString accountingCurrency(const Json &answer)
{
    if (const auto own = json::optText(answer, "currency"))
        if (auto code = accountingValuesCurrencyCode(*own))
            return *code;
    return tenantCurrencyCode();
}

int accountingDecimals(const Json &answer)
{
    return vando::currencyDecimals(accountingCurrency(answer));
}

std::optional<Money> accountingAmount(const Json &object, std::string_view key, int decimals)
{
    return Money::fromJson(json::find(object, key), decimals);
}

Money accountingAmountOrZero(const Json &object, std::string_view key, int decimals)
{
    return accountingAmount(object, key, decimals).value_or(Money(decimals));
}

QString accountingLineSubject(int line, const QString &field)
{
    return avt::lineSubject.text().arg(line).arg(field);
}

QString accountingFigureProblem(const QString &subject, const QString &text, MoneyProblem problem, int decimals)
{
    const QString shown = text.trimmed();
    switch (problem) {
    case MoneyProblem::none:
    case MoneyProblem::empty:
        return QString();
    case MoneyProblem::unreadable:
        return avt::notANumber.text().arg(subject, shown);
    case MoneyProblem::tooManyDecimals:
        if (decimals == 0)
            return avt::wholeOnly.text().arg(subject, shown);
        return avt::tooManyDecimals.text().arg(subject, shown).arg(decimals);
    case MoneyProblem::tooLarge:
        return avt::tooLarge.text().arg(subject, shown);
    }
    return QString();
}

std::optional<QString> accountingAmountsProblem(const Json &payload, const QList<AccountingAmountField> &fields, int decimals)
{
    for (const AccountingAmountField &field : fields) {
        const Json *value = json::find(payload, field.key);
        if (!value || value->is_null())
            continue;
        const QString text = json::textForm(*value).value_or(QString());
        MoneyProblem problem = MoneyProblem::none;
        if (value->is_number()) {
            // The form sends what was typed as a number; one that reads only in exponent form is
            // far past the range or finer than the currency.
            if (!Money::fromJson(*value, decimals))
                problem = MoneyProblem::tooLarge;
            else if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
                problem = MoneyProblem::tooManyDecimals;
            else
                Money::parse(text, decimals, &problem);
        } else if (value->is_string()) {
            Money::parse(text, decimals, &problem);
        } else {
            problem = MoneyProblem::unreadable;
        }
        const QString message = accountingFigureProblem(field.label.text(), text, problem, decimals);
        if (!message.isEmpty())
            return message;
    }
    return std::nullopt;
}

namespace {

QCoro::Task<std::optional<QString>> accountingCheckAmounts(Json payload, QList<AccountingAmountField> fields,
                                                           std::function<QCoro::Task<std::optional<QString>>(Json)> next)
{
    const int decimals = vando::currencyDecimals(tenantCurrencyCode());
    if (std::optional<QString> problem = accountingAmountsProblem(payload, fields, decimals))
        co_return problem;
    if (!next)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> checking = next(std::move(payload));
    co_return co_await std::move(checking);
}

} // namespace

std::function<QCoro::Task<std::optional<QString>>(Json)> accountingAmountsValidator(
    QList<AccountingAmountField> fields, std::function<QCoro::Task<std::optional<QString>>(Json)> next)
{
    return [fields, next](Json payload) { return accountingCheckAmounts(std::move(payload), fields, next); };
}

QCoro::Task<QString> loadTenantCurrencyCode()
{
    if (tenantCurrencyCode().isEmpty()) {
        try {
            QCoro::Task<QString> functional = TenantCurrency::load();
            co_await std::move(functional);
        } catch (...) {
        }
    }
    if (tenantCurrencyCode().isEmpty()) {
        QCoro::Task<QString> profile = TenantProfileCache::currency(QString());
        co_await std::move(profile);
    }
    co_return tenantCurrencyCode();
}

QCoro::Task<AccountingRecordLoad> loadAccountingRecord(QString resource, QString id, QString notFound)
{
    AccountingRecordLoad out;
    std::optional<Json> record;
    try {
        co_await loadTenantCurrencyCode();
        const ErpService service(QStringLiteral("accounting"), resource);
        record = co_await service.getById(id);
    } catch (const std::exception &error) {
        out.error = userFacingConnectionError(error);
        co_return out;
    } catch (...) {
        out.error = ConnectionFailure::sentence();
        co_return out;
    }
    out.answered = true;
    if (record && record->is_object())
        out.record = std::move(record);
    else
        out.error = notFound;
    co_return out;
}

} // namespace vando::accounting
