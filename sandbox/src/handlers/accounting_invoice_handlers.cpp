#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QUuid>

#include <cmath>

namespace vando::sandbox {

namespace {

const QString kInvAccounting = QStringLiteral("accounting");
const QString kInvInvoices = QStringLiteral("invoices");
const QString kInvCreditNotes = QStringLiteral("credit-notes");
const QString kInvPayments = QStringLiteral("payments");
const QString kInvTemplates = QStringLiteral("invoice_templates");
const QString kInvTemplateId = QStringLiteral("tenant");

double invNumber(const Json &object, const char *key)
{
    if (!object.is_object())
        return 0;
    const auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double value = QString::fromStdString(it->get<std::string>()).toDouble(&ok);
        return ok && std::isfinite(value) ? value : 0;
    }
    return 0;
}

std::string invTime(const HandlerContext &c)
{
    return c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Changes a record's status through the store, or says why it cannot.
SandboxReply invSetStatus(HandlerContext &c, const QString &resource, Json doc, const char *status, const Json &extra = Json::object())
{
    doc["status"] = status;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        doc[it.key()] = it.value();
    doc["updated_at"] = invTime(c);
    if (!c.store.replaceRecord(c.tenantId(), kInvAccounting, resource, c.param(QStringLiteral("id")), doc))
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    return {200, Json{{"data", doc}}};
}

bool invIsDraft(const QString &status)
{
    const QString s = status.trimmed().toLower();
    return s.isEmpty() || s == QLatin1String("draft") || s == QLatin1String("pending");
}

SandboxReply invSendInvoice(HandlerContext &c)
{
    const auto invoice = c.store.record(c.tenantId(), kInvAccounting, kInvInvoices, c.param(QStringLiteral("id")));
    if (!invoice)
        return SandboxReply::error(404, QStringLiteral("Invoice not found"));
    if (!invIsDraft(jsonText(*invoice, "status")))
        return SandboxReply::error(409, QStringLiteral("Only draft invoices can be sent"));
    return invSetStatus(c, kInvInvoices, *invoice, "sent", Json{{"sent_at", invTime(c)}});
}

SandboxReply invVoidInvoice(HandlerContext &c)
{
    const auto invoice = c.store.record(c.tenantId(), kInvAccounting, kInvInvoices, c.param(QStringLiteral("id")));
    if (!invoice)
        return SandboxReply::error(404, QStringLiteral("Invoice not found"));
    const QString status = jsonText(*invoice, "status").toLower();
    if (status == QLatin1String("void") || status == QLatin1String("voided"))
        return SandboxReply::error(409, QStringLiteral("The invoice is already void"));
    if (invNumber(*invoice, "amount_paid") > 0.0001 || status == QLatin1String("paid"))
        return SandboxReply::error(409, QStringLiteral("An invoice with recorded payments cannot be voided"));
    return invSetStatus(c, kInvInvoices, *invoice, "void", Json{{"void_reason", jsonText(c.body, "reason").toStdString()}});
}

SandboxReply invVoidCreditNote(HandlerContext &c)
{
    const auto note = c.store.record(c.tenantId(), kInvAccounting, kInvCreditNotes, c.param(QStringLiteral("id")));
    if (!note)
        return SandboxReply::error(404, QStringLiteral("Credit note not found"));
    const QString status = jsonText(*note, "status").toLower();
    if (status != QLatin1String("issued"))
        return SandboxReply::error(409, QStringLiteral("Only issued credit notes can be voided"));
    return invSetStatus(c, kInvCreditNotes, *note, "voided", Json{{"void_reason", jsonText(c.body, "reason").toStdString()}});
}

struct InvSequence {
    const char *type;
    QString resource;
    const char *key;
    QString prefix;
    int width;
};

const InvSequence kInvSequences[] = {
    {"invoice", kInvInvoices, "invoice_number", QStringLiteral("INV-"), 4},
    {"credit_note", kInvCreditNotes, "credit_note_number", QStringLiteral("CN-"), 6},
};

QString invNextNumberOf(HandlerContext &c, const InvSequence &s)
{
    int highest = 0;
    for (const Json &record : c.store.records(c.tenantId(), kInvAccounting, s.resource)) {
        const QString number = jsonText(record, s.key);
        if (number.startsWith(s.prefix))
            highest = std::max(highest, number.mid(s.prefix.size()).toInt());
    }
    return s.prefix + QString::number(highest + 1).rightJustified(s.width, QLatin1Char('0'));
}

// The number the next document of a kind would get; asking does not use it up.
SandboxReply invNextNumber(HandlerContext &c)
{
    const QString type = c.query().queryItemValue(QStringLiteral("type"));
    for (const InvSequence &s : kInvSequences)
        if (type == QLatin1String(s.type))
            return {200, Json{{"data", {{"type", type.toStdString()}, {"next", invNextNumberOf(c, s).toStdString()}}}}};
    return SandboxReply::error(422, QStringLiteral("Unknown document type"));
}

// ---- invoices and credit notes written by the client ------------------------------------------
// Stored as a server would keep them: numbered when the number was left blank, each line with
// its total (in the currency's minor units), the customer's and the invoice's names, a status.

QString invTenantCurrency(HandlerContext &c)
{
    const auto tenant = c.store.tenant(c.tenantId());
    return tenant ? jsonText(tenant->profile, "currency") : QString();
}

QString invCustomerName(HandlerContext &c, const QString &customerId)
{
    if (customerId.isEmpty())
        return {};
    const auto customer = c.store.record(c.tenantId(), QStringLiteral("crm"), QStringLiteral("customers"), customerId);
    if (!customer)
        return {};
    for (const char *key : {"display_name", "name", "guest_name"})
        if (const QString name = jsonText(*customer, key).trimmed(); !name.isEmpty())
            return name;
    return {};
}

bool invIsBlank(const Json &doc, const char *key)
{
    return !doc.contains(key) || doc[key].is_null() || (doc[key].is_string() && doc[key].get<std::string>().empty());
}

// Each line's total from its quantity and unit price; the lines' sum when there are lines.
void invCompleteLines(Json &doc, int decimals)
{
    if (!doc.contains("lines") || !doc["lines"].is_array() || doc["lines"].empty())
        return;
    vando::Money sum(decimals);
    for (Json &line : doc["lines"]) {
        if (!line.is_object())
            continue;
        const Json *quantityValue = vando::json::find(line, "quantity");
        const std::optional<vando::Decimal> quantity =
            quantityValue ? vando::Decimal::parse(vando::json::textForm(*quantityValue).value_or(QString())) : vando::Decimal{1, 0};
        const std::optional<vando::Money> price = vando::Money::fromJson(vando::json::find(line, "unit_price"), decimals);
        const std::optional<vando::Money> total = quantity && price ? price->times(*quantity) : std::nullopt;
        const vando::Money lineTotal = total.value_or(vando::Money(decimals));
        line["total"] = lineTotal.toJson();
        sum += lineTotal;
    }
    doc["total_amount"] = sum.toJson();
}

void invCompleteInvoice(HandlerContext &c, Json &doc)
{
    if (invIsBlank(doc, "currency"))
        doc["currency"] = invTenantCurrency(c).toStdString();
    const int decimals = vando::currencyDecimals(jsonText(doc, "currency"));
    invCompleteLines(doc, decimals);
    doc["customer_name"] = invCustomerName(c, jsonText(doc, "customer_id")).toStdString();
    if (invIsBlank(doc, "status"))
        doc["status"] = "draft";
    const auto amount = [&](const char *key) {
        return vando::Money::fromJson(vando::json::find(doc, key), decimals).value_or(vando::Money(decimals));
    };
    doc["amount_due"] = (amount("total_amount") - amount("amount_paid") - amount("amount_credited")).toJson();
}

void invCompleteCreditNote(HandlerContext &c, Json &doc)
{
    const QString invoiceId = jsonText(doc, "invoice_id");
    const auto invoice = invoiceId.isEmpty() ? std::nullopt : c.store.record(c.tenantId(), kInvAccounting, kInvInvoices, invoiceId);
    doc["invoice_number"] = invoice ? jsonText(*invoice, "invoice_number").toStdString() : std::string();
    if (invoice) {
        doc["customer_id"] = jsonText(*invoice, "customer_id").toStdString();
        doc["customer_name"] = invCustomerName(c, jsonText(*invoice, "customer_id")).toStdString();
        if (invIsBlank(doc, "currency") && !jsonText(*invoice, "currency").isEmpty())
            doc["currency"] = jsonText(*invoice, "currency").toStdString();
    }
    if (invIsBlank(doc, "currency"))
        doc["currency"] = invTenantCurrency(c).toStdString();
    invCompleteLines(doc, vando::currencyDecimals(jsonText(doc, "currency")));
    if (invIsBlank(doc, "status"))
        doc["status"] = "draft";
}

struct InvDocumentKind {
    QString resource;
    const InvSequence &sequence;
    void (*complete)(HandlerContext &, Json &);
};

// A create (no id) or an update (PUT and PATCH both merge: the forms never send the keys the
// server keeps, such as the status and the names).
SandboxReply invWriteDocument(HandlerContext &c, const InvDocumentKind &kind)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const QString id = c.param(QStringLiteral("id"));
    const std::string time = invTime(c);
    Json doc;
    if (id.isEmpty()) {
        doc = Json{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()}, {"created_at", time}};
    } else {
        const auto existing = c.store.record(c.tenantId(), kInvAccounting, kind.resource, id);
        if (!existing)
            return SandboxReply::error(404, QStringLiteral("Record not found"));
        doc = *existing;
    }
    Json changes = Json::object();
    for (auto it = c.body.begin(); it != c.body.end(); ++it)
        if (it.key() != "id" && it.key() != "created_at" && it.key() != "updated_at" && it.key() != "deleted_at")
            changes[it.key()] = it.value();
    doc.merge_patch(changes);
    if (invIsBlank(doc, kind.sequence.key))
        doc[kind.sequence.key] = invNextNumberOf(c, kind.sequence).toStdString();
    kind.complete(c, doc);
    doc["updated_at"] = time;
    const QString docId = QString::fromStdString(doc["id"].get<std::string>());
    if (id.isEmpty()) {
        c.store.insertRecord(c.tenantId(), kInvAccounting, kind.resource, docId, doc);
        return {201, Json{{"data", doc}}};
    }
    if (!c.store.replaceRecord(c.tenantId(), kInvAccounting, kind.resource, id, doc))
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    return {200, Json{{"data", doc}}};
}

SandboxReply invWriteInvoice(HandlerContext &c)
{
    return invWriteDocument(c, {kInvInvoices, kInvSequences[0], invCompleteInvoice});
}

SandboxReply invWriteCreditNote(HandlerContext &c)
{
    return invWriteDocument(c, {kInvCreditNotes, kInvSequences[1], invCompleteCreditNote});
}

// A customer's payments that still hold money not yet allocated to an invoice.
SandboxReply invCreditBalance(HandlerContext &c)
{
    const QString customer = c.query().queryItemValue(QStringLiteral("customer_id"));
    if (customer.isEmpty())
        return SandboxReply::error(422, QStringLiteral("customer_id is required"));
    double total = 0;
    Json open = Json::array();
    for (const Json &payment : c.store.recordsWhere(c.tenantId(), kInvAccounting, kInvPayments, QStringLiteral("$.customer_id"), customer)) {
        const double available = invNumber(payment, "amount") - invNumber(payment, "amount_allocated");
        if (available <= 0.0001)
            continue;
        total += available;
        open.push_back({{"payment_id", jsonText(payment, "id").toStdString()},
                        {"reference", jsonText(payment, "reference").toStdString()},
                        {"payment_date", jsonText(payment, "payment_date").toStdString()},
                        {"available", available}});
    }
    return {200, Json{{"data", {{"customer_id", customer.toStdString()}, {"credit_balance", total}, {"open_payments", open}}}}};
}

SandboxReply invReadTemplate(HandlerContext &c)
{
    const auto stored = c.store.record(c.tenantId(), kInvAccounting, kInvTemplates, kInvTemplateId);
    return {200, Json{{"data", stored ? *stored : Json::object()}}};
}

SandboxReply invWriteTemplate(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    if (jsonText(c.body, "company_name").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("company_name is required"));
    static const char *const keys[] = {"layout", "accent_color", "logo_document_id", "company_name", "company_address", "tax_id",
                                       "payment_instructions", "footer_text", "show_company_address", "show_tax_id",
                                       "show_payment_instructions"};
    Json doc = Json::object();
    for (const char *key : keys)
        if (c.body.contains(key))
            doc[key] = c.body[key];
    const QString layout = jsonText(doc, "layout");
    if (!layout.isEmpty() && layout != QLatin1String("classic") && layout != QLatin1String("compact") && layout != QLatin1String("services"))
        return SandboxReply::error(422, QStringLiteral("Unknown layout"));
    doc["updated_at"] = invTime(c);
    if (c.store.record(c.tenantId(), kInvAccounting, kInvTemplates, kInvTemplateId))
        c.store.replaceRecord(c.tenantId(), kInvAccounting, kInvTemplates, kInvTemplateId, doc);
    else
        c.store.insertRecord(c.tenantId(), kInvAccounting, kInvTemplates, kInvTemplateId, doc);
    return {200, Json{{"data", doc}}};
}

} // namespace

// A customer payment with money not yet allocated, so that the invoice form shows a customer's
// credit (the invoices themselves are seeded with the ledger's demo records).
void seedAccountingInvoices(SandboxStore &store, const QDateTime &now)
{
    const std::string time = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    store.insertRecord(QStringLiteral("acme"), kInvAccounting, kInvPayments, QStringLiteral("pay-1001"),
                       Json{{"id", "pay-1001"}, {"customer_id", "cus-1001"}, {"reference", "MPESA-QX81"}, {"payment_date", "2026-11-28"},
                            {"amount", 12500.0}, {"amount_allocated", 0}, {"created_at", time}, {"updated_at", time}});
    // A draft awaiting review (first, so that it is the one a walk edits) and an issued credit
    // against Baraka Hardware's open invoice.
    const QDate today = now.toUTC().date();
    const auto day = [&](int daysAgo) { return today.addDays(-daysAgo).toString(Qt::ISODate).toStdString(); };
    const QString notes = QStringLiteral("credit-notes");
    store.insertRecord(QStringLiteral("acme"), kInvAccounting, notes, QStringLiteral("cn-1001"),
                       Json{{"id", "cn-1001"}, {"credit_note_number", "CN-000002"}, {"invoice_id", "inv-1003"}, {"invoice_number", "INV-0003"},
                            {"customer_id", "cus-1002"}, {"customer_name", "Wanjiru Mwangi"}, {"issue_date", day(1)}, {"currency", "KES"},
                            {"total_amount", 2450.0}, {"status", "draft"}, {"reason", "Two exercise books were returned damaged."},
                            {"notes", "Awaiting the store manager's check."},
                            {"lines", Json::array({Json{{"description", "Exercise Book 96pg (returned)"}, {"quantity", 2}, {"unit_price", 55.0},
                                                        {"total", 110.0}},
                                                   Json{{"description", "Solar Lantern (price correction)"}, {"quantity", 1}, {"unit_price", 2340.0},
                                                        {"total", 2340.0}}})},
                            {"created_at", time}, {"updated_at", time}});
    store.insertRecord(QStringLiteral("acme"), kInvAccounting, notes, QStringLiteral("cn-1002"),
                       Json{{"id", "cn-1002"}, {"credit_note_number", "CN-000001"}, {"invoice_id", "inv-1001"}, {"invoice_number", "INV-0001"},
                            {"customer_id", "cus-1001"}, {"customer_name", "Baraka Hardware"}, {"issue_date", day(20)}, {"currency", "KES"},
                            {"total_amount", 11600.0}, {"status", "issued"}, {"reason", "Volume discount agreed after delivery."},
                            {"notes", ""},
                            {"lines", Json::array({Json{{"description", "Volume discount, 10%"}, {"quantity", 1}, {"unit_price", 11600.0},
                                                        {"total", 11600.0}}})},
                            {"created_at", time}, {"updated_at", time}});
}

void registerAccountingInvoiceHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"POST", "accounting/invoices/:id/send", invSendInvoice},
        {"POST", "accounting/invoices/:id/void", invVoidInvoice},
        {"POST", "accounting/credit-notes/:id/void", invVoidCreditNote},
        {"GET", "accounting/document-sequences/next", invNextNumber},
        {"GET", "accounting/payments/credit-balance", invCreditBalance},
        {"POST", "accounting/invoices", invWriteInvoice},
        {"PUT", "accounting/invoices/:id", invWriteInvoice},
        {"PATCH", "accounting/invoices/:id", invWriteInvoice},
        {"POST", "accounting/credit-notes", invWriteCreditNote},
        {"PUT", "accounting/credit-notes/:id", invWriteCreditNote},
        {"PATCH", "accounting/credit-notes/:id", invWriteCreditNote},
        {"GET", "accounting/invoice-templates", invReadTemplate},
        {"PUT", "accounting/invoice-templates", invWriteTemplate},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
