#include "vando_business/shared/custom_fields/custom_fields_api.h"

#include "vando_business/core/providers/auth_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"

#include <QMetaObject>
#include <QPointer>

#include <stdexcept>

namespace vando {

namespace {

struct DefinitionsCache {
    QHash<QString, QList<CustomFieldDef>> byEntity;
    QPointer<VandoAuthController> watched;
    QMetaObject::Connection connection;
    bool lastLoggedIn = false;
    QString lastTenant;
};

DefinitionsCache &cache()
{
    static DefinitionsCache instance;
    return instance;
}

QList<CustomFieldDef> definitionsFrom(const ApiResponse &response)
{
    QList<CustomFieldDef> defs;
    for (const Json &row : response.list())
        if (row.is_object())
            defs.append(CustomFieldDef::fromJson(row));
    return defs;
}

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

void CustomFieldsApi::watchSession()
{
    DefinitionsCache &c = cache();
    if (c.watched)
        return;
    auto *auth = AppServices::find<VandoAuthController>();
    if (!auth)
        auth = AppServices::find<AuthController>();
    if (!auth)
        return;
    c.watched = auth;
    c.lastLoggedIn = auth->isLoggedIn();
    c.lastTenant = auth->tenantId();
    // The controller announces whole updates; only a change of the signed-in flag or of the
    // tenant means another set of definitions.
    c.connection = QObject::connect(auth, &VandoAuthController::changed, auth, [auth] {
        DefinitionsCache &state = cache();
        if (auth->isLoggedIn() != state.lastLoggedIn || auth->tenantId() != state.lastTenant) {
            state.lastLoggedIn = auth->isLoggedIn();
            state.lastTenant = auth->tenantId();
            state.byEntity.clear();
        }
    });
}

QCoro::Task<QList<CustomFieldDef>> CustomFieldsApi::definitions(QString entityType)
{
    watchSession();
    if (const auto it = cache().byEntity.constFind(entityType); it != cache().byEntity.constEnd()) {
        const QList<CustomFieldDef> cached = *it;
        co_return cached;
    }
    std::optional<ApiResponse> response;
    try {
        QueryParams query{{QStringLiteral("entity_type"), entityType}};
        response = co_await ApiClient::instance().get(QStringLiteral("/custom-fields"), std::move(query));
    } catch (...) {
        co_return QList<CustomFieldDef>{};
    }
    if (!response->isSuccess())
        co_return QList<CustomFieldDef>{};
    const QList<CustomFieldDef> defs = definitionsFrom(*response);
    cache().byEntity.insert(entityType, defs);
    co_return defs;
}

QCoro::Task<QList<CustomFieldDef>> CustomFieldsApi::allDefinitions()
{
    const ApiResponse response = co_await ApiClient::instance().get(QStringLiteral("/custom-fields"));
    if (!response.isSuccess())
        throw std::runtime_error(response.message().toStdString());
    co_return definitionsFrom(response);
}

QCoro::Task<CustomFieldValuesResult> CustomFieldsApi::values(QString entityType, QString recordId)
{
    std::optional<ApiResponse> response;
    try {
        QueryParams query{{QStringLiteral("entity_type"), entityType}, {QStringLiteral("record_id"), recordId}};
        response = co_await ApiClient::instance().get(QStringLiteral("/custom-fields/values"), std::move(query));
    } catch (...) {
        co_return CustomFieldValuesResult{};
    }
    CustomFieldValuesResult result;
    if (!response->isSuccess()) {
        result.forbidden = response->statusCode() == 403;
        co_return result;
    }
    const Json &body = response->body();
    result.values = body.is_object() ? body : Json::object();
    co_return result;
}

QCoro::Task<QHash<QString, Json>> CustomFieldsApi::valuesFor(QString entityType, QStringList recordIds)
{
    QHash<QString, Json> result;
    for (qsizetype start = 0; start < recordIds.size(); start += kBatchSize) {
        const QStringList batch = recordIds.mid(start, kBatchSize);
        std::optional<ApiResponse> response;
        try {
            QueryParams query{{QStringLiteral("entity_type"), entityType},
                              {QStringLiteral("record_ids"), batch.join(QLatin1Char(','))}};
            response = co_await ApiClient::instance().get(QStringLiteral("/custom-fields/values"), std::move(query));
        } catch (...) {
            continue;
        }
        if (!response->isSuccess())
            continue;
        const Json &payload = response->body();
        if (!payload.is_object())
            continue;
        for (auto it = payload.begin(); it != payload.end(); ++it)
            if (it.value().is_object())
                result.insert(QString::fromStdString(it.key()), it.value());
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> CustomFieldsApi::saveValues(QString entityType, QString recordId, Json values)
{
    try {
        Json body = Json::object();
        body["entity_type"] = entityType;
        body["record_id"] = recordId;
        body["values"] = std::move(values);
        const ApiResponse response = co_await ApiClient::instance().put(QStringLiteral("/custom-fields/values"), std::move(body));
        if (response.isSuccess())
            co_return std::nullopt;
        co_return response.message();
    } catch (...) {
        co_return failureText(std::current_exception());
    }
}

void CustomFieldsApi::invalidate()
{
    cache().byEntity.clear();
}

bool CustomFieldsApi::isCached(const QString &entityType)
{
    return cache().byEntity.contains(entityType);
}

void CustomFieldsApi::resetForTests()
{
    DefinitionsCache &c = cache();
    QObject::disconnect(c.connection);
    c = DefinitionsCache{};
}

} // namespace vando
