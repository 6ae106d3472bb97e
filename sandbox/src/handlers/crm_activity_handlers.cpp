#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QTimeZone>
#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kCrmActModule = QStringLiteral("crm");
const QString kCrmActActivities = QStringLiteral("activities");
const QString kCrmActOpportunities = QStringLiteral("opportunities");
const QString kCrmActSettings = QStringLiteral("reminder-settings");
const QString kCrmActSettingsId = QStringLiteral("tenant");

// The records an interaction may be logged against, by the key the client sends.
struct CrmActEntity {
    const char *key;
    const char *resource;
};
const CrmActEntity kCrmActEntities[] = {
    {"lead", "leads"}, {"contact", "contacts"}, {"customer", "customers"}, {"opportunity", "opportunities"}};

std::string crmActIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString crmActText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

const CrmActEntity *crmActEntity(const QString &key)
{
    for (const CrmActEntity &entity : kCrmActEntities)
        if (key == QLatin1String(entity.key))
            return &entity;
    return nullptr;
}

QString crmActAuthor(const HandlerContext &c)
{
    if (!c.session)
        return {};
    for (const char *key : {"full_name", "name", "username"})
        if (const QString name = crmActText(c.session->user.profile, key); !name.isEmpty())
            return name;
    return c.session->user.username;
}

// Newest first, narrowed by the feed's filters and by one record's id; "from" and "to" are
// calendar days, both included.
SandboxReply crmActList(HandlerContext &c)
{
    const QUrlQuery &q = c.query();
    const auto value = [&q](const char *name) { return q.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded).trimmed(); };
    const QString entityType = value("entity_type");
    const QString entityId = value("entity_id");
    const QString type = value("type");
    const QString from = value("from");
    const QString to = value("to");
    for (const QString &day : {from, to})
        if (!day.isEmpty() && !QDate::fromString(day, Qt::ISODate).isValid())
            return SandboxReply::error(400, QStringLiteral("from and to must be dates (YYYY-MM-DD)"));
    bool pageOk = true, sizeOk = true;
    const int page = q.hasQueryItem(QStringLiteral("page")) ? value("page").toInt(&pageOk) : 1;
    // "limit" is what the record pages send for the same thing.
    const char *sizeName = q.hasQueryItem(QStringLiteral("page_size")) ? "page_size" : "limit";
    const int pageSize = q.hasQueryItem(QString::fromLatin1(sizeName)) ? value(sizeName).toInt(&sizeOk) : 20;
    if (!pageOk || !sizeOk || page < 1 || pageSize < 1)
        return SandboxReply::error(400, QStringLiteral("page and page_size must be positive whole numbers"));

    QList<Json> rows = c.store.records(c.tenantId(), kCrmActModule, kCrmActActivities, QStringLiteral("$.created_at"), true);
    rows.removeIf([&](const Json &row) {
        const QString day = crmActText(row, "created_at").left(10);
        return (!entityType.isEmpty() && crmActText(row, "entity_type") != entityType)
            || (!entityId.isEmpty() && crmActText(row, "entity_id") != entityId) || (!type.isEmpty() && crmActText(row, "type") != type)
            || (!from.isEmpty() && day < from) || (!to.isEmpty() && day > to);
    });
    const qint64 total = rows.size();
    Json data = Json::array();
    for (qint64 i = qint64(page - 1) * pageSize; i < total && i < qint64(page) * pageSize; ++i)
        data.push_back(rows[i]);
    return {200, Json{{"data", data}, {"total", total}, {"page", page}, {"page_size", pageSize}}};
}

SandboxReply crmActLog(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const QString entityType = crmActText(c.body, "entity_type");
    const QString entityId = crmActText(c.body, "entity_id").trimmed();
    const QString type = crmActText(c.body, "type").trimmed();
    const QString notes = crmActText(c.body, "notes").trimmed();
    const CrmActEntity *entity = crmActEntity(entityType);
    if (!entity)
        return SandboxReply::error(422, QStringLiteral("entity_type must be lead, contact, customer or opportunity"));
    if (entityId.isEmpty() || type.isEmpty() || notes.isEmpty())
        return SandboxReply::error(422, QStringLiteral("entity_id, type and notes are required"));
    if (!c.store.record(c.tenantId(), kCrmActModule, QString::fromLatin1(entity->resource), entityId))
        return SandboxReply::error(404, QStringLiteral("The %1 was not found").arg(QString::fromLatin1(entity->key)));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string now = crmActIso(c.now);
    Json doc{{"id", id.toStdString()},   {"entity_type", entityType.toStdString()}, {"entity_id", entityId.toStdString()},
             {"type", type.toStdString()}, {"notes", notes.toStdString()},         {"created_by", crmActAuthor(c).toStdString()},
             {"created_at", now},        {"updated_at", now}};
    c.store.insertRecord(c.tenantId(), kCrmActModule, kCrmActActivities, id, doc);
    return {201, Json{{"data", doc}}};
}

SandboxReply crmActStage(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    std::optional<Json> deal = c.store.record(c.tenantId(), kCrmActModule, kCrmActOpportunities, id);
    if (!deal)
        return SandboxReply::error(404, QStringLiteral("Opportunity not found"));
    const QString stage = c.body.is_object() ? crmActText(c.body, "stage").trimmed() : QString();
    if (stage.isEmpty() || !c.body["stage"].is_string())
        return SandboxReply::error(422, QStringLiteral("stage is required"));
    (*deal)["stage"] = stage.toStdString();
    (*deal)["updated_at"] = crmActIso(c.now);
    c.store.replaceRecord(c.tenantId(), kCrmActModule, kCrmActOpportunities, id, *deal);
    return {200, Json{{"data", *deal}}};
}

SandboxReply crmActReadSettings(HandlerContext &c)
{
    const auto stored = c.store.record(c.tenantId(), kCrmActModule, kCrmActSettings, kCrmActSettingsId);
    return {200, Json{{"data", stored ? *stored : Json::object()}}};
}

// The record is written whole; what the reminder service could not act on is refused with the
// reason, so that the form keeps what was typed.
SandboxReply crmActWriteSettings(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const Json &channels = c.body.contains("delivery_channels") ? c.body["delivery_channels"] : Json();
    if (!channels.is_array() || channels.empty())
        return SandboxReply::error(422, QStringLiteral("Pick at least one delivery channel"));
    for (const Json &channel : channels)
        if (!channel.is_string())
            return SandboxReply::error(422, QStringLiteral("Delivery channels are texts"));
    for (const char *key : {"followup_lead_time_hours", "stale_lead_threshold_days", "opportunity_closing_days"})
        if (c.body.contains(key) && !c.body[key].is_number_integer())
            return SandboxReply::error(422, QStringLiteral("%1 must be a whole number").arg(QString::fromLatin1(key)));
    const QString digest = crmActText(c.body, "daily_digest_time");
    if (!digest.isEmpty() && !QTime::fromString(digest, QStringLiteral("HH:mm")).isValid())
        return SandboxReply::error(422, QStringLiteral("daily_digest_time must be HH:mm"));
    const QString zone = crmActText(c.body, "timezone").trimmed();
    if (!zone.isEmpty() && !QTimeZone(zone.toUtf8()).isValid())
        return SandboxReply::error(422, QStringLiteral("Unknown timezone: %1").arg(zone));
    Json doc = c.body;
    doc["updated_at"] = crmActIso(c.now);
    if (c.store.record(c.tenantId(), kCrmActModule, kCrmActSettings, kCrmActSettingsId))
        c.store.replaceRecord(c.tenantId(), kCrmActModule, kCrmActSettings, kCrmActSettingsId, doc);
    else
        c.store.insertRecord(c.tenantId(), kCrmActModule, kCrmActSettings, kCrmActSettingsId, doc);
    return {200, Json{{"data", doc}}};
}

} // namespace

void registerCrmActivityHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "crm/activities", crmActList},
        {"POST", "crm/activities", crmActLog},
        {"PATCH", "crm/opportunities/:id/stage", crmActStage},
        {"GET", "crm/settings/notifications", crmActReadSettings},
        {"PUT", "crm/settings/notifications", crmActWriteSettings},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

void seedCrmActivities(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const struct {
        const char *id, *entityType, *entityId, *type, *notes, *author;
        int hoursAgo;
    } activities[] = {
        {"crm-act-1", "lead", "crm-lead-1", "call", "Introductory call; asked for a price list.", "Amina Otieno", 50},
        {"crm-act-2", "customer", "crm-cust-1", "email", "Sent the renewal quote for next year.", "Amina Otieno", 30},
        {"crm-act-3", "opportunity", "crm-opp-1", "meeting", "Site visit with the operations team; pilot agreed.", "Brian Mwangi", 8},
        {"crm-act-4", "lead", "crm-lead-1", "note", "Decision expected after the board meets.", "Brian Mwangi", 2},
    };
    for (const auto &a : activities) {
        const std::string at = crmActIso(now.addSecs(-3600LL * a.hoursAgo));
        store.insertRecord(tenant, kCrmActModule, kCrmActActivities, QString::fromLatin1(a.id),
                           Json{{"id", a.id}, {"entity_type", a.entityType}, {"entity_id", a.entityId}, {"type", a.type}, {"notes", a.notes},
                                {"created_by", a.author}, {"created_at", at}, {"updated_at", at}});
    }
}

} // namespace vando::sandbox
