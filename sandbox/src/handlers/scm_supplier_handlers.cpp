#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kScmSupModule = QStringLiteral("scm");
const QString kScmSupSuppliers = QStringLiteral("suppliers");
// Contacts live beside the suppliers, each carrying its supplier's id.
const QString kScmSupContacts = QStringLiteral("supplier-contacts");

std::string scmSupIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

std::optional<Json> scmSupSupplier(HandlerContext &ctx)
{
    return ctx.store.record(ctx.tenantId(), kScmSupModule, kScmSupSuppliers, ctx.param(QStringLiteral("id")));
}

std::optional<Json> scmSupContact(HandlerContext &ctx)
{
    std::optional<Json> contact = ctx.store.record(ctx.tenantId(), kScmSupModule, kScmSupContacts, ctx.param(QStringLiteral("contact")));
    if (contact && jsonText(*contact, "supplier_id") != ctx.param(QStringLiteral("id")))
        return std::nullopt;
    return contact;
}

SandboxReply scmSupListContacts(HandlerContext &ctx)
{
    if (!scmSupSupplier(ctx))
        return SandboxReply::error(404, QStringLiteral("Supplier not found"));
    const QList<Json> rows = ctx.store.recordsWhere(ctx.tenantId(), kScmSupModule, kScmSupContacts, QStringLiteral("$.supplier_id"),
                                                    ctx.param(QStringLiteral("id")));
    Json data = Json::array();
    for (const Json &row : rows)
        data.push_back(row);
    return {200, Json{{"data", data}}};
}

// The contact takes the person's names and reach from the party register, as the real back end
// derives them.
SandboxReply scmSupAddContact(HandlerContext &ctx)
{
    if (!scmSupSupplier(ctx))
        return SandboxReply::error(404, QStringLiteral("Supplier not found"));
    const Json &body = ctx.body;
    if (!body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    const QString partyId = jsonText(body, "party_id");
    const std::optional<Json> person = ctx.store.record(ctx.tenantId(), QStringLiteral("party"), QStringLiteral("persons"), partyId);
    if (partyId.isEmpty() || !person)
        return SandboxReply::error(422, QStringLiteral("party_id must name a person"));
    const QString id = QStringLiteral("scm-sup-con-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json contact{{"id", id.toStdString()}, {"supplier_id", ctx.param(QStringLiteral("id")).toStdString()}, {"party_id", partyId.toStdString()}};
    for (const char *key : {"job_title", "department", "notes", "is_primary"})
        if (body.contains(key))
            contact[key] = body[key];
    contact["first_name"] = person->value("first_name", std::string());
    contact["last_name"] = person->value("last_name", std::string());
    contact["email"] = person->value("email_primary", std::string());
    contact["phone"] = person->value("phone_primary", std::string());
    contact["can_log_in"] = false;
    contact["user_id"] = nullptr;
    contact["created_at"] = scmSupIso(ctx.now);
    ctx.store.insertRecord(ctx.tenantId(), kScmSupModule, kScmSupContacts, id, contact);
    return {201, Json{{"data", contact}}};
}

SandboxReply scmSupDeleteContact(HandlerContext &ctx)
{
    const std::optional<Json> contact = scmSupContact(ctx);
    if (!contact)
        return SandboxReply::error(404, QStringLiteral("Contact not found"));
    ctx.store.softDeleteRecord(ctx.tenantId(), kScmSupModule, kScmSupContacts, ctx.param(QStringLiteral("contact")), *contact,
                               QString::fromStdString(scmSupIso(ctx.now)));
    return {200, Json{{"message", "Contact deleted"}}};
}

std::optional<bool> scmSupCanLogIn(const Json &body)
{
    if (!body.is_object())
        return std::nullopt;
    const auto found = body.find("can_log_in");
    if (found == body.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

// Granting sign-in gives the person a portal user id; revoking keeps the id but shuts the door.
void scmSupApplyLogin(Json &record, bool canLogIn, const QString &userPrefix)
{
    record["can_log_in"] = canLogIn;
    if (canLogIn && (!record.contains("user_id") || record["user_id"].is_null()))
        record["user_id"] = QString(userPrefix + jsonText(record, "id")).toStdString();
}

SandboxReply scmSupContactLogin(HandlerContext &ctx)
{
    std::optional<Json> contact = scmSupContact(ctx);
    if (!contact)
        return SandboxReply::error(404, QStringLiteral("Contact not found"));
    const std::optional<bool> canLogIn = scmSupCanLogIn(ctx.body);
    if (!canLogIn)
        return SandboxReply::error(422, QStringLiteral("can_log_in must be true or false"));
    scmSupApplyLogin(*contact, *canLogIn, QStringLiteral("portal-"));
    ctx.store.replaceRecord(ctx.tenantId(), kScmSupModule, kScmSupContacts, ctx.param(QStringLiteral("contact")), *contact);
    return {200, Json{{"data", *contact}}};
}

SandboxReply scmSupSupplierLogin(HandlerContext &ctx)
{
    std::optional<Json> supplier = scmSupSupplier(ctx);
    if (!supplier)
        return SandboxReply::error(404, QStringLiteral("Supplier not found"));
    if (jsonText(*supplier, "supplier_type") != QLatin1String("individual"))
        return SandboxReply::error(422, QStringLiteral("Only an individual supplier signs in as itself"));
    const std::optional<bool> canLogIn = scmSupCanLogIn(ctx.body);
    if (!canLogIn)
        return SandboxReply::error(422, QStringLiteral("can_log_in must be true or false"));
    scmSupApplyLogin(*supplier, *canLogIn, QStringLiteral("portal-"));
    ctx.store.replaceRecord(ctx.tenantId(), kScmSupModule, kScmSupSuppliers, ctx.param(QStringLiteral("id")), *supplier);
    return {200, Json{{"data", *supplier}}};
}

// ---- supplier payments ----

const QString kScmPayResource = QStringLiteral("payments");
const QString kScmPayVendorPayments = QStringLiteral("vendor-payments");

// Accounting keeps its own row for every supplier payment, found by source module and id.
Json scmPayVendorMirror(const Json &payment, const QString &id)
{
    return Json{{"id", QString(QStringLiteral("scm-pay-vp-") + id).toStdString()}, {"source_module", "scm"}, {"source_id", id.toStdString()},
                {"amount", payment.value("amount", Json(0))}, {"currency", payment.value("currency", Json("KES"))},
                {"status", payment.value("status", Json("Pending"))}, {"method", payment.value("method", Json(""))},
                {"reference", payment.value("reference", Json(""))}, {"vendor_name", payment.value("supplier_name", Json(""))},
                {"bill_number", payment.value("po_number", Json(""))}, {"payment_date", payment.value("payment_date", Json(""))}};
}

SandboxReply scmPayCreate(HandlerContext &ctx)
{
    const Json &body = ctx.body;
    if (!body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    const auto amount = body.find("amount");
    if (amount == body.end() || !amount->is_number() || amount->get<double>() <= 0)
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    // One attempt is one payment: a retry with the same key answers the payment already made.
    const QString key = jsonText(body, "idempotency_key");
    if (!key.isEmpty()) {
        const QList<Json> earlier = ctx.store.recordsWhere(ctx.tenantId(), kScmSupModule, kScmPayResource, QStringLiteral("$.idempotency_key"), key);
        if (!earlier.isEmpty())
            return {200, Json{{"data", earlier.first()}}};
    }
    const QString id = QStringLiteral("scm-pay-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json payment = body;
    payment["id"] = id.toStdString();
    const QString poId = jsonText(body, "purchase_order_id");
    if (const std::optional<Json> po = ctx.store.record(ctx.tenantId(), kScmSupModule, QStringLiteral("purchase-orders"), poId)) {
        payment["po_number"] = po->value("po_number", Json(""));
        payment["supplier_name"] = po->value("supplier_name", Json(""));
        payment["supplier_id"] = po->value("supplier_id", Json(nullptr));
    }
    if (jsonText(body, "source") == QLatin1String("gateway"))
        payment["payment_intent_id"] = QString(QStringLiteral("pi-") + id).toStdString();
    if (!payment.contains("status") || payment["status"].is_null())
        payment["status"] = "Pending";
    payment["created_at"] = scmSupIso(ctx.now);
    payment["updated_at"] = scmSupIso(ctx.now);
    ctx.store.insertRecord(ctx.tenantId(), kScmSupModule, kScmPayResource, id, payment);
    const Json mirror = scmPayVendorMirror(payment, id);
    ctx.store.insertRecord(ctx.tenantId(), QStringLiteral("accounting"), kScmPayVendorPayments, jsonText(mirror, "id"), mirror);
    return {201, Json{{"data", payment}}};
}

// The simulated provider settles a pending gateway payment on the first check.
SandboxReply scmPayCheckStatus(HandlerContext &ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    std::optional<Json> payment = ctx.store.record(ctx.tenantId(), kScmSupModule, kScmPayResource, id);
    if (!payment)
        return SandboxReply::error(404, QStringLiteral("Payment not found"));
    if (jsonText(*payment, "status").toLower() == QLatin1String("pending")) {
        (*payment)["status"] = "Completed";
        (*payment)["provider_reference"] = QString(QStringLiteral("SIM-") + id).toStdString();
        (*payment)["updated_at"] = scmSupIso(ctx.now);
        ctx.store.replaceRecord(ctx.tenantId(), kScmSupModule, kScmPayResource, id, *payment);
        const Json mirror = scmPayVendorMirror(*payment, id);
        ctx.store.replaceRecord(ctx.tenantId(), QStringLiteral("accounting"), kScmPayVendorPayments, jsonText(mirror, "id"), mirror);
    }
    return {200, Json{{"data", *payment}}};
}

} // namespace

void registerScmSupplierHandlers(HandlerTable &table)
{
    table.add("GET", QStringLiteral("scm/suppliers/:id/contacts"), scmSupListContacts);
    table.add("POST", QStringLiteral("scm/suppliers/:id/contacts"), scmSupAddContact);
    table.add("DELETE", QStringLiteral("scm/suppliers/:id/contacts/:contact"), scmSupDeleteContact);
    table.add("PATCH", QStringLiteral("scm/suppliers/:id/contacts/:contact/login-access"), scmSupContactLogin);
    table.add("PATCH", QStringLiteral("scm/suppliers/:id/login-access"), scmSupSupplierLogin);
    table.add("POST", QStringLiteral("scm/payments"), scmPayCreate);
    table.add("POST", QStringLiteral("scm/payments/:id/check-status"), scmPayCheckStatus);
}

void seedScmSuppliers(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const std::string at = scmSupIso(now.addDays(-20));
    store.insertRecord(tenant, kScmSupModule, kScmSupSuppliers, QStringLiteral("scm-sup-1"),
                       Json{{"id", "scm-sup-1"}, {"supplier_type", "company"}, {"party_id", "po-1001"}, {"name", "Baraka Hardware"},
                            {"display_name", "Baraka Hardware"}, {"email", "orders@barakahardware.co.ke"}, {"phone", "+254711000101"},
                            {"address", "Industrial Area, Road C\nNairobi"}, {"country", "Kenya"}, {"payment_terms", "Net 30"},
                            {"organization", Json{{"id", "po-1001"}, {"email_primary", "orders@barakahardware.co.ke"}, {"phone_primary", "+254711000101"}}},
                            {"person", nullptr}, {"can_log_in", false}, {"created_at", at}});
    store.insertRecord(tenant, kScmSupModule, kScmSupSuppliers, QStringLiteral("scm-sup-2"),
                       Json{{"id", "scm-sup-2"}, {"supplier_type", "individual"}, {"party_id", "pp-1002"}, {"name", "David Ochieng"},
                            {"display_name", "David Ochieng"}, {"first_name", "David"}, {"last_name", "Ochieng"},
                            {"email", "david.ochieng@lakesidetraders.co.ke"}, {"phone", "+254744000220"}, {"address", "Kisumu"},
                            {"country", "Kenya"}, {"payment_terms", "Net 15"}, {"organization", nullptr},
                            {"person", Json{{"id", "pp-1002"}, {"email_primary", "david.ochieng@lakesidetraders.co.ke"}, {"phone_primary", "+254744000220"}}},
                            {"can_log_in", false}, {"created_at", at}});
    store.insertRecord(tenant, kScmSupModule, kScmSupContacts, QStringLiteral("scm-sup-con-1"),
                       Json{{"id", "scm-sup-con-1"}, {"supplier_id", "scm-sup-1"}, {"party_id", "pp-1001"}, {"first_name", "Njeri"},
                            {"last_name", "Kamande"}, {"job_title", "Sales Manager"}, {"department", "Sales"}, {"notes", ""},
                            {"is_primary", true}, {"email", "njeri.kamande@example.com"}, {"phone", "+254722000210"},
                            {"can_log_in", true}, {"user_id", "portal-scm-sup-con-1"}, {"created_at", at}});
    const struct {
        const char *id;
        double amount;
        const char *method;
        const char *status;
        const char *reference;
        const char *source;
        int daysAgo;
    } payments[] = {
        {"scm-pay-1", 45000, "bank_transfer", "Completed", "EQ-TRX-88120", "manual", 6},
        {"scm-pay-2", 12500, "mobile_money", "Pending", "", "gateway", 1},
    };
    for (const auto &p : payments) {
        const QString id = QString::fromLatin1(p.id);
        const std::string day = scmSupIso(now.addDays(-p.daysAgo));
        Json payment{{"id", p.id}, {"amount", p.amount}, {"currency", "KES"}, {"payment_date", day.substr(0, 10)}, {"method", p.method},
                     {"status", p.status}, {"reference", p.reference}, {"source", p.source}, {"supplier_id", "scm-sup-1"},
                     {"supplier_name", "Baraka Hardware"}, {"idempotency_key", QString(QStringLiteral("demo-") + id).toStdString()},
                     {"created_at", day}, {"updated_at", day}};
        if (std::string(p.source) == "gateway")
            payment["payment_intent_id"] = QString(QStringLiteral("pi-") + id).toStdString();
        store.insertRecord(tenant, kScmSupModule, kScmPayResource, id, payment);
        const Json mirror = scmPayVendorMirror(payment, id);
        store.insertRecord(tenant, QStringLiteral("accounting"), kScmPayVendorPayments, jsonText(mirror, "id"), mirror);
    }
}

} // namespace vando::sandbox
