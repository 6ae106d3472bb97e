#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/handlers/spreadsheet_files.h"

#include "sandbox/src/sandbox_api.h"

#include <QDate>
#include <QHash>
#include <QUuid>

#include <cmath>

namespace vando::sandbox {

namespace {

const QString kGwcModule = QStringLiteral("payment-gateway");
const QString kGwcConnections = QStringLiteral("provider-connections");
const QString kGwcBindings = QStringLiteral("channel-bindings");
const QString kGwcIntents = QStringLiteral("payment-intents");
const QString kGwcPayouts = QStringLiteral("payouts");

struct GwcField {
    const char *key;
    const char *label;
    const char *type; // "text" or "password"
    bool required;
    const char *placeholder;
    const char *help;
};

struct GwcProvider {
    const char *code;
    const char *name;
    const char *category;
    bool collections;
    bool disbursement;
    bool hostedPay;
    QList<GwcField> fields;
};

// The providers a tenant can connect, as the catalogue describes them; stored connections take
// their name, category and capabilities from here.
const QList<GwcProvider> &gwcCatalogue()
{
    static const QList<GwcProvider> providers{
        {"mpesa", "M-Pesa", "Mobile Money", true, true, false,
         {{"consumer_key", "Consumer Key", "text", true, "Daraja app consumer key", ""},
          {"consumer_secret", "Consumer Secret", "password", true, "", ""},
          {"business_shortcode", "Business Shortcode", "text", true, "e.g. 174379", "Your paybill or till number"},
          {"passkey", "Passkey", "password", true, "", "The Lipa na M-Pesa Online passkey"},
          {"initiator_name", "B2C Initiator Name", "text", false, "", "Needed for payouts"},
          {"initiator_password", "B2C Initiator Password", "password", false, "", ""}}},
        {"stripe", "Stripe", "Cards", true, false, true,
         {{"publishable_key", "Publishable Key", "text", true, "pk_live_…", ""},
          {"secret_key", "Secret Key", "password", true, "sk_live_…", ""},
          {"webhook_secret", "Webhook Secret", "password", false, "whsec_…", ""}}},
        {"paypal", "PayPal", "Wallet", true, true, true,
         {{"client_id", "Client ID", "text", true, "", ""}, {"client_secret", "Client Secret", "password", true, "", ""}}},
        {"flutterwave", "Flutterwave", "Cards & Mobile Money", true, true, true,
         {{"public_key", "Public Key", "text", true, "FLWPUBK-…", ""},
          {"secret_key", "Secret Key", "password", true, "FLWSECK-…", ""},
          {"encryption_key", "Encryption Key", "password", true, "", ""}}},
        {"pesapal", "PesaPal", "Cards & Mobile Money", true, false, true,
         {{"consumer_key", "Consumer Key", "text", true, "", ""}, {"consumer_secret", "Consumer Secret", "password", true, "", ""}}},
        {"bank-transfer", "Bank Transfer", "Bank", true, true, false,
         {{"bank_name", "Bank Name", "text", true, "", ""},
          {"account_name", "Account Name", "text", true, "", ""},
          {"account_number", "Account Number", "text", true, "", ""},
          {"branch", "Branch", "text", false, "", ""}}},
        {"vando-managed", "Vando Managed Payments", "Managed", true, true, true, {}},
    };
    return providers;
}

const GwcProvider *gwcProvider(const QString &code)
{
    const QString lower = code.toLower();
    for (const GwcProvider &provider : gwcCatalogue())
        if (QLatin1String(provider.code) == lower)
            return &provider;
    return nullptr;
}

Json gwcDescribe(const GwcProvider &provider)
{
    Json entry{{"code", provider.code},
               {"name", provider.name},
               {"category", provider.category},
               {"supports_collections", provider.collections},
               {"supports_disbursement", provider.disbursement},
               {"supports_hosted_pay", provider.hostedPay}};
    if (!provider.fields.isEmpty()) {
        Json fields = Json::array();
        for (const GwcField &f : provider.fields)
            fields.push_back(Json{{"key", f.key}, {"label", f.label}, {"type", f.type}, {"required", f.required},
                                  {"placeholder", f.placeholder}, {"help_text", f.help}});
        entry["credential_fields"] = fields;
    }
    return entry;
}

std::string gwcIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString gwcText(const Json &object, const char *key)
{
    return jsonText(object, key);
}

// What the server tells about a stored connection: the provider's name and capabilities, and the
// configuration without its secrets (they are written once and never read back).
Json gwcPresent(Json record)
{
    const GwcProvider *provider = gwcProvider(gwcText(record, "provider_code"));
    if (provider) {
        if (!record.contains("provider_name"))
            record["provider_name"] = provider->name;
        if (!record.contains("category"))
            record["category"] = provider->category;
        if (!record.contains("supports_collections"))
            record["supports_collections"] = provider->collections;
        if (!record.contains("supports_disbursement"))
            record["supports_disbursement"] = provider->disbursement;
        if (!record.contains("supports_hosted_pay"))
            record["supports_hosted_pay"] = provider->hostedPay;
        if (record.contains("credential_config") && record["credential_config"].is_object())
            for (const GwcField &f : provider->fields)
                if (QLatin1String(f.type) == QLatin1String("password"))
                    record["credential_config"].erase(f.key);
    }
    return record;
}

// The client writes "live"; the server calls it "production".
std::string gwcEnvironment(const Json &body, const std::string &fallback)
{
    const std::string environment = body.value("environment", fallback);
    return environment == "live" ? "production" : environment;
}

void gwcClearOtherDefaults(HandlerContext &c, const QString &keepId, const QString &providerCode)
{
    for (Json other : c.store.records(c.tenantId(), kGwcModule, kGwcConnections)) {
        const QString id = gwcText(other, "id");
        if (id == keepId || gwcText(other, "provider_code").toLower() != providerCode.toLower() || !other.value("is_default", false))
            continue;
        other["is_default"] = false;
        c.store.replaceRecord(c.tenantId(), kGwcModule, kGwcConnections, id, other);
    }
}

SandboxReply gwcProviders(HandlerContext &)
{
    Json rows = Json::array();
    for (const GwcProvider &provider : gwcCatalogue())
        rows.push_back(gwcDescribe(provider));
    return {200, Json{{"data", rows}}};
}

SandboxReply gwcListConnections(HandlerContext &c)
{
    const QString disbursement = c.query().queryItemValue(QStringLiteral("supports_disbursement"));
    Json rows = Json::array();
    for (const Json &record : c.store.records(c.tenantId(), kGwcModule, kGwcConnections)) {
        Json shown = gwcPresent(record);
        if (!disbursement.isEmpty() && (shown.value("supports_disbursement", false) ? "true" : "false") != disbursement)
            continue;
        rows.push_back(shown);
    }
    const auto total = rows.size();
    return {200, Json{{"data", rows}, {"total", total}}};
}

SandboxReply gwcGetConnection(HandlerContext &c)
{
    const std::optional<Json> record = c.store.record(c.tenantId(), kGwcModule, kGwcConnections, c.param(QStringLiteral("id")));
    if (!record)
        return SandboxReply::error(404, QStringLiteral("Provider connection not found"));
    return {200, Json{{"data", gwcPresent(*record)}}};
}

SandboxReply gwcCreateConnection(HandlerContext &c)
{
    const Json &body = c.body.is_object() ? c.body : Json::object();
    const QString name = gwcText(body, "name").trimmed();
    if (name.isEmpty())
        return SandboxReply::error(422, QStringLiteral("name is required"));
    const GwcProvider *provider = gwcProvider(gwcText(body, "provider_code"));
    if (!provider)
        return SandboxReply::error(422, QStringLiteral("Unknown payment provider"));
    const Json config = body.contains("credential_config") && body["credential_config"].is_object() ? body["credential_config"] : Json::object();
    for (const GwcField &f : provider->fields)
        if (f.required && gwcText(config, f.key).trimmed().isEmpty())
            return SandboxReply::error(422, QString::fromLatin1(f.label) + QStringLiteral(" is required"));
    const QString id = QStringLiteral("pc-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const bool isDefault = body.value("is_default", false);
    Json record{{"id", id.toStdString()},
                {"name", name.toStdString()},
                {"provider_code", provider->code},
                {"environment", gwcEnvironment(body, "sandbox")},
                {"status", "active"},
                {"is_default", isDefault},
                {"credential_config", config},
                {"created_at", gwcIso(c.now)},
                {"updated_at", gwcIso(c.now)}};
    if (isDefault)
        gwcClearOtherDefaults(c, id, QString::fromLatin1(provider->code));
    c.store.insertRecord(c.tenantId(), kGwcModule, kGwcConnections, id, record);
    return {201, Json{{"data", gwcPresent(record)}}};
}

// A partial change: what the body names, with the configuration merged key by key so that the
// credentials given at creation stay.
SandboxReply gwcUpdateConnection(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    std::optional<Json> record = c.store.record(c.tenantId(), kGwcModule, kGwcConnections, id);
    if (!record)
        return SandboxReply::error(404, QStringLiteral("Provider connection not found"));
    const Json &body = c.body.is_object() ? c.body : Json::object();
    if (body.contains("name")) {
        const QString name = gwcText(body, "name").trimmed();
        if (name.isEmpty())
            return SandboxReply::error(422, QStringLiteral("name is required"));
        (*record)["name"] = name.toStdString();
    }
    if (body.contains("environment"))
        (*record)["environment"] = gwcEnvironment(body, "sandbox");
    if (body.contains("status")) {
        const std::string status = body.value("status", std::string());
        if (status != "active" && status != "inactive")
            return SandboxReply::error(422, QStringLiteral("status must be active or inactive"));
        (*record)["status"] = status;
    }
    if (body.contains("is_default") && body["is_default"].is_boolean()) {
        (*record)["is_default"] = body["is_default"];
        if (body["is_default"].get<bool>())
            gwcClearOtherDefaults(c, id, gwcText(*record, "provider_code"));
    }
    if (body.contains("credential_config") && body["credential_config"].is_object()) {
        Json &config = (*record)["credential_config"];
        if (!config.is_object())
            config = Json::object();
        for (auto it = body["credential_config"].begin(); it != body["credential_config"].end(); ++it)
            config[it.key()] = it.value();
    }
    (*record)["updated_at"] = gwcIso(c.now);
    c.store.replaceRecord(c.tenantId(), kGwcModule, kGwcConnections, id, *record);
    return {200, Json{{"data", gwcPresent(*record)}}};
}

SandboxReply gwcTestConnection(HandlerContext &c)
{
    const std::optional<Json> record = c.store.record(c.tenantId(), kGwcModule, kGwcConnections, c.param(QStringLiteral("id")));
    if (!record)
        return SandboxReply::error(404, QStringLiteral("Provider connection not found"));
    if (record->value("status", std::string("active")) != "active")
        return SandboxReply::error(422, QStringLiteral("The connection is inactive"));
    return {200, Json{{"data", {{"ok", true}, {"message", "Credentials accepted by the provider"}}}}};
}

SandboxReply gwcRegisterC2B(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    std::optional<Json> record = c.store.record(c.tenantId(), kGwcModule, kGwcConnections, id);
    if (!record)
        return SandboxReply::error(404, QStringLiteral("Provider connection not found"));
    if (gwcText(*record, "provider_code").toLower() != QLatin1String("mpesa"))
        return SandboxReply::error(422, QStringLiteral("C2B registration is only for M-Pesa connections"));
    const std::string base = "https://sandbox.vando.invalid/api/v1/payment-gateway/c2b/" + id.toStdString();
    (*record)["c2b_registered_at"] = gwcIso(c.now);
    (*record)["c2b_confirmation_url"] = base + "/confirmation";
    (*record)["c2b_validation_url"] = base + "/validation";
    c.store.replaceRecord(c.tenantId(), kGwcModule, kGwcConnections, id, *record);
    return {200, Json{{"data", gwcPresent(*record)}}};
}

SandboxReply gwcListBindings(HandlerContext &c)
{
    const QString context = c.query().queryItemValue(QStringLiteral("context"), QUrl::FullyDecoded);
    Json rows = Json::array();
    for (const Json &record : c.store.records(c.tenantId(), kGwcModule, kGwcBindings))
        if (context.isEmpty() || gwcText(record, "context") == context)
            rows.push_back(record);
    return {200, Json{{"data", rows}}};
}

// One binding per context and method: a second one for the pair replaces the first.
SandboxReply gwcSaveBinding(HandlerContext &c)
{
    const Json &body = c.body.is_object() ? c.body : Json::object();
    const QString context = gwcText(body, "context");
    const QString method = gwcText(body, "payment_method");
    const QString connectionId = gwcText(body, "provider_connection_id");
    if (context.isEmpty() || method.isEmpty() || connectionId.isEmpty())
        return SandboxReply::error(422, QStringLiteral("context, payment_method and provider_connection_id are required"));
    const std::optional<Json> connection = c.store.record(c.tenantId(), kGwcModule, kGwcConnections, connectionId);
    if (!connection)
        return SandboxReply::error(422, QStringLiteral("Provider connection not found"));
    const Json shown = gwcPresent(*connection);
    QString id;
    for (const Json &record : c.store.records(c.tenantId(), kGwcModule, kGwcBindings))
        if (gwcText(record, "context") == context && gwcText(record, "payment_method") == method)
            id = gwcText(record, "id");
    const bool replacing = !id.isEmpty();
    if (!replacing)
        id = QStringLiteral("cb-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    Json record{{"id", id.toStdString()},
                {"context", context.toStdString()},
                {"payment_method", method.toStdString()},
                {"provider_connection_id", connectionId.toStdString()},
                {"provider_code", shown.value("provider_code", Json(""))},
                {"provider_name", shown.value("provider_name", Json(""))},
                {"updated_at", gwcIso(c.now)}};
    if (replacing)
        c.store.replaceRecord(c.tenantId(), kGwcModule, kGwcBindings, id, record);
    else
        c.store.insertRecord(c.tenantId(), kGwcModule, kGwcBindings, id, record);
    return {replacing ? 200 : 201, Json{{"data", record}}};
}

// ---- reports ----

qint64 gwcCents(const Json &record, const char *key)
{
    const auto it = record.find(key);
    if (it == record.end())
        return 0;
    double value = 0;
    if (it->is_number())
        value = it->get<double>();
    else if (it->is_string())
        value = QString::fromStdString(it->get<std::string>()).toDouble();
    return std::llround(value * 100);
}

Json gwcAmount(qint64 cents)
{
    return cents % 100 == 0 ? Json(cents / 100) : Json(double(cents) / 100);
}

QDate gwcDay(const Json &record)
{
    const QString at = gwcText(record, "created_at");
    return QDate::fromString(at.left(10), Qt::ISODate);
}

bool gwcInRange(HandlerContext &c, const Json &record)
{
    const QDate from = QDate::fromString(c.query().queryItemValue(QStringLiteral("from")), Qt::ISODate);
    const QDate to = QDate::fromString(c.query().queryItemValue(QStringLiteral("to")), Qt::ISODate);
    const QDate day = gwcDay(record);
    if (!day.isValid())
        return true;
    return (!from.isValid() || day >= from) && (!to.isValid() || day <= to);
}

QList<Json> gwcRows(HandlerContext &c, const QString &resource)
{
    QList<Json> rows;
    for (const Json &record : c.store.records(c.tenantId(), kGwcModule, resource, QStringLiteral("$.created_at")))
        if (gwcInRange(c, record))
            rows << record;
    return rows;
}

SandboxReply gwcSummary(HandlerContext &c)
{
    int active = 0;
    for (const Json &record : c.store.records(c.tenantId(), kGwcModule, kGwcConnections))
        if (record.value("status", std::string("active")) == "active")
            ++active;
    int total = 0, pending = 0, failed = 0;
    qint64 successful = 0, monthToDate = 0;
    const QDate today = c.now.toUTC().date();
    for (const Json &intent : c.store.records(c.tenantId(), kGwcModule, kGwcIntents)) {
        ++total;
        const std::string status = intent.value("status", std::string());
        if (status == "completed" || status == "succeeded")
            successful += gwcCents(intent, "amount");
        else if (status == "pending" || status == "processing")
            ++pending;
        else if (status == "failed")
            ++failed;
        const QDate day = gwcDay(intent);
        if (day.isValid() && day.year() == today.year() && day.month() == today.month())
            monthToDate += gwcCents(intent, "amount");
    }
    int payouts = 0;
    qint64 paidOut = 0;
    for (const Json &payout : c.store.records(c.tenantId(), kGwcModule, kGwcPayouts)) {
        ++payouts;
        if (payout.value("status", std::string()) != "failed")
            paidOut += gwcCents(payout, "amount");
    }
    return {200, Json{{"data",
                       {{"active_connections", active},
                        {"total_payments", total},
                        {"successful_amount", gwcAmount(successful)},
                        {"pending_payments", pending},
                        {"failed_payments", failed},
                        {"mtd_volume", gwcAmount(monthToDate)},
                        {"total_payouts", payouts},
                        {"payout_amount", gwcAmount(paidOut)},
                        {"currency", "KES"}}}}};
}

// Amounts by month over the last six months, oldest first.
SandboxReply gwcMonthly(HandlerContext &c, const QString &resource, const char *valueKey)
{
    const QDate today = c.now.toUTC().date();
    QList<QString> months;
    QHash<QString, qint64> sums;
    for (int back = 5; back >= 0; --back)
        months << today.addMonths(-back).toString(QStringLiteral("yyyy-MM"));
    for (const Json &record : gwcRows(c, resource)) {
        const QDate day = gwcDay(record);
        if (day.isValid())
            sums[day.toString(QStringLiteral("yyyy-MM"))] += gwcCents(record, "amount");
    }
    Json rows = Json::array();
    for (const QString &month : std::as_const(months))
        rows.push_back(Json{{"month", month.toStdString()}, {valueKey, gwcAmount(sums.value(month))}});
    return {200, Json{{"data", rows}}};
}

SandboxReply gwcPaymentsByStatus(HandlerContext &c)
{
    QList<QString> order;
    QHash<QString, int> counts;
    for (const Json &intent : gwcRows(c, kGwcIntents)) {
        const QString status = gwcText(intent, "status");
        if (!counts.contains(status))
            order << status;
        ++counts[status];
    }
    Json rows = Json::array();
    for (const QString &status : std::as_const(order))
        rows.push_back(Json{{"status", status.toStdString()}, {"count", counts.value(status)}});
    return {200, Json{{"data", rows}}};
}

SandboxReply gwcVolumeByProvider(HandlerContext &c)
{
    QHash<QString, QString> providerOf;
    for (const Json &connection : c.store.records(c.tenantId(), kGwcModule, kGwcConnections))
        providerOf.insert(gwcText(connection, "id"), gwcText(connection, "provider_code"));
    QList<QString> order;
    QHash<QString, qint64> sums;
    for (const Json &intent : gwcRows(c, kGwcIntents)) {
        QString provider = providerOf.value(gwcText(intent, "provider_connection_id"));
        if (provider.isEmpty())
            provider = gwcText(intent, "method");
        if (!sums.contains(provider))
            order << provider;
        sums[provider] += gwcCents(intent, "amount");
    }
    Json rows = Json::array();
    for (const QString &provider : std::as_const(order))
        rows.push_back(Json{{"provider", provider.toStdString()}, {"volume", gwcAmount(sums.value(provider))}});
    return {200, Json{{"data", rows}}};
}

SandboxReply gwcExport(HandlerContext &c)
{
    const QString type = c.query().queryItemValue(QStringLiteral("type"));
    const QString format = c.query().queryItemValue(QStringLiteral("format"));
    const QString resource = type == QLatin1String("payments") ? kGwcIntents : type == QLatin1String("payouts") ? kGwcPayouts : QString();
    if (resource.isEmpty())
        return SandboxReply::error(400, QStringLiteral("Unknown export type"));
    if (format != QLatin1String("csv") && format != QLatin1String("xlsx"))
        return SandboxReply::error(400, QStringLiteral("format must be csv or xlsx"));
    const QList<Json> records = gwcRows(c, resource);
    QStringList columns;
    for (const Json &record : records)
        for (auto it = record.begin(); it != record.end(); ++it)
            if (!it->is_object() && !it->is_array() && !columns.contains(QString::fromStdString(it.key())))
                columns << QString::fromStdString(it.key());
    QList<QStringList> table{columns};
    for (const Json &record : records) {
        QStringList line;
        for (const QString &column : std::as_const(columns))
            line << gwcText(record, column.toStdString().c_str());
        table << line;
    }
    SandboxReply reply;
    if (format == QLatin1String("csv")) {
        reply.raw = csvFile(table);
        reply.contentType = "text/csv; charset=utf-8";
    } else {
        reply.raw = xlsxWorkbook(table, type);
        reply.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    }
    return reply;
}

} // namespace

void registerPaymentGatewayConnectionHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "payment-gateway/providers", gwcProviders},
        {"GET", "payment-gateway/provider-connections", gwcListConnections},
        {"POST", "payment-gateway/provider-connections", gwcCreateConnection},
        {"GET", "payment-gateway/provider-connections/:id", gwcGetConnection},
        {"PUT", "payment-gateway/provider-connections/:id", gwcUpdateConnection},
        {"POST", "payment-gateway/provider-connections/:id/test", gwcTestConnection},
        {"POST", "payment-gateway/provider-connections/:id/register-c2b", gwcRegisterC2B},
        {"GET", "payment-gateway/channel-bindings", gwcListBindings},
        {"POST", "payment-gateway/channel-bindings", gwcSaveBinding},
        {"GET", "payment-gateway/reports/summary", gwcSummary},
        {"GET", "payment-gateway/reports/monthly", [](HandlerContext &c) { return gwcMonthly(c, kGwcIntents, "volume"); }},
        {"GET", "payment-gateway/reports/payments-by-status", gwcPaymentsByStatus},
        {"GET", "payment-gateway/reports/volume-by-provider", gwcVolumeByProvider},
        {"GET", "payment-gateway/reports/payouts-monthly", [](HandlerContext &c) { return gwcMonthly(c, kGwcPayouts, "amount"); }},
        {"GET", "payment-gateway/reports/export", gwcExport},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
