#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace vando::sandbox {

namespace {

const QString kCfModule = QStringLiteral("custom-fields");
const QString kDefinitions = QStringLiteral("definitions");
const QString kValues = QStringLiteral("values");

QString cfText(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return QString::fromStdString(object[key].get<std::string>());
}

QString valuesKey(const QString &entityType, const QString &recordId)
{
    return entityType + QLatin1Char('|') + recordId;
}

QString queryValue(HandlerContext &c, const QString &name)
{
    return c.query().queryItemValue(name, QUrl::FullyDecoded);
}

SandboxReply listDefinitions(HandlerContext &c)
{
    const QString entityType = queryValue(c, QStringLiteral("entity_type"));
    QList<Json> rows = entityType.isEmpty()
        ? c.store.records(c.tenantId(), kCfModule, kDefinitions)
        : c.store.recordsWhere(c.tenantId(), kCfModule, kDefinitions, QStringLiteral("$.entity_type"), entityType);
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) {
        return a.value("sort_order", 0) < b.value("sort_order", 0);
    });
    Json data = Json::array();
    for (const Json &row : rows)
        data.push_back(row);
    return SandboxReply{200, Json{{"data", data}}};
}

Json definitionFrom(const Json &body, const QString &id)
{
    return Json{{"id", id.toStdString()},
                {"entity_type", body.value("entity_type", "")},
                {"field_key", body.value("field_key", "")},
                {"label", body.value("label", "")},
                {"field_type", body.value("field_type", "text")},
                {"options", body.contains("options") && body["options"].is_array() ? body["options"] : Json::array()},
                {"is_required", body.value("is_required", false)},
                {"show_in_list", body.value("show_in_list", false)},
                {"help_text", body.value("help_text", "")},
                {"sort_order", body.value("sort_order", 0)}};
}

SandboxReply createDefinition(HandlerContext &c)
{
    static const QRegularExpression keyRule(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
    const QString entityType = cfText(c.body, "entity_type");
    const QString key = cfText(c.body, "field_key");
    if (entityType.isEmpty() || !keyRule.match(key).hasMatch() || cfText(c.body, "label").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("entity_type, a valid field_key and a label are required"));
    for (const Json &row : c.store.recordsWhere(c.tenantId(), kCfModule, kDefinitions, QStringLiteral("$.entity_type"), entityType))
        if (cfText(row, "field_key") == key)
            return SandboxReply::error(409, QStringLiteral("A field with this key already exists"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Json def = definitionFrom(c.body, id);
    c.store.insertRecord(c.tenantId(), kCfModule, kDefinitions, id, def);
    return SandboxReply{201, Json{{"data", def}}};
}

SandboxReply updateDefinition(HandlerContext &c)
{
    const auto existing = c.store.record(c.tenantId(), kCfModule, kDefinitions, c.param("id"));
    if (!existing)
        return SandboxReply::error(404, QStringLiteral("Custom field not found"));
    Json def = definitionFrom(c.body, c.param("id"));
    // Entity type, key and type are fixed once a field exists.
    def["entity_type"] = (*existing)["entity_type"];
    def["field_key"] = (*existing)["field_key"];
    def["field_type"] = (*existing)["field_type"];
    c.store.replaceRecord(c.tenantId(), kCfModule, kDefinitions, c.param("id"), def);
    return SandboxReply{200, Json{{"data", def}}};
}

SandboxReply deleteDefinition(HandlerContext &c)
{
    const auto existing = c.store.record(c.tenantId(), kCfModule, kDefinitions, c.param("id"));
    if (!existing)
        return SandboxReply::error(404, QStringLiteral("Custom field not found"));
    c.store.softDeleteRecord(c.tenantId(), kCfModule, kDefinitions, c.param("id"), *existing, c.now.toUTC().toString(Qt::ISODate));
    return SandboxReply{200, Json{{"message", "Deleted"}}};
}

Json storedValues(HandlerContext &c, const QString &entityType, const QString &recordId)
{
    const auto row = c.store.record(c.tenantId(), kCfModule, kValues, valuesKey(entityType, recordId));
    return row && row->contains("values") ? (*row)["values"] : Json::object();
}

SandboxReply readValues(HandlerContext &c)
{
    const QString entityType = queryValue(c, QStringLiteral("entity_type"));
    const QString many = queryValue(c, QStringLiteral("record_ids"));
    if (!many.isEmpty()) {
        Json out = Json::object();
        for (const QString &id : many.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out[id.toStdString()] = storedValues(c, entityType, id);
        return SandboxReply{200, Json{{"data", out}}};
    }
    return SandboxReply{200, Json{{"data", storedValues(c, entityType, queryValue(c, QStringLiteral("record_id")))}}};
}

SandboxReply writeValues(HandlerContext &c)
{
    const QString entityType = cfText(c.body, "entity_type");
    const QString recordId = cfText(c.body, "record_id");
    if (entityType.isEmpty() || recordId.isEmpty() || !c.body.contains("values") || !c.body["values"].is_object())
        return SandboxReply::error(422, QStringLiteral("entity_type, record_id and values are required"));
    const QString key = valuesKey(entityType, recordId);
    Json values = storedValues(c, entityType, recordId);
    for (auto it = c.body["values"].begin(); it != c.body["values"].end(); ++it)
        values[it.key()] = it.value();
    const Json row{{"id", key.toStdString()}, {"values", values}};
    if (!c.store.replaceRecord(c.tenantId(), kCfModule, kValues, key, row))
        c.store.insertRecord(c.tenantId(), kCfModule, kValues, key, row);
    return SandboxReply{200, Json{{"data", values}}};
}

} // namespace

void registerCustomFieldsHandlers(HandlerTable &table)
{
    struct Row {
        const char *method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "custom-fields/values", readValues},
        {"PUT", "custom-fields/values", writeValues},
        {"GET", "custom-fields", listDefinitions},
        {"POST", "custom-fields", createDefinition},
        {"PUT", "custom-fields/:id", updateDefinition},
        {"DELETE", "custom-fields/:id", deleteDefinition},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
