#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QRegularExpression>

namespace vando::sandbox {

namespace accounting_fx_detail {

const QString kFxModule = QStringLiteral("accounting");
const QString kFxResource = QStringLiteral("fx-settings");
const QString kFxId = QStringLiteral("settings");

// Until a workspace saves its own, its books are kept in the currency of its profile.
Json fxSettings(HandlerContext &c)
{
    if (const auto saved = c.store.record(c.tenantId(), kFxModule, kFxResource, kFxId))
        return *saved;
    std::string currency = "USD";
    if (const auto tenant = c.store.tenant(c.tenantId()))
        currency = tenant->profile.value("currency", currency);
    return Json{{"id", kFxId.toStdString()}, {"functional_currency", currency}, {"reporting_currency", currency},
                {"rate_source", "manual"}, {"auto_revaluation", false}};
}

SandboxReply getFxSettings(HandlerContext &c)
{
    return {200, Json{{"data", fxSettings(c)}}};
}

SandboxReply putFxSettings(HandlerContext &c)
{
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    Json settings = fxSettings(c);
    for (const char *key : {"functional_currency", "reporting_currency"}) {
        if (!c.body.contains(key))
            continue;
        const QString value = jsonText(c.body, key).trimmed().toUpper();
        if (!code.match(value).hasMatch())
            return SandboxReply::error(422, QStringLiteral("%1 must be a three-letter currency code").arg(QLatin1String(key)));
        settings[key] = value.toStdString();
    }
    if (c.body.contains("rate_source"))
        settings["rate_source"] = jsonText(c.body, "rate_source").toStdString();
    if (c.body.contains("auto_revaluation") && c.body["auto_revaluation"].is_boolean())
        settings["auto_revaluation"] = c.body["auto_revaluation"];
    settings["updated_at"] = c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    if (!c.store.replaceRecord(c.tenantId(), kFxModule, kFxResource, kFxId, settings))
        c.store.insertRecord(c.tenantId(), kFxModule, kFxResource, kFxId, settings);
    return {200, Json{{"data", settings}}};
}

} // namespace accounting_fx_detail

void registerAccountingFxHandlers(HandlerTable &table)
{
    using namespace accounting_fx_detail;
    table.add("GET", QStringLiteral("accounting/fx/settings"), getFxSettings);
    table.add("PUT", QStringLiteral("accounting/fx/settings"), putFxSettings);
}

} // namespace vando::sandbox
