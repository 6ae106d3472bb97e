#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

#include <algorithm>

namespace vando::sandbox {

namespace party_handlers_detail {

const QString kModule = QStringLiteral("party");

QString textOf(const Json &record, const char *key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
}

QString displayName(const Json &record)
{
    for (const char *key : {"full_name", "trading_name", "legal_name", "display_name"})
        if (const QString name = textOf(record, key); !name.isEmpty())
            return name;
    return QString(textOf(record, "first_name") + QLatin1Char(' ') + textOf(record, "last_name")).trimmed();
}

// The texts a record holds for a duplicate-check key: the field itself, its "_primary" form
// (organisations), and for "email" and "phone" the values of its contact points of that kind.
QStringList valuesFor(const Json &record, const std::string &key)
{
    QStringList values{textOf(record, key.c_str()), textOf(record, (key + "_primary").c_str())};
    if (key == "email" || key == "phone") {
        const auto points = record.find("contact_points");
        if (points != record.end() && points->is_array())
            for (const Json &point : *points)
                if (point.is_object() && point.value("kind", std::string()).rfind(key, 0) == 0)
                    values << textOf(point, "value");
    }
    values.removeAll(QString());
    return values;
}

// A record "exists" when every text the check names equals (ignoring case) one of its values.
SandboxReply duplicateCheck(HandlerContext &ctx, const QString &resource)
{
    if (!ctx.body.is_object() || ctx.body.empty())
        return SandboxReply::error(422, QStringLiteral("Nothing to check"));
    for (const Json &record : ctx.store.records(ctx.tenantId(), kModule, resource)) {
        bool all = true;
        for (auto it = ctx.body.begin(); it != ctx.body.end() && all; ++it) {
            const QString wanted = it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
            const QStringList own = valuesFor(record, it.key());
            all = !wanted.isEmpty()
                  && std::any_of(own.begin(), own.end(),
                                 [&](const QString &v) { return v.compare(wanted, Qt::CaseInsensitive) == 0; });
        }
        if (all)
            return {200, Json{{"exists", true},
                              {"party_id", record.value("id", std::string())},
                              {"display_name", displayName(record).toStdString()}}};
    }
    return {200, Json{{"exists", false}}};
}


// Sub-records live beside the parties, one store resource per collection, each naming its party.
QString subResource(const QString &collection)
{
    return QStringLiteral("party_") + QString(collection).replace(QLatin1Char('-'), QLatin1Char('_'));
}

const QStringList &subCollections()
{
    static const QStringList collections{"contact-points", "addresses", "identifications", "bank-accounts", "tax-profiles",
                                         "tags", "classifications", "consents", "roles", "kyc"};
    return collections;
}

QList<Json> subRecords(HandlerContext &ctx, const QString &partyId, const QString &collection)
{
    return ctx.store.recordsWhere(ctx.tenantId(), kModule, subResource(collection), QStringLiteral("$.party_id"), partyId);
}

Json addSubRecord(HandlerContext &ctx, const QString &partyId, const QString &collection, const Json &body)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json record{{"id", id.toStdString()}};
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != "id" && it.key() != "party_id")
            record[it.key()] = it.value();
    record["party_id"] = partyId.toStdString();
    record["created_at"] = ctx.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    ctx.store.insertRecord(ctx.tenantId(), kModule, subResource(collection), id, record);
    return record;
}

// Which of the register's collections holds the party.
std::optional<std::pair<QString, Json>> findParty(HandlerContext &ctx, const QString &partyId)
{
    for (const QString &resource : {QStringLiteral("persons"), QStringLiteral("organizations"), QStringLiteral("committees")})
        if (auto record = ctx.store.record(ctx.tenantId(), kModule, resource, partyId))
            return std::pair{resource, *record};
    return std::nullopt;
}

// The list rows show a party's primary e-mail and phone; they follow its contact points.
void refreshPrimaries(HandlerContext &ctx, const QString &partyId)
{
    auto party = findParty(ctx, partyId);
    if (!party)
        return;
    Json record = party->second;
    QString email, phone;
    for (const Json &point : subRecords(ctx, partyId, QStringLiteral("contact-points"))) {
        const QString kind = textOf(point, "kind");
        const bool primary = point.value("is_primary", false) == true;
        if (kind == QLatin1String("email") && (email.isEmpty() || primary))
            email = textOf(point, "value");
        if (kind.startsWith(QLatin1String("phone")) && (phone.isEmpty() || primary))
            phone = textOf(point, "value");
    }
    record["email_primary"] = email.toStdString();
    record["phone_primary"] = phone.toStdString();
    ctx.store.replaceRecord(ctx.tenantId(), kModule, party->first, partyId, record);
}

// A person or organisation with all of its sub-record lists and its KYC record, in one answer.
SandboxReply compositeRead(HandlerContext &ctx, const QString &resource)
{
    const QString partyId = ctx.param(QStringLiteral("id"));
    const auto record = ctx.store.record(ctx.tenantId(), kModule, resource, partyId);
    if (!record)
        return SandboxReply::error(404, QStringLiteral("Party not found"));
    const char *member = resource == QLatin1String("persons") ? "person" : resource == QLatin1String("organizations") ? "organization" : "committee";
    Json answer{{member, *record}};
    if (resource == QLatin1String("committees")) {
        Json members = Json::array();
        for (const Json &m : ctx.store.recordsWhere(ctx.tenantId(), kModule, QStringLiteral("committee_members"), QStringLiteral("$.committee_party_id"), partyId))
            members.push_back(m);
        answer["members"] = members;
        answer["status"] = record->value("status", std::string("active"));
    }
    for (const QString &collection : subCollections()) {
        if (collection == QLatin1String("kyc"))
            continue;
        Json list = Json::array();
        for (const Json &item : subRecords(ctx, partyId, collection))
            list.push_back(item);
        answer[QString(collection).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString()] = list;
    }
    const QList<Json> kyc = subRecords(ctx, partyId, QStringLiteral("kyc"));
    answer["kyc"] = kyc.isEmpty() ? Json(nullptr) : kyc.last();
    if (record->contains("external_ref"))
        answer["external_ref"] = (*record)["external_ref"];
    return {200, Json{{"data", answer}}};
}

// Writes under /party/parties/<party id>/<collection>[/<id>].
SandboxReply subRecordWrite(HandlerContext &ctx, const QByteArray &method)
{
    const QString partyId = ctx.param(QStringLiteral("party"));
    const QString collection = ctx.param(QStringLiteral("collection"));
    const QString id = ctx.param(QStringLiteral("id"));
    if (!subCollections().contains(collection))
        return SandboxReply::error(404, QStringLiteral("Unknown party collection"));
    if (!findParty(ctx, partyId))
        return SandboxReply::error(404, QStringLiteral("Party not found"));
    if (method != "DELETE" && !ctx.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const QString resource = subResource(collection);
    Json result;
    if (id.isEmpty() && method == "PUT" && (collection == QLatin1String("kyc") || collection == QLatin1String("consents"))) {
        // One KYC record per party, one consent per type and channel: a PUT creates or replaces it.
        std::optional<Json> existing;
        for (const Json &item : subRecords(ctx, partyId, collection))
            if (collection == QLatin1String("kyc")
                || (item.value("consent_type", std::string()) == ctx.body.value("consent_type", std::string())
                    && item.value("channel", std::string()) == ctx.body.value("channel", std::string())))
                existing = item;
        Json body = ctx.body;
        if (collection == QLatin1String("consents"))
            body["is_active"] = body.contains("granted_at");
        if (existing) {
            result = *existing;
            for (auto it = body.begin(); it != body.end(); ++it)
                if (it.key() != "id" && it.key() != "party_id")
                    result[it.key()] = it.value();
            if (collection == QLatin1String("consents"))
                result.erase(body.contains("granted_at") ? "revoked_at" : "granted_at");
            ctx.store.replaceRecord(ctx.tenantId(), kModule, resource, textOf(result, "id"), result);
        } else {
            result = addSubRecord(ctx, partyId, collection, body);
        }
    } else if (id.isEmpty()) {
        if (method != "POST" || collection == QLatin1String("kyc") || collection == QLatin1String("consents"))
            return SandboxReply::error(405, QStringLiteral("Method not allowed"));
        if (collection == QLatin1String("tags") && textOf(ctx.body, "tag").isEmpty())
            return SandboxReply::error(422, QStringLiteral("The tag is required"));
        if (collection == QLatin1String("contact-points") && textOf(ctx.body, "value").isEmpty())
            return SandboxReply::error(422, QStringLiteral("The value is required"));
        result = addSubRecord(ctx, partyId, collection, ctx.body);
    } else {
        auto existing = ctx.store.record(ctx.tenantId(), kModule, resource, id);
        if (!existing || textOf(*existing, "party_id") != partyId)
            return SandboxReply::error(404, QStringLiteral("Record not found"));
        if (method == "DELETE") {
            ctx.store.softDeleteRecord(ctx.tenantId(), kModule, resource, id, *existing, ctx.now.toUTC().toString(Qt::ISODate));
            if (collection == QLatin1String("contact-points"))
                refreshPrimaries(ctx, partyId);
            return {200, Json{{"message", "Deleted"}}};
        }
        result = method == "PUT" ? Json{{"id", id.toStdString()}, {"party_id", partyId.toStdString()}} : *existing;
        for (auto it = ctx.body.begin(); it != ctx.body.end(); ++it)
            if (it.key() != "id" && it.key() != "party_id")
                result[it.key()] = it.value();
        ctx.store.replaceRecord(ctx.tenantId(), kModule, resource, id, result);
    }
    if (collection == QLatin1String("contact-points"))
        refreshPrimaries(ctx, partyId);
    return {method == "POST" ? 201 : 200, Json{{"data", result}}};
}


// A committee's members, each naming its committee and the member party, with the member's
// name and kind read from the register.
SandboxReply memberWrite(HandlerContext &ctx, const QByteArray &method)
{
    const QString committeeId = ctx.param(QStringLiteral("id"));
    const QString memberId = ctx.param(QStringLiteral("member"));
    const QString resource = QStringLiteral("committee_members");
    if (!ctx.store.record(ctx.tenantId(), kModule, QStringLiteral("committees"), committeeId))
        return SandboxReply::error(404, QStringLiteral("Committee not found"));
    if (method == "POST") {
        const QString partyId = textOf(ctx.body, "member_party_id");
        const auto party = findParty(ctx, partyId);
        if (partyId.isEmpty() || !party)
            return SandboxReply::error(422, QStringLiteral("member_party_id must name a person or an organisation"));
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Json record = ctx.body;
        record["id"] = id.toStdString();
        record["committee_party_id"] = committeeId.toStdString();
        record["member_party_type"] = party->first == QLatin1String("organizations") ? "organization" : "person";
        record["member_display_name"] = displayName(party->second).toStdString();
        ctx.store.insertRecord(ctx.tenantId(), kModule, resource, id, record);
        return {201, Json{{"data", record}}};
    }
    auto existing = ctx.store.record(ctx.tenantId(), kModule, resource, memberId);
    if (!existing || textOf(*existing, "committee_party_id") != committeeId)
        return SandboxReply::error(404, QStringLiteral("Member not found"));
    if (method == "DELETE") {
        ctx.store.softDeleteRecord(ctx.tenantId(), kModule, resource, memberId, *existing, ctx.now.toUTC().toString(Qt::ISODate));
        return {200, Json{{"message", "Removed"}}};
    }
    Json record = *existing;
    for (auto it = ctx.body.begin(); it != ctx.body.end(); ++it)
        if (it.key() != "id" && it.key() != "member_party_id" && it.key() != "committee_party_id")
            record[it.key()] = it.value();
    ctx.store.replaceRecord(ctx.tenantId(), kModule, resource, memberId, record);
    return {200, Json{{"data", record}}};
}

// The register answers new parties with their "party_id", which the pickers select by.
SandboxReply create(HandlerContext &ctx, const QString &resource)
{
    if (!ctx.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string time = ctx.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    Json record{{"id", id.toStdString()}, {"party_id", id.toStdString()}};
    for (auto it = ctx.body.begin(); it != ctx.body.end(); ++it)
        if (it.key() != "id" && it.key() != "party_id" && it.key() != "created_at" && it.key() != "updated_at")
            record[it.key()] = it.value();
    if (resource == QLatin1String("persons") && !record.contains("full_name"))
        record["full_name"] = displayName(record).toStdString();
    record["created_at"] = time;
    record["updated_at"] = time;
    if (!record.contains("status"))
        record["status"] = "active";
    // The initial contact points, roles and identifications of a create body (the quick-create
    // sheet's) become the party's sub-records.
    const std::pair<const char *, const char *> nestedLists[] = {
        {"contact_points", "contact-points"}, {"roles", "roles"}, {"identifications", "identifications"}};
    Json nested = Json::object();
    for (const auto &list : nestedLists) {
        if (record.contains(list.first)) {
            nested[list.first] = record[list.first];
            record.erase(list.first);
        }
    }
    ctx.store.insertRecord(ctx.tenantId(), kModule, resource, id, record);
    for (const auto &[key, collection] : nestedLists)
        if (nested.contains(key) && nested[key].is_array())
            for (const Json &item : nested[key])
                if (item.is_object())
                    addSubRecord(ctx, id, QString::fromLatin1(collection), item);
    if (nested.contains("contact_points"))
        refreshPrimaries(ctx, id);
    return {201, Json{{"data", *ctx.store.record(ctx.tenantId(), kModule, resource, id)}}};
}

} // namespace party_handlers_detail

// The register of the first workspace: three people, two organisations and a committee of them,
// with contact points, addresses and roles, so that the register's pages open on real parties.
// Each person already holds a role, so opening one starts no search for a sign-in account.
void seedPartyDemo(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    int minutesAgo = 60 * 24 * 20;
    const auto stamp = [&] {
        minutesAgo -= 77;
        return now.addSecs(-60 * minutesAgo).toUTC().toString(Qt::ISODateWithMs).toStdString();
    };
    const auto party = [&](const char *resource, const char *id, Json doc) {
        const std::string time = stamp();
        doc["id"] = id;
        doc["party_id"] = id;
        if (!doc.contains("status"))
            doc["status"] = "active";
        doc["created_at"] = time;
        doc["updated_at"] = time;
        store.insertRecord(tenant, party_handlers_detail::kModule, QString::fromLatin1(resource), QString::fromLatin1(id), doc);
    };
    const auto sub = [&](const char *partyId, const char *collection, const char *id, Json doc) {
        doc["id"] = id;
        doc["party_id"] = partyId;
        doc["created_at"] = stamp();
        store.insertRecord(tenant, party_handlers_detail::kModule, party_handlers_detail::subResource(QString::fromLatin1(collection)), QString::fromLatin1(id), doc);
    };
    struct Person {
        const char *id, *title, *first, *last, *gender, *birth, *email, *phone, *city, *line1, *role;
    };
    const Person people[] = {
        {"pp-1001", "Ms", "Njeri", "Kamande", "female", "1988-04-12", "njeri.kamande@example.com", "+254722000210", "Nakuru",
         "Kenyatta Avenue 14", "customer"},
        {"pp-1002", "Mr", "David", "Ochieng", "male", "1979-11-03", "david.ochieng@lakesidetraders.co.ke", "+254744000220", "Kisumu",
         "Oginga Odinga Street 8", "supplier_contact"},
        {"pp-1003", "Dr", "Halima", "Said", "female", "1983-06-21", "halima.said@example.com", "+254733000310", "Mombasa",
         "Moi Avenue 120", "board_member"},
    };
    for (const Person &p : people) {
        party("persons", p.id,
              Json{{"title", p.title},
                   {"first_name", p.first},
                   {"last_name", p.last},
                   {"full_name", std::string(p.first) + " " + p.last},
                   {"gender", p.gender},
                   {"date_of_birth", p.birth},
                   {"marital_status", "married"},
                   {"nationality", "KE"},
                   {"place_of_birth", p.city},
                   {"email_primary", p.email},
                   {"phone_primary", p.phone},
                   {"notes", "Added from the demo register."}});
        const std::string id = p.id;
        sub(p.id, "contact-points", (id + "-cp1").c_str(), Json{{"kind", "email"}, {"value", p.email}, {"label", "work"}, {"is_primary", true}});
        sub(p.id, "contact-points", (id + "-cp2").c_str(), Json{{"kind", "phone_mobile"}, {"value", p.phone}, {"label", "mobile"}, {"is_primary", true}});
        sub(p.id, "addresses", (id + "-ad1").c_str(),
            Json{{"usage", "home"}, {"line1", p.line1}, {"city", p.city}, {"country_code", "KE"}, {"is_primary", true}});
        sub(p.id, "identifications", (id + "-id1").c_str(),
            Json{{"kind", "national_id"}, {"value", "2" + id.substr(3) + "7719"}, {"issuing_country", "KE"}});
        sub(p.id, "roles", (id + "-rl1").c_str(), Json{{"kind", p.role}, {"service_name", "party"}, {"status", "active"}});
    }
    struct Organization {
        const char *id, *legal, *trading, *registration, *industry, *website, *email, *phone, *city, *line1;
    };
    const Organization organizations[] = {
        {"po-1001", "Baraka Hardware Limited", "Baraka Hardware", "PVT-2016-04411", "Building materials retail",
         "https://barakahardware.co.ke", "orders@barakahardware.co.ke", "+254711000101", "Nairobi", "Industrial Area, Road C"},
        {"po-1002", "Lakeside Traders Ltd", "Lakeside Traders", "PVT-2009-11873", "Wholesale trade", "https://lakesidetraders.co.ke",
         "info@lakesidetraders.co.ke", "+254744000230", "Kisumu", "Oginga Odinga Street 8"},
    };
    for (const Organization &o : organizations) {
        party("organizations", o.id,
              Json{{"legal_name", o.legal},
                   {"trading_name", o.trading},
                   {"registration_no", o.registration},
                   {"industry_code", "4752"},
                   {"industry_label", o.industry},
                   {"website", o.website},
                   {"incorporation_date", "2016-03-01"},
                   {"incorporation_country", "KE"},
                   {"employee_count_range", "11-50"},
                   {"is_taxable", true},
                   {"email_primary", o.email},
                   {"phone_primary", o.phone},
                   {"notes", "Long-standing trade account."}});
        const std::string id = o.id;
        sub(o.id, "contact-points", (id + "-cp1").c_str(), Json{{"kind", "email"}, {"value", o.email}, {"label", "orders"}, {"is_primary", true}});
        sub(o.id, "contact-points", (id + "-cp2").c_str(), Json{{"kind", "phone_landline"}, {"value", o.phone}, {"label", "office"}, {"is_primary", true}});
        sub(o.id, "addresses", (id + "-ad1").c_str(),
            Json{{"usage", "registered"}, {"line1", o.line1}, {"city", o.city}, {"country_code", "KE"}, {"is_primary", true}});
        sub(o.id, "tax-profiles", (id + "-tx1").c_str(),
            Json{{"tax_type", "vat"}, {"value", "P05" + id.substr(3) + "1234X"}, {"jurisdiction", "KE"}, {"vat_status", "registered"}});
        sub(o.id, "roles", (id + "-rl1").c_str(), Json{{"kind", "customer"}, {"service_name", "crm"}, {"status", "active"}});
    }
    party("committees", "pc-1001",
          Json{{"name", "Procurement Committee"},
               {"code", "PROC"},
               {"committee_type", "management_committee"},
               {"description", "Approves purchases above KES 500,000."},
               {"chair_party_id", "pp-1003"},
               {"is_permanent", true},
               {"start_date", "2024-01-15"}});
    const struct {
        const char *id, *member, *type, *name, *role;
    } members[] = {
        {"pcm-1001", "pp-1003", "person", "Halima Said", "chair"},
        {"pcm-1002", "pp-1002", "person", "David Ochieng", "secretary"},
        {"pcm-1003", "po-1001", "organization", "Baraka Hardware", "observer"},
    };
    for (const auto &m : members)
        store.insertRecord(tenant, party_handlers_detail::kModule, QStringLiteral("committee_members"), QString::fromLatin1(m.id),
                           Json{{"id", m.id}, {"committee_party_id", "pc-1001"}, {"member_party_id", m.member},
                                {"member_party_type", m.type}, {"member_display_name", m.name}, {"member_role", m.role},
                                {"status", "active"}, {"term_start", "2024-01-15"}});
}

void registerPartyHandlers(HandlerTable &table)
{
    using namespace party_handlers_detail;
    for (const QString &resource : {QStringLiteral("persons"), QStringLiteral("organizations"), QStringLiteral("committees")})
        table.add("GET", QStringLiteral("party/") + resource + QStringLiteral("/:id"),
                  [resource](HandlerContext &ctx) { return compositeRead(ctx, resource); });
    for (const QByteArray &method : {QByteArray("POST"), QByteArray("PUT")})
        table.add(method, QStringLiteral("party/parties/:party/:collection"), [method](HandlerContext &ctx) { return subRecordWrite(ctx, method); });
    for (const QByteArray &method : {QByteArray("PATCH"), QByteArray("PUT"), QByteArray("DELETE")})
        table.add(method, QStringLiteral("party/parties/:party/:collection/:id"),
                  [method](HandlerContext &ctx) { return subRecordWrite(ctx, method); });
    table.add("POST", QStringLiteral("party/committees"), [](HandlerContext &ctx) { return create(ctx, QStringLiteral("committees")); });
    table.add("POST", QStringLiteral("party/committees/:id/members"), [](HandlerContext &ctx) { return memberWrite(ctx, "POST"); });
    for (const QByteArray &method : {QByteArray("PATCH"), QByteArray("DELETE")})
        table.add(method, QStringLiteral("party/committees/:id/members/:member"), [method](HandlerContext &ctx) { return memberWrite(ctx, method); });
    for (const QString &resource : {QStringLiteral("persons"), QStringLiteral("organizations")}) {
        table.add("POST", QStringLiteral("party/") + resource, [resource](HandlerContext &ctx) { return create(ctx, resource); });
        table.add("POST", QStringLiteral("party/") + resource + QStringLiteral("/duplicate-check"),
                  [resource](HandlerContext &ctx) { return duplicateCheck(ctx, resource); });
    }
}

} // namespace vando::sandbox
