#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kCrmRecModule = QStringLiteral("crm");
const QString kCrmRecLeads = QStringLiteral("leads");
const QString kCrmRecContacts = QStringLiteral("contacts");
const QString kCrmRecCustomers = QStringLiteral("customers");

std::string crmRecIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

bool crmRecSet(const Json &record, const char *key)
{
    return !jsonText(record, key).isEmpty();
}

// The party person as the CRM records carry it: {"id", "full_name", "display_name"}.
Json crmRecPerson(const SandboxStore &store, const QString &tenant, const QString &partyId)
{
    const std::optional<Json> person = store.record(tenant, QStringLiteral("party"), QStringLiteral("persons"), partyId);
    if (partyId.isEmpty() || !person)
        return nullptr;
    QString name = jsonText(*person, "full_name");
    if (name.isEmpty())
        name = QString(jsonText(*person, "first_name") + QLatin1Char(' ') + jsonText(*person, "last_name")).trimmed();
    return Json{{"id", partyId.toStdString()}, {"full_name", name.toStdString()}, {"display_name", name.toStdString()},
                {"email", person->value("email_primary", Json(""))}, {"phone", person->value("phone_primary", Json(""))}};
}

Json crmRecOrganization(const SandboxStore &store, const QString &tenant, const QString &partyId)
{
    const std::optional<Json> org = store.record(tenant, QStringLiteral("party"), QStringLiteral("organizations"), partyId);
    if (partyId.isEmpty() || !org)
        return nullptr;
    QString name = jsonText(*org, "trading_name");
    if (name.isEmpty())
        name = jsonText(*org, "legal_name");
    return Json{{"id", partyId.toStdString()}, {"display_name", name.toStdString()}};
}

std::optional<bool> crmRecKeepActive(const Json &body)
{
    if (!body.is_object() || !body.contains("keep_active"))
        return false;
    if (!body["keep_active"].is_boolean())
        return std::nullopt;
    return body["keep_active"].get<bool>();
}

// One conversion, described as data: which record becomes which, and the marks it leaves.
struct CrmRecConversion {
    QString from;           // resource converted
    QString to;             // resource created
    const char *newIdKey;   // key of the answer naming the new record
    const char *doneKey;    // the mark of a converted source record
    const char *lastIdKey;  // the mark of a conversion that kept the source active
    const char *idPrefix;
    const char *noun;
};

const CrmRecConversion kCrmRecConversions[] = {
    {kCrmRecLeads, kCrmRecContacts, "contact_id", "converted_contact_id", "last_converted_contact_id", "crm-con-", "Lead"},
    {kCrmRecContacts, kCrmRecCustomers, "customer_id", "customer_id", "last_converted_customer_id", "crm-cust-", "Contact"},
};

// The joins the back end keeps on a CRM record: its linked person (or organisation) and the
// name the lists and pickers show.
void crmRecJoin(const SandboxStore &store, const QString &tenant, const QString &resource, Json &row)
{
    if (resource == kCrmRecCustomers) {
        row["person"] = crmRecPerson(store, tenant, jsonText(row, "person_party_id"));
        row["organization"] = crmRecOrganization(store, tenant, jsonText(row, "organization_party_id"));
        if (!crmRecSet(row, "display_name")) {
            const Json &named = row["person"].is_object() ? row["person"] : row["organization"];
            if (named.is_object())
                row["display_name"] = named.value("display_name", Json(""));
        }
        // The server names the kind of customer beside its name in the pickers.
        if (!crmRecSet(row, "customer_type_label")) {
            const QString type = jsonText(row, "customer_type");
            row["customer_type_label"] = row.value("is_guest_shadow", false) == true ? "Guest"
                                         : type == QLatin1String("organization")  ? "Company"
                                                                                   : "Individual";
        }
        return;
    }
    row["person"] = crmRecPerson(store, tenant, jsonText(row, "party_id"));
    if (row["person"].is_object() && !crmRecSet(row, "name"))
        row["name"] = row["person"].value("full_name", Json(""));
}

Json crmRecMake(const CrmRecConversion &conversion, const Json &source, const QString &sourceId, const std::string &at)
{
    if (conversion.to == kCrmRecContacts)
        return Json{{"party_id", source.value("party_id", Json(""))}, {"company", source.value("company", Json(""))},
                    {"job_title", ""}, {"source", source.value("source", Json(""))},
                    {"notes", source.value("notes", Json(""))}, {"lead_id", sourceId.toStdString()}, {"created_at", at}};
    return Json{{"customer_type", "person"}, {"person_party_id", source.value("party_id", Json(""))}, {"organization_party_id", nullptr},
                {"segment", "individual"}, {"address", ""}, {"website", ""}, {"notes", source.value("notes", Json(""))},
                {"contact_id", sourceId.toStdString()}, {"is_guest_shadow", false}, {"created_at", at}};
}

SandboxReply crmRecConvert(HandlerContext &ctx, const CrmRecConversion &conversion)
{
    const QString id = ctx.param(QStringLiteral("id"));
    std::optional<Json> source = ctx.store.record(ctx.tenantId(), kCrmRecModule, conversion.from, id);
    if (!source)
        return SandboxReply::error(404, QString::fromLatin1(conversion.noun) + QStringLiteral(" not found"));
    const std::optional<bool> keep = crmRecKeepActive(ctx.body);
    if (!keep)
        return SandboxReply::error(422, QStringLiteral("keep_active must be true or false"));
    const bool converted = crmRecSet(*source, conversion.doneKey) ||
                           (conversion.from == kCrmRecLeads && jsonText(*source, "status") == QLatin1String("Converted"));
    if (converted)
        return SandboxReply::error(409, QString::fromLatin1(conversion.noun) + QStringLiteral(" is already converted"));
    const std::string at = crmRecIso(ctx.now);
    const QString newId = QString::fromLatin1(conversion.idPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json made = crmRecMake(conversion, *source, id, at);
    made["id"] = newId.toStdString();
    crmRecJoin(ctx.store, ctx.tenantId(), conversion.to, made);
    ctx.store.insertRecord(ctx.tenantId(), kCrmRecModule, conversion.to, newId, made);
    if (*keep) {
        (*source)[conversion.lastIdKey] = newId.toStdString();
    } else {
        (*source)[conversion.doneKey] = newId.toStdString();
        if (conversion.from == kCrmRecLeads)
            (*source)["status"] = "Converted";
    }
    (*source)["last_converted_at"] = at;
    ctx.store.replaceRecord(ctx.tenantId(), kCrmRecModule, conversion.from, id, *source);
    Json data{{conversion.newIdKey, newId.toStdString()}, {"keep_active", *keep}};
    data[conversion.to == kCrmRecContacts ? "contact" : "customer"] = made;
    return {201, Json{{"data", data}, {"message", QString(QString::fromLatin1(conversion.noun) + QStringLiteral(" converted")).toStdString()}}};
}

} // namespace

void registerCrmRecordHandlers(HandlerTable &table)
{
    for (const CrmRecConversion &conversion : kCrmRecConversions)
        table.add("POST", QStringLiteral("crm/") + conversion.from + QStringLiteral("/:id/convert"),
                  [&conversion](HandlerContext &ctx) { return crmRecConvert(ctx, conversion); });
}

void seedCrmRecords(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const auto put = [&](const QString &resource, const char *id, Json doc) {
        doc["id"] = id;
        if (!doc.contains("created_at"))
            doc["created_at"] = crmRecIso(now.addDays(-30));
        crmRecJoin(store, tenant, resource, doc);
        store.insertRecord(tenant, kCrmRecModule, resource, QString::fromLatin1(id), doc);
    };
    const std::string weekAgo = crmRecIso(now.addDays(-7));
    put(kCrmRecCustomers, "crm-cust-1",
        Json{{"customer_type", "person"}, {"person_party_id", "pp-1001"}, {"organization_party_id", nullptr}, {"segment", "individual"},
             {"display_name", "Njeri Kamande"}, {"email", "njeri.kamande@example.com"}, {"phone", "+254722000210"},
             {"address", "Kenyatta Avenue 14\nNakuru"}, {"website", ""}, {"notes", "Prefers delivery on Saturdays."}, {"is_guest_shadow", false}});
    put(kCrmRecCustomers, "crm-cust-2",
        Json{{"customer_type", "organization"}, {"person_party_id", nullptr}, {"organization_party_id", "po-1001"}, {"segment", "sme"},
             {"display_name", "Baraka Hardware"}, {"email", "orders@barakahardware.co.ke"}, {"phone", "+254711000101"},
             {"address", "Industrial Area, Road C\nNairobi"}, {"website", "https://barakahardware.co.ke"}, {"notes", ""},
             {"is_guest_shadow", false}});
    put(kCrmRecCustomers, "crm-cust-3",
        Json{{"customer_type", "person"}, {"person_party_id", "pp-1003"}, {"organization_party_id", nullptr}, {"segment", "enterprise"},
             {"display_name", "Halima Said"}, {"email", "halima.said@example.com"}, {"phone", "+254733000310"},
             {"address", "Moi Avenue 120\nMombasa"}, {"website", ""}, {"notes", ""}, {"contact_id", "crm-con-2"}, {"is_guest_shadow", false}});
    put(kCrmRecCustomers, "crm-cust-guest-1",
        Json{{"customer_type", "person"}, {"display_name", "Walk-in buyer 0412"}, {"email", "guest0412@example.com"},
             {"phone", "+254700004120"}, {"segment", ""}, {"is_guest_shadow", true}});

    put(kCrmRecLeads, "crm-lead-1",
        Json{{"party_id", "pp-1002"}, {"company", "Lakeside Traders"}, {"source", "referral"}, {"status", "Qualified"},
             {"email", "david.ochieng@lakesidetraders.co.ke"}, {"phone", "+254744000220"}, {"assigned_to", "usr-admin"},
             {"next_follow_up_at", crmRecIso(now.addDays(2))}, {"follow_up_notes", "Send the bulk price list."},
             {"notes", "Met at the Kisumu trade fair."}});
    put(kCrmRecLeads, "crm-lead-2",
        Json{{"party_id", "pp-1001"}, {"company", "Kamande Stores"}, {"source", "website"}, {"status", "Contacted"},
             {"email", "njeri.kamande@example.com"}, {"phone", "+254722000210"}, {"assigned_to", "usr-admin"},
             {"last_converted_contact_id", "crm-con-1"}, {"last_converted_at", weekAgo}, {"follow_up_notes", ""}, {"notes", ""}});
    put(kCrmRecLeads, "crm-lead-3",
        Json{{"party_id", "pp-1003"}, {"company", "Said Clinics"}, {"source", "social_media"}, {"status", "Converted"},
             {"email", "halima.said@example.com"}, {"phone", "+254733000310"}, {"converted_contact_id", "crm-con-2"},
             {"last_converted_at", crmRecIso(now.addDays(-14))}, {"follow_up_notes", ""}, {"notes", ""}});

    put(kCrmRecContacts, "crm-con-1",
        Json{{"party_id", "pp-1001"}, {"company", "Kamande Stores"}, {"job_title", "Owner"}, {"source", "website"},
             {"email", "njeri.kamande@example.com"}, {"phone", "+254722000210"}, {"lead_id", "crm-lead-2"},
             {"next_follow_up_at", crmRecIso(now.addDays(5))}, {"follow_up_notes", "Quote for shelving."}, {"notes", ""}});
    put(kCrmRecContacts, "crm-con-2",
        Json{{"party_id", "pp-1003"}, {"company", "Said Clinics"}, {"job_title", "Medical Director"}, {"source", "social_media"},
             {"email", "halima.said@example.com"}, {"phone", "+254733000310"}, {"lead_id", "crm-lead-3"}, {"customer_id", "crm-cust-3"},
             {"follow_up_notes", ""}, {"notes", ""}});

    const struct {
        const char *id;
        const char *title;
        const char *customer;
        double value;
        const char *stage;
        int probability;
        int closeInDays;
    } opportunities[] = {
        {"crm-opp-1", "Shop fit-out, Nakuru branch", "crm-cust-1", 450000, "Proposal", 60, 21},
        {"crm-opp-2", "Annual hardware supply contract", "crm-cust-2", 1250000, "Negotiation", 75, 35},
        {"crm-opp-3", "Clinic equipment refresh", "crm-cust-3", 320000, "Prospecting", 20, 60},
    };
    for (const auto &o : opportunities)
        put(QStringLiteral("opportunities"), o.id,
            Json{{"title", o.title}, {"customer_id", o.customer}, {"value", o.value}, {"stage", o.stage}, {"probability", o.probability},
                 {"currency", "KES"}, {"assigned_to", "usr-admin"},
                 {"expected_close", now.addDays(o.closeInDays).date().toString(Qt::ISODate).toStdString()},
                 {"next_follow_up_at", crmRecIso(now.addDays(3))}, {"follow_up_notes", ""}, {"description", ""}});
    put(QStringLiteral("campaigns"), "crm-camp-1",
        Json{{"name", "Festive season promotion"}, {"campaign_type", "social"},
             {"start_date", now.addDays(-10).date().toString(Qt::ISODate).toStdString()},
             {"end_date", now.addDays(20).date().toString(Qt::ISODate).toStdString()}, {"budget", 150000},
             {"description", "Social media offers for returning customers."}});
}

} // namespace vando::sandbox
