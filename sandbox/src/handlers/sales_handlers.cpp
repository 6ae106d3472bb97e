#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kSalModule = QStringLiteral("sales");
const QString kSalQuotes = QStringLiteral("quotes");
const QString kSalOrders = QStringLiteral("sales-orders");
const QString kSalAccounting = QStringLiteral("accounting");
const QString kSalInvoices = QStringLiteral("invoices");

std::string salTime(const HandlerContext &c)
{
    return c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString salNewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

int salDecimals(HandlerContext &c)
{
    const auto tenant = c.store.tenant(c.tenantId());
    return vando::currencyDecimals(tenant ? jsonText(tenant->profile, "currency") : QString());
}

vando::Money salAmount(const Json &doc, const char *key, int decimals)
{
    return vando::Money::fromJson(vando::json::find(doc, key), decimals).value_or(vando::Money(decimals));
}

// The highest number of a prefix among a resource's records, plus one, zero-padded.
QString salNextNumber(HandlerContext &c, const QString &module, const QString &resource, const char *key, const QString &prefix)
{
    int highest = 0;
    for (const Json &record : c.store.records(c.tenantId(), module, resource)) {
        const QString number = jsonText(record, key);
        if (number.startsWith(prefix))
            highest = std::max(highest, number.mid(prefix.size()).toInt());
    }
    return prefix + QString::number(highest + 1).rightJustified(4, QLatin1Char('0'));
}

struct SalDocument {
    const QString &resource;
    const char *numberKey;
    QString prefix;
    const char *firstStatus;
};

const SalDocument kSalQuoteDoc{kSalQuotes, "quote_number", QStringLiteral("QT-"), "draft"};
const SalDocument kSalOrderDoc{kSalOrders, "order_number", QStringLiteral("SO-"), "pending"};

bool salIsBlank(const Json &doc, const char *key)
{
    const Json *value = vando::json::find(doc, key);
    return !value || value->is_null() || (value->is_string() && value->get<std::string>().empty());
}

// A new quote or order as the server keeps it: numbered when the number was left blank and in
// its first status (the forms never send one).
SandboxReply salCreate(HandlerContext &c, const SalDocument &kind)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const QString id = salNewId();
    Json doc{{"id", id.toStdString()}};
    for (auto it = c.body.begin(); it != c.body.end(); ++it)
        if (it.key() != "id" && it.key() != "status" && it.key() != "created_at" && it.key() != "updated_at")
            doc[it.key()] = it.value();
    if (salIsBlank(doc, kind.numberKey))
        doc[kind.numberKey] = salNextNumber(c, kSalModule, kind.resource, kind.numberKey, kind.prefix).toStdString();
    doc["status"] = kind.firstStatus;
    doc["created_at"] = salTime(c);
    doc["updated_at"] = salTime(c);
    c.store.insertRecord(c.tenantId(), kSalModule, kind.resource, id, doc);
    return {201, Json{{"data", doc}}};
}

SandboxReply salCreateQuote(HandlerContext &c)
{
    return salCreate(c, kSalQuoteDoc);
}

SandboxReply salCreateOrder(HandlerContext &c)
{
    return salCreate(c, kSalOrderDoc);
}

// An edit keeps what the server owns: the status, the id and the creation time.
SandboxReply salUpdateQuote(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const QString id = c.param(QStringLiteral("id"));
    auto quote = c.store.record(c.tenantId(), kSalModule, kSalQuotes, id);
    if (!quote)
        return SandboxReply::error(404, QStringLiteral("Quote not found"));
    for (auto it = c.body.begin(); it != c.body.end(); ++it)
        if (it.key() != "id" && it.key() != "status" && it.key() != "created_at" && it.key() != "updated_at")
            (*quote)[it.key()] = it.value();
    (*quote)["updated_at"] = salTime(c);
    c.store.replaceRecord(c.tenantId(), kSalModule, kSalQuotes, id, *quote);
    return {200, Json{{"data", *quote}}};
}

// The number the next quote would get; asking does not use it up.
SandboxReply salNextQuoteNumber(HandlerContext &c)
{
    const QString next = salNextNumber(c, kSalModule, kSalQuotes, "quote_number", QStringLiteral("QT-"));
    return {200, Json{{"data", {{"quote_number", next.toStdString()}}}}};
}

SandboxReply salSendQuote(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    auto quote = c.store.record(c.tenantId(), kSalModule, kSalQuotes, id);
    if (!quote)
        return SandboxReply::error(404, QStringLiteral("Quote not found"));
    if (jsonText(*quote, "status").toLower() != QLatin1String("draft"))
        return SandboxReply::error(409, QStringLiteral("Only draft quotes can be sent"));
    (*quote)["status"] = "sent";
    (*quote)["sent_at"] = salTime(c);
    (*quote)["updated_at"] = salTime(c);
    c.store.replaceRecord(c.tenantId(), kSalModule, kSalQuotes, id, *quote);
    return {200, Json{{"data", *quote}}};
}

// A sent quote becomes a pending sales order with the same customer and lines.
SandboxReply salConvertQuote(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    auto quote = c.store.record(c.tenantId(), kSalModule, kSalQuotes, id);
    if (!quote)
        return SandboxReply::error(404, QStringLiteral("Quote not found"));
    if (jsonText(*quote, "status").toLower() != QLatin1String("sent"))
        return SandboxReply::error(409, QStringLiteral("Only sent quotes can be converted"));
    const QString orderId = salNewId();
    const QString number = salNextNumber(c, kSalModule, kSalOrders, "order_number", QStringLiteral("SO-"));
    Json order{{"id", orderId.toStdString()},
               {"order_number", number.toStdString()},
               {"customer_id", vando::json::find(*quote, "customer_id") ? (*quote)["customer_id"] : Json()},
               {"order_date", c.now.toUTC().date().toString(Qt::ISODate).toStdString()},
               {"status", "pending"},
               {"source", "quote"},
               {"quote_id", id.toStdString()},
               {"total_amount", vando::json::find(*quote, "total_amount") ? (*quote)["total_amount"] : Json(0)},
               {"items", vando::json::list(*quote, "items")},
               {"notes", jsonText(*quote, "notes").toStdString()},
               {"created_at", salTime(c)},
               {"updated_at", salTime(c)}};
    c.store.insertRecord(c.tenantId(), kSalModule, kSalOrders, orderId, order);
    (*quote)["status"] = "converted";
    (*quote)["sales_order_id"] = orderId.toStdString();
    (*quote)["updated_at"] = salTime(c);
    c.store.replaceRecord(c.tenantId(), kSalModule, kSalQuotes, id, *quote);
    return {200, Json{{"data", {{"id", orderId.toStdString()}, {"order_number", number.toStdString()}}}}};
}

std::optional<Json> salInvoiceOf(HandlerContext &c, const QString &module, const QString &sourceId)
{
    for (const Json &invoice : c.store.recordsWhere(c.tenantId(), kSalAccounting, kSalInvoices, QStringLiteral("$.source_id"), sourceId))
        if (jsonText(invoice, "source_module") == module)
            return invoice;
    return std::nullopt;
}

SandboxReply salInvoiceBySource(HandlerContext &c)
{
    const auto invoice = salInvoiceOf(c, c.param(QStringLiteral("module")), c.param(QStringLiteral("id")));
    if (!invoice)
        return SandboxReply::error(404, QStringLiteral("No invoice for this source"));
    return {200, Json{{"data", *invoice}}};
}

// The customer invoice of an order, with a line per order line; one invoice per order. It is
// issued at once, so that the payment form takes money against it.
SandboxReply salInvoiceFromOrder(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const QString module = jsonText(c.body, "source_module");
    const QString sourceId = jsonText(c.body, "source_id");
    if (module.isEmpty() || sourceId.isEmpty())
        return SandboxReply::error(422, QStringLiteral("source_module and source_id are required"));
    if (salInvoiceOf(c, module, sourceId))
        return SandboxReply::error(409, QStringLiteral("An invoice already exists for this order"));
    const int decimals = salDecimals(c);
    Json lines = Json::array();
    vando::Money sum(decimals);
    for (const Json &line : vando::json::list(c.body, "lines")) {
        if (!line.is_object())
            continue;
        Json out = line;
        const Json *quantityValue = vando::json::find(line, "quantity");
        const std::optional<vando::Decimal> quantity =
            quantityValue ? vando::Decimal::parse(vando::json::textForm(*quantityValue).value_or(QString())) : vando::Decimal{1, 0};
        vando::Money total(decimals);
        if (quantity)
            if (const std::optional<vando::Money> product = salAmount(line, "unit_price", decimals).times(*quantity))
                total = *product;
        out["total"] = total.toJson();
        sum += total;
        lines.push_back(out);
    }
    const QString id = salNewId();
    const auto tenant = c.store.tenant(c.tenantId());
    Json invoice{{"id", id.toStdString()},
                 {"invoice_number", salNextNumber(c, kSalAccounting, kSalInvoices, "invoice_number", QStringLiteral("INV-")).toStdString()},
                 {"customer_id", vando::json::find(c.body, "customer_id") ? c.body["customer_id"] : Json()},
                 {"source_module", module.toStdString()},
                 {"source_id", sourceId.toStdString()},
                 {"order_number", jsonText(c.body, "order_number").toStdString()},
                 {"issue_date", c.now.toUTC().date().toString(Qt::ISODate).toStdString()},
                 {"due_date", c.now.toUTC().date().addDays(30).toString(Qt::ISODate).toStdString()},
                 {"currency", tenant ? jsonText(tenant->profile, "currency").toStdString() : std::string()},
                 {"lines", lines},
                 {"total_amount", sum.toJson()},
                 {"amount_paid", vando::Money(decimals).toJson()},
                 {"amount_due", sum.toJson()},
                 {"status", "sent"},
                 {"notes", jsonText(c.body, "notes").toStdString()},
                 {"created_at", salTime(c)},
                 {"updated_at", salTime(c)}};
    c.store.insertRecord(c.tenantId(), kSalAccounting, kSalInvoices, id, invoice);
    return {201, Json{{"data", invoice}}};
}

// What the order has been paid, from its invoice and the payments recorded against it.
SandboxReply salReconciliation(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    const auto order = c.store.record(c.tenantId(), kSalModule, kSalOrders, id);
    if (!order)
        return SandboxReply::error(404, QStringLiteral("Sales order not found"));
    const int decimals = salDecimals(c);
    const auto invoice = salInvoiceOf(c, kSalModule, id);
    const vando::Money total = invoice ? salAmount(*invoice, "total_amount", decimals) : salAmount(*order, "total_amount", decimals);
    const vando::Money paid = invoice ? salAmount(*invoice, "amount_paid", decimals) : vando::Money(decimals);
    vando::Money outstanding = total - paid;
    if (outstanding.isNegative())
        outstanding = vando::Money(decimals);
    Json summary{{"order_total", salAmount(*order, "total_amount", decimals).toJson()},
                 {"invoiced_amount", invoice ? total.toJson() : vando::Money(decimals).toJson()},
                 {"paid_amount", paid.toJson()},
                 {"outstanding_balance", outstanding.toJson()}};
    return {200, Json{{"data", {{"sales_order_id", id.toStdString()},
                                {"invoice_id", invoice ? jsonText(*invoice, "id").toStdString() : std::string()},
                                {"summary", summary}}}}};
}

Json salLine(const char *product, const char *name, const char *type, int quantity, double price)
{
    return Json{{"product_id", product}, {"product_type", type}, {"warehouse_id", "scm-wh-1"},
                {"product_name", name}, {"quantity", quantity}, {"unit_price", price}};
}

} // namespace

// Two quotes (a draft and a sent one) and two orders for the demo customer.
void seedSalesDemo(SandboxStore &store, const QDateTime &now)
{
    const std::string time = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const QDate today = now.toUTC().date();
    const auto day = [&](int offset) { return today.addDays(offset).toString(Qt::ISODate).toStdString(); };
    const QString tenant = QStringLiteral("acme");
    struct Quote {
        const char *id;
        const char *number;
        const char *status;
        int quantity;
    };
    for (const Quote &q : {Quote{"sal-q-1", "QT-0001", "draft", 10}, Quote{"sal-q-2", "QT-0002", "sent", 4}}) {
        const Json items = Json::array({salLine("scm-prod-1", "Black Tea 500g", "goods", q.quantity, 240),
                                        salLine("scm-prod-2", "Drinking Chocolate 400g", "goods", 2, 350)});
        store.insertRecord(tenant, kSalModule, kSalQuotes, QString::fromLatin1(q.id),
                           Json{{"id", q.id}, {"customer_id", "crm-cust-1"}, {"quote_number", q.number}, {"quote_date", day(-3)},
                                {"expiry_date", day(27)}, {"notes", "Prices hold for thirty days."}, {"items", items},
                                {"total_amount", q.quantity * 240 + 700}, {"status", q.status},
                                {"created_at", time}, {"updated_at", time}});
    }
    struct Order {
        const char *id;
        const char *number;
        const char *status;
        int fee;
    };
    for (const Order &o : {Order{"sal-so-1", "SO-0001", "pending", 0}, Order{"sal-so-2", "SO-0002", "confirmed", 250}}) {
        const Json items = Json::array({salLine("scm-prod-1", "Black Tea 500g", "goods", 5, 240),
                                        salLine("scm-prod-2", "Drinking Chocolate 400g", "goods", 3, 350)});
        store.insertRecord(tenant, kSalModule, kSalOrders, QString::fromLatin1(o.id),
                           Json{{"id", o.id}, {"order_number", o.number}, {"customer_id", "crm-cust-1"}, {"order_date", day(-2)},
                                {"delivery_date", day(5)}, {"status", o.status}, {"total_amount", 5 * 240 + 3 * 350},
                                {"delivery_fee", o.fee}, {"source", "manual"}, {"notes", "Deliver to the back gate."},
                                {"items", items}, {"created_at", time}, {"updated_at", time}});
    }
}

void registerSalesHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "sales/quotes/next-number", salNextQuoteNumber},
        {"POST", "sales/quotes", salCreateQuote},
        {"PUT", "sales/quotes/:id", salUpdateQuote},
        {"POST", "sales/quotes/:id/send", salSendQuote},
        {"POST", "sales/quotes/:id/convert", salConvertQuote},
        {"POST", "sales/sales-orders", salCreateOrder},
        {"GET", "sales/sales-orders/:id/reconciliation", salReconciliation},
        {"POST", "accounting/invoices/from-order", salInvoiceFromOrder},
        {"GET", "accounting/invoices/source/:module/:id", salInvoiceBySource},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
