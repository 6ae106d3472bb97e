#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

namespace vando::sandbox {

namespace {

const QString kCrmProfModule = QStringLiteral("crm");

std::string crmProfIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate).toStdString();
}

double crmProfNumber(const Json &record, const char *key)
{
    const auto it = record.find(key);
    if (it == record.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).toDouble();
    return 0;
}

// The resource each record type the CRM's actions name is kept in.
struct CrmProfKind {
    const char *type;
    const char *resource;
};

const CrmProfKind kCrmProfKinds[] = {
    {"lead", "leads"},
    {"contact", "contacts"},
    {"customer", "customers"},
    {"opportunity", "opportunities"},
};

std::optional<QString> crmProfResourceOf(const QString &type)
{
    for (const CrmProfKind &kind : kCrmProfKinds)
        if (type == QLatin1String(kind.type))
            return QString::fromLatin1(kind.resource);
    return std::nullopt;
}

// A record's name as the profiles show it: its person's, else its own name or title.
QString crmProfNameOf(const Json &record)
{
    const auto person = record.find("person");
    if (person != record.end() && person->is_object()) {
        for (const char *key : {"full_name", "display_name"})
            if (const QString name = jsonText(*person, key).trimmed(); !name.isEmpty())
                return name;
    }
    for (const char *key : {"name", "title", "company"})
        if (const QString name = jsonText(record, key).trimmed(); !name.isEmpty())
            return name;
    return QStringLiteral("this record");
}

// The person of a CRM record as the profile shows it, from the party register.
void crmProfJoinPerson(HandlerContext &c, Json &record, const char *partyKey)
{
    const auto existing = record.find("person");
    if (existing != record.end() && existing->is_object())
        return;
    const QString partyId = jsonText(record, partyKey);
    const std::optional<Json> person =
        partyId.isEmpty() ? std::nullopt : c.store.record(c.tenantId(), QStringLiteral("party"), QStringLiteral("persons"), partyId);
    if (!person)
        return;
    QString name = jsonText(*person, "full_name");
    if (name.isEmpty())
        name = QString(jsonText(*person, "first_name") + QLatin1Char(' ') + jsonText(*person, "last_name")).trimmed();
    record["person"] = Json{{"id", partyId.toStdString()},
                            {"full_name", name.toStdString()},
                            {"display_name", name.toStdString()},
                            {"email_primary", person->value("email_primary", Json(""))},
                            {"phone_primary", person->value("phone_primary", Json(""))}};
}

QList<Json> crmProfActivitiesOf(HandlerContext &c, const QString &type, const QString &id)
{
    QList<Json> out;
    for (const Json &activity : c.store.records(c.tenantId(), kCrmProfModule, QStringLiteral("activities"), QStringLiteral("$.created_at"), true))
        if (jsonText(activity, "entity_type") == type && jsonText(activity, "entity_id") == id)
            out.append(activity);
    return out;
}

bool crmProfIsClosed(const Json &opportunity)
{
    const QString stage = jsonText(opportunity, "stage").toLower();
    return stage.startsWith(QLatin1String("closed")) || stage == QLatin1String("won") || stage == QLatin1String("lost");
}

bool crmProfIsWon(const Json &opportunity)
{
    const QString stage = jsonText(opportunity, "stage").toLower();
    return stage == QLatin1String("closed won") || stage == QLatin1String("won");
}

// One customer with its contacts, open opportunities, latest activities and pipeline figures.
SandboxReply crmProfCustomerProfile(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    std::optional<Json> customer = c.store.record(c.tenantId(), kCrmProfModule, QStringLiteral("customers"), id);
    if (!customer)
        return SandboxReply::error(404, QStringLiteral("Customer not found"));
    crmProfJoinPerson(c, *customer, "person_party_id");
    if (jsonText(*customer, "name").isEmpty() && !jsonText(*customer, "display_name").isEmpty())
        (*customer)["name"] = (*customer)["display_name"];
    Json contacts = Json::array();
    for (Json contact : c.store.recordsWhere(c.tenantId(), kCrmProfModule, QStringLiteral("contacts"), QStringLiteral("$.customer_id"), id)) {
        crmProfJoinPerson(c, contact, "party_id");
        if (!contact.contains("position") && contact.contains("job_title"))
            contact["position"] = contact["job_title"];
        contacts.push_back(contact);
    }
    Json open = Json::array();
    double pipeline = 0;
    double won = 0;
    for (const Json &opportunity :
         c.store.recordsWhere(c.tenantId(), kCrmProfModule, QStringLiteral("opportunities"), QStringLiteral("$.customer_id"), id)) {
        if (crmProfIsWon(opportunity))
            won += crmProfNumber(opportunity, "value");
        if (crmProfIsClosed(opportunity))
            continue;
        pipeline += crmProfNumber(opportunity, "value");
        open.push_back(opportunity);
    }
    Json activities = Json::array();
    for (const Json &activity : crmProfActivitiesOf(c, QStringLiteral("customer"), id)) {
        if (activities.size() >= 10)
            break;
        activities.push_back(activity);
    }
    return {200, Json{{"data",
                       {{"customer", *customer},
                        {"contacts", contacts},
                        {"opportunities", open},
                        {"activities", activities},
                        {"pipeline_value", pipeline},
                        {"won_value", won}}}}};
}

SandboxReply crmProfRecordActivities(HandlerContext &c)
{
    const QString type = c.param(QStringLiteral("type"));
    if (!crmProfResourceOf(type))
        return SandboxReply::error(404, QStringLiteral("Unknown record type"));
    Json rows = Json::array();
    for (const Json &activity : crmProfActivitiesOf(c, type, c.param(QStringLiteral("id"))))
        rows.push_back(activity);
    return {200, Json{{"data", rows}}};
}

// The canned texts of the AI actions: written from the record's own values, so that each record
// reads differently without any model behind it.
SandboxReply crmProfAi(HandlerContext &c, bool summary)
{
    const QString type = c.param(QStringLiteral("type"));
    const std::optional<QString> resource = crmProfResourceOf(type);
    if (!resource)
        return SandboxReply::error(404, QStringLiteral("Unknown record type"));
    const QString id = c.param(QStringLiteral("id"));
    const std::optional<Json> record = c.store.record(c.tenantId(), kCrmProfModule, *resource, id);
    if (!record)
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    const QString name = crmProfNameOf(*record);
    const QList<Json> activities = crmProfActivitiesOf(c, type, id);
    const QString engine = QStringLiteral("sandbox-template");
    if (summary) {
        Json highlights = Json::array();
        for (const char *key : {"status", "stage", "source", "segment", "company"})
            if (const QString value = jsonText(*record, key); !value.isEmpty())
                highlights.push_back(QStringLiteral("%1: %2").arg(QString::fromLatin1(key), value));
        highlights.push_back(QStringLiteral("%1 logged interaction(s)").arg(activities.size()));
        const QString next = jsonText(*record, "next_follow_up_at");
        return {200, Json{{"data",
                           {{"summary", QStringLiteral("%1 is a %2 in the CRM with %3 logged interaction(s).").arg(name, type).arg(activities.size())},
                            {"highlights", highlights},
                            {"next_action", next.isEmpty() ? QStringLiteral("Set a follow-up date and reach out this week.")
                                                           : QStringLiteral("Follow up as planned on %1.").arg(next.left(10))},
                            {"engine", engine}}}}};
    }
    return {200, Json{{"data",
                       {{"subject", QStringLiteral("Following up — %1").arg(name)},
                        {"body", QStringLiteral("Hello %1,\n\nThank you for your time recently. I wanted to follow up on our last conversation "
                                                "and see whether you have any questions.\n\nKind regards")
                                     .arg(name)},
                        {"engine", engine}}}}};
}

} // namespace

void registerCrmProfileHandlers(HandlerTable &table)
{
    table.add("GET", QStringLiteral("crm/customers/:id/profile"), crmProfCustomerProfile);
    table.add("GET", QStringLiteral("crm/activities/:type/:id"), crmProfRecordActivities);
    table.add("GET", QStringLiteral("crm/ai/summarize/:type/:id"), [](HandlerContext &c) { return crmProfAi(c, true); });
    table.add("GET", QStringLiteral("crm/ai/draft-followup/:type/:id"), [](HandlerContext &c) { return crmProfAi(c, false); });
}

// Interactions logged on the demo CRM records, so that their profiles list some.
void seedCrmProfiles(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const struct {
        const char *id;
        const char *entityType;
        const char *entityId;
        const char *type;
        const char *notes;
        int daysAgo;
    } activities[] = {
        {"crm-act-p1", "customer", "crm-cust-1", "meeting", "Quarterly review of the shop fit-out", 3},
        {"crm-act-p2", "customer", "crm-cust-1", "call", "Asked for a quote on shelving", 9},
        {"crm-act-p3", "lead", "crm-lead-1", "email", "Sent the product brochure", 2},
        {"crm-act-p4", "contact", "crm-con-1", "call", "Confirmed the delivery address", 5},
        {"crm-act-p5", "opportunity", "crm-opp-1", "note", "Budget approved by the board", 1},
        {"crm-act-p6", "customer", "cus-1001", "meeting", "Walked the new warehouse with the procurement team", 4},
        {"crm-act-p7", "customer", "cus-1001", "call", "Agreed to send a shelving proposal by Friday", 11},
    };
    for (const auto &a : activities)
        store.insertRecord(tenant, kCrmProfModule, QStringLiteral("activities"), QString::fromLatin1(a.id),
                           Json{{"id", a.id},
                                {"entity_type", a.entityType},
                                {"entity_id", a.entityId},
                                {"type", a.type},
                                {"notes", a.notes},
                                {"created_by", "Grace Wanjiku"},
                                {"created_at", crmProfIso(now.addDays(-a.daysAgo))}});
}

} // namespace vando::sandbox
