#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kPayAccounting = QStringLiteral("accounting");
const QString kCustomerPayments = QStringLiteral("payments");
const QString kPayInvoices = QStringLiteral("invoices");
const QString kPayAllocations = QStringLiteral("payment-allocations");
const QString kPayGateway = QStringLiteral("payment-gateway");
const QString kPayConnections = QStringLiteral("provider-connections");

std::string customerPayTime(const HandlerContext &c)
{
    return c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString payNewId(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
}

QString payTenantCurrency(HandlerContext &c)
{
    const auto tenant = c.store.tenant(c.tenantId());
    return tenant ? jsonText(tenant->profile, "currency") : QString();
}

int customerPayDecimals(const Json &doc)
{
    return vando::currencyDecimals(jsonText(doc, "currency"));
}

vando::Money customerPayAmount(const Json &doc, const char *key, int decimals)
{
    return vando::Money::fromJson(vando::json::find(doc, key), decimals).value_or(vando::Money(decimals));
}

// What an invoice still asks: its total less what was paid and credited.
vando::Money payInvoiceDue(const Json &invoice)
{
    const int decimals = customerPayDecimals(invoice);
    if (const auto due = vando::Money::fromJson(vando::json::find(invoice, "amount_due"), decimals))
        return *due;
    return customerPayAmount(invoice, "total_amount", decimals) - customerPayAmount(invoice, "amount_paid", decimals)
           - customerPayAmount(invoice, "amount_credited", decimals);
}

// Moves money onto (or back off) an invoice: its paid amount, its balance and its status follow.
void payAdjustInvoice(HandlerContext &c, const QString &invoiceId, const vando::Money &delta)
{
    auto invoice = c.store.record(c.tenantId(), kPayAccounting, kPayInvoices, invoiceId);
    if (!invoice)
        return;
    const int decimals = customerPayDecimals(*invoice);
    const vando::Money total = customerPayAmount(*invoice, "total_amount", decimals);
    const vando::Money credited = customerPayAmount(*invoice, "amount_credited", decimals);
    // An invoice seeded with a balance but no paid amount has been paid the difference.
    vando::Money paid = vando::json::has(*invoice, "amount_paid") ? customerPayAmount(*invoice, "amount_paid", decimals)
                                                                  : total - credited - payInvoiceDue(*invoice);
    paid += delta.withDecimals(decimals);
    if (paid.isNegative())
        paid = vando::Money(decimals);
    vando::Money due = total - paid - credited;
    if (due.isNegative())
        due = vando::Money(decimals);
    (*invoice)["amount_paid"] = paid.toJson();
    (*invoice)["amount_due"] = due.toJson();
    const QString status = jsonText(*invoice, "status").toLower();
    if (due.isZero() && total.isPositive())
        (*invoice)["status"] = "paid";
    else if (paid.isPositive())
        (*invoice)["status"] = "partially_paid";
    else if (status == QLatin1String("paid") || status == QLatin1String("partially_paid"))
        (*invoice)["status"] = "sent";
    (*invoice)["updated_at"] = customerPayTime(c);
    c.store.replaceRecord(c.tenantId(), kPayAccounting, kPayInvoices, invoiceId, *invoice);
}

// Records one allocation of a payment onto an invoice and moves both balances.
Json payRecordAllocation(HandlerContext &c, Json &payment, const QString &invoiceId, const vando::Money &amount, const QString &notes,
                         const QString &key)
{
    const QString paymentId = jsonText(payment, "id");
    const QString id = payNewId("alloc-");
    Json allocation{{"id", id.toStdString()},          {"payment_id", paymentId.toStdString()}, {"invoice_id", invoiceId.toStdString()},
                    {"amount", amount.toJson()},        {"notes", notes.toStdString()},          {"idempotency_key", key.toStdString()},
                    {"created_at", customerPayTime(c)},         {"updated_at", customerPayTime(c)}};
    c.store.insertRecord(c.tenantId(), kPayAccounting, kPayAllocations, id, allocation);
    const vando::Money allocated = customerPayAmount(payment, "amount_allocated", customerPayDecimals(payment)) + amount;
    payment["amount_allocated"] = allocated.toJson();
    payment["updated_at"] = customerPayTime(c);
    c.store.replaceRecord(c.tenantId(), kPayAccounting, kCustomerPayments, paymentId, payment);
    payAdjustInvoice(c, invoiceId, amount);
    return allocation;
}

// A payment's whole remaining amount onto an invoice, as far as the invoice still asks.
void payApplyToInvoice(HandlerContext &c, Json &payment, const QString &invoiceId)
{
    const auto invoice = c.store.record(c.tenantId(), kPayAccounting, kPayInvoices, invoiceId);
    if (!invoice)
        return;
    const int decimals = customerPayDecimals(payment);
    const vando::Money available = customerPayAmount(payment, "amount", decimals) - customerPayAmount(payment, "amount_allocated", decimals);
    const vando::Money due = payInvoiceDue(*invoice).withDecimals(decimals);
    const vando::Money amount = available < due ? available : due;
    if (amount.isPositive())
        payRecordAllocation(c, payment, invoiceId, amount, QString(), QString());
}

std::optional<Json> payEarlier(HandlerContext &c, const QString &resource, const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const QList<Json> earlier = c.store.recordsWhere(c.tenantId(), kPayAccounting, resource, QStringLiteral("$.idempotency_key"), key);
    if (earlier.isEmpty())
        return std::nullopt;
    return earlier.first();
}

Json payWithAmounts(HandlerContext &c, const Json &payment)
{
    Json doc = payment;
    const int decimals = customerPayDecimals(doc);
    doc["amount_allocated"] = customerPayAmount(doc, "amount_allocated", decimals).toJson();
    return doc;
}

// A new payment: its currency is the invoice's, else the tenant's; one against an invoice pays it.
Json payNewPayment(HandlerContext &c, const Json &body, const char *status)
{
    Json doc = Json::object();
    const QString id = payNewId("pay-");
    doc["id"] = id.toStdString();
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != "id" && it.key() != "created_at" && it.key() != "updated_at" && it.key() != "amount_allocated")
            doc[it.key()] = it.value();
    const QString invoiceId = jsonText(body, "invoice_id");
    const auto invoice = invoiceId.isEmpty() ? std::nullopt : c.store.record(c.tenantId(), kPayAccounting, kPayInvoices, invoiceId);
    if (jsonText(doc, "currency").isEmpty())
        doc["currency"] = (invoice && !jsonText(*invoice, "currency").isEmpty() ? jsonText(*invoice, "currency") : payTenantCurrency(c)).toStdString();
    const int decimals = customerPayDecimals(doc);
    doc["amount"] = customerPayAmount(body, "amount", decimals).toJson();
    if (invoice) {
        doc["invoice_number"] = jsonText(*invoice, "invoice_number").toStdString();
        if (jsonText(doc, "customer_id").isEmpty())
            doc["customer_id"] = jsonText(*invoice, "customer_id").toStdString();
    }
    if (jsonText(doc, "method").isEmpty() && !jsonText(body, "payment_method").isEmpty())
        doc["method"] = jsonText(body, "payment_method").toStdString();
    if (jsonText(doc, "payment_date").isEmpty())
        doc["payment_date"] = c.now.toUTC().date().toString(Qt::ISODate).toStdString();
    if (jsonText(doc, "reference").isEmpty())
        doc["reference"] = QString(QStringLiteral("RC-") + id.mid(4, 6).toUpper()).toStdString();
    doc["status"] = status;
    doc["amount_allocated"] = vando::Money(decimals).toJson();
    doc["created_at"] = customerPayTime(c);
    doc["updated_at"] = customerPayTime(c);
    c.store.insertRecord(c.tenantId(), kPayAccounting, kCustomerPayments, id, doc);
    return doc;
}

bool payAmountIsPositive(const Json &body)
{
    const auto amount = vando::Money::fromJson(vando::json::find(body, "amount"), 4);
    return amount && amount->isPositive();
}

SandboxReply payCreate(HandlerContext &c)
{
    if (!payAmountIsPositive(c.body))
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    if (const auto earlier = payEarlier(c, kCustomerPayments, jsonText(c.body, "idempotency_key")))
        return {200, Json{{"data", *earlier}}};
    Json payment = payNewPayment(c, c.body, "completed");
    const QString invoiceId = jsonText(payment, "invoice_id");
    if (!invoiceId.isEmpty())
        payApplyToInvoice(c, payment, invoiceId);
    return {201, Json{{"data", payWithAmounts(c, payment)}}};
}

// The payments, with "unlinked=true" only those attached to no invoice yet.
SandboxReply payList(HandlerContext &c)
{
    const bool unlinked = c.query().queryItemValue(QStringLiteral("unlinked")) == QLatin1String("true");
    const QString customer = c.query().queryItemValue(QStringLiteral("customer_id"));
    const QString search = c.query().queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed().toLower();
    Json rows = Json::array();
    for (const Json &payment : c.store.records(c.tenantId(), kPayAccounting, kCustomerPayments)) {
        if (unlinked && !jsonText(payment, "invoice_id").isEmpty())
            continue;
        if (!customer.isEmpty() && jsonText(payment, "customer_id") != customer)
            continue;
        if (!search.isEmpty() && !QString::fromStdString(payment.dump()).toLower().contains(search))
            continue;
        rows.push_back(payWithAmounts(c, payment));
    }
    const qint64 total = qint64(rows.size());
    return {200, Json{{"data", rows}, {"total", total}, {"offset", 0}, {"limit", nullptr}, {"page", 1}}};
}

SandboxReply payLinkInvoice(HandlerContext &c)
{
    auto payment = c.store.record(c.tenantId(), kPayAccounting, kCustomerPayments, c.param(QStringLiteral("id")));
    if (!payment)
        return SandboxReply::error(404, QStringLiteral("Payment not found"));
    if (!jsonText(*payment, "invoice_id").isEmpty())
        return SandboxReply::error(409, QStringLiteral("The payment is already linked to an invoice"));
    const QString invoiceId = jsonText(c.body, "invoice_id");
    const auto invoice = invoiceId.isEmpty() ? std::nullopt : c.store.record(c.tenantId(), kPayAccounting, kPayInvoices, invoiceId);
    if (!invoice)
        return SandboxReply::error(422, QStringLiteral("Invoice not found"));
    (*payment)["invoice_id"] = invoiceId.toStdString();
    (*payment)["invoice_number"] = jsonText(*invoice, "invoice_number").toStdString();
    (*payment)["updated_at"] = customerPayTime(c);
    c.store.replaceRecord(c.tenantId(), kPayAccounting, kCustomerPayments, jsonText(*payment, "id"), *payment);
    payApplyToInvoice(c, *payment, invoiceId);
    return {200, Json{{"data", payWithAmounts(c, *payment)}}};
}

QList<Json> payAllocationsOf(HandlerContext &c, const QString &paymentId)
{
    return c.store.recordsWhere(c.tenantId(), kPayAccounting, kPayAllocations, QStringLiteral("$.payment_id"), paymentId);
}

SandboxReply payAllocationsAnswer(HandlerContext &c, const Json &payment, int status, const Json &extra = Json::object())
{
    const int decimals = customerPayDecimals(payment);
    Json rows = Json::array();
    for (const Json &a : payAllocationsOf(c, jsonText(payment, "id")))
        rows.push_back(a);
    Json answer{{"data", rows},
                {"payment_amount", customerPayAmount(payment, "amount", decimals).toJson()},
                {"allocated_amount", customerPayAmount(payment, "amount_allocated", decimals).toJson()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        answer[it.key()] = it.value();
    return {status, answer};
}

SandboxReply payAllocations(HandlerContext &c)
{
    const auto payment = c.store.record(c.tenantId(), kPayAccounting, kCustomerPayments, c.param(QStringLiteral("id")));
    if (!payment)
        return SandboxReply::error(404, QStringLiteral("Payment not found"));
    return payAllocationsAnswer(c, payWithAmounts(c, *payment), 200);
}

SandboxReply payAllocate(HandlerContext &c)
{
    auto payment = c.store.record(c.tenantId(), kPayAccounting, kCustomerPayments, c.param(QStringLiteral("id")));
    if (!payment)
        return SandboxReply::error(404, QStringLiteral("Payment not found"));
    const QString key = jsonText(c.body, "idempotency_key");
    if (const auto earlier = payEarlier(c, kPayAllocations, key))
        return payAllocationsAnswer(c, *payment, 200, Json{{"allocation", *earlier}});
    const QString invoiceId = jsonText(c.body, "invoice_id");
    const auto invoice = invoiceId.isEmpty() ? std::nullopt : c.store.record(c.tenantId(), kPayAccounting, kPayInvoices, invoiceId);
    if (!invoice)
        return SandboxReply::error(422, QStringLiteral("Invoice not found"));
    const int decimals = customerPayDecimals(*payment);
    const auto amount = vando::Money::fromJson(vando::json::find(c.body, "amount"), decimals);
    if (!amount || !amount->isPositive())
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    const vando::Money available = customerPayAmount(*payment, "amount", decimals) - customerPayAmount(*payment, "amount_allocated", decimals);
    if (*amount > available)
        return SandboxReply::error(422, QStringLiteral("Amount exceeds the payment's available balance"));
    if (*amount > payInvoiceDue(*invoice).withDecimals(decimals))
        return SandboxReply::error(422, QStringLiteral("Amount exceeds the invoice's outstanding balance"));
    const Json allocation = payRecordAllocation(c, *payment, invoiceId, *amount, jsonText(c.body, "notes"), key);
    return payAllocationsAnswer(c, *payment, 201, Json{{"allocation", allocation}});
}

SandboxReply payUnallocate(HandlerContext &c)
{
    auto payment = c.store.record(c.tenantId(), kPayAccounting, kCustomerPayments, c.param(QStringLiteral("id")));
    if (!payment)
        return SandboxReply::error(404, QStringLiteral("Payment not found"));
    const QString allocationId = c.param(QStringLiteral("allocationId"));
    const auto allocation = c.store.record(c.tenantId(), kPayAccounting, kPayAllocations, allocationId);
    if (!allocation || jsonText(*allocation, "payment_id") != jsonText(*payment, "id"))
        return SandboxReply::error(404, QStringLiteral("Allocation not found"));
    const int decimals = customerPayDecimals(*payment);
    const vando::Money amount = customerPayAmount(*allocation, "amount", decimals);
    Json removed = *allocation;
    removed["deleted_at"] = customerPayTime(c);
    c.store.softDeleteRecord(c.tenantId(), kPayAccounting, kPayAllocations, allocationId, removed, QString::fromStdString(customerPayTime(c)));
    vando::Money left = customerPayAmount(*payment, "amount_allocated", decimals) - amount;
    (*payment)["amount_allocated"] = (left.isNegative() ? vando::Money(decimals) : left).toJson();
    (*payment)["updated_at"] = customerPayTime(c);
    c.store.replaceRecord(c.tenantId(), kPayAccounting, kCustomerPayments, jsonText(*payment, "id"), *payment);
    payAdjustInvoice(c, jsonText(*allocation, "invoice_id"), -amount);
    return payAllocationsAnswer(c, *payment, 200);
}

// Starts a collection at the connection's provider: the receipt waits as "pending" until the
// provider is asked. The same key sent again is the same collection.
SandboxReply payInitiateGateway(HandlerContext &c)
{
    if (const auto earlier = payEarlier(c, kCustomerPayments, jsonText(c.body, "idempotency_key")))
        return {200, Json{{"data", *earlier}, {"gateway", {{"checkout_url", earlier->value("checkout_url", Json())}, {"intent_status", "pending"}}}}};
    const QString connectionId = jsonText(c.body, "provider_connection_id");
    const auto connection = connectionId.isEmpty() ? std::nullopt : c.store.record(c.tenantId(), kPayGateway, kPayConnections, connectionId);
    if (!connection)
        return SandboxReply::error(422, QStringLiteral("Unknown provider connection"));
    if (!payAmountIsPositive(c.body))
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    const QString provider = jsonText(*connection, "provider_code").toLower();
    if (provider.contains(QLatin1String("mpesa")) && jsonText(c.body, "payer_method") == QLatin1String("phone")
        && jsonText(c.body, "payer_phone").isEmpty())
        return SandboxReply::error(422, QStringLiteral("payer_phone is required for an M-Pesa prompt"));
    Json body = c.body;
    body["gateway_provider"] = provider.toStdString();
    body["gateway_intent_id"] = payNewId("gi_").toStdString();
    Json payment = payNewPayment(c, body, "pending");
    const QString method = jsonText(payment, "payment_method");
    if (method == QLatin1String("card") || method == QLatin1String("paypal")) {
        payment["checkout_url"] = QString(QStringLiteral("https://checkout.sandbox.invalid/pay/") + jsonText(payment, "id")).toStdString();
        c.store.replaceRecord(c.tenantId(), kPayAccounting, kCustomerPayments, jsonText(payment, "id"), payment);
    }
    // The money reaches the invoice only once the provider confirms it.
    return {201, Json{{"data", payment}, {"gateway", {{"checkout_url", payment.value("checkout_url", Json())}, {"intent_status", "pending"}}}}};
}

// Asks the provider: a pending collection settles as "paid" (and pays its invoice), or as
// "failed" for the test payers (a phone ending in 0000, an e-mail starting with "fail").
SandboxReply payRefreshGateway(HandlerContext &c)
{
    auto payment = c.store.record(c.tenantId(), kPayAccounting, kCustomerPayments, c.param(QStringLiteral("id")));
    if (!payment)
        return SandboxReply::error(404, QStringLiteral("Payment not found"));
    if (jsonText(*payment, "gateway_intent_id").isEmpty())
        return SandboxReply::error(422, QStringLiteral("This payment was not collected through a gateway"));
    if (jsonText(*payment, "status") == QLatin1String("pending")) {
        const bool fails = jsonText(*payment, "payer_phone").endsWith(QLatin1String("0000"))
                           || jsonText(*payment, "payer_email").toLower().startsWith(QLatin1String("fail"));
        (*payment)["status"] = fails ? "failed" : "paid";
        (*payment)["updated_at"] = customerPayTime(c);
        c.store.replaceRecord(c.tenantId(), kPayAccounting, kCustomerPayments, jsonText(*payment, "id"), *payment);
        const QString invoiceId = jsonText(*payment, "invoice_id");
        if (!fails && !invoiceId.isEmpty())
            payApplyToInvoice(c, *payment, invoiceId);
    }
    const QString status = jsonText(*payment, "status");
    const char *queried = status == QLatin1String("paid") ? "SUCCESS" : status == QLatin1String("failed") ? "FAILED" : "PENDING";
    return {200, Json{{"data", payWithAmounts(c, *payment)}, {"gateway", {{"queried_status", queried}}}}};
}

} // namespace

// The tenant's gateway connections the collection form offers: an M-Pesa paybill (the default)
// and a card checkout, beside one that is switched off.
void seedAccountingPayments(SandboxStore &store, const QDateTime &now)
{
    const std::string time = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const struct {
        const char *id;
        const char *name;
        const char *code;
        const char *environment;
        bool isDefault;
        const char *status;
        Json config;
    } connections[] = {
        {"pc-mpesa", "Safaricom M-Pesa", "mpesa", "sandbox", true, "active", {{"business_shortcode", "174379"}}},
        {"pc-stripe", "Card payments", "stripe", "test", false, "active", Json::object()},
        {"pc-paypal", "PayPal", "paypal", "live", false, "inactive", Json::object()},
    };
    for (const auto &p : connections)
        store.insertRecord(QStringLiteral("acme"), kPayGateway, kPayConnections, QString::fromLatin1(p.id),
                           Json{{"id", p.id}, {"name", p.name}, {"provider_code", p.code}, {"environment", p.environment},
                                {"is_default", p.isDefault}, {"status", p.status}, {"credential_config", p.config},
                                {"created_at", time}, {"updated_at", time}});
}

void registerAccountingPaymentHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "accounting/payments", payList},
        {"POST", "accounting/payments", payCreate},
        {"POST", "accounting/payments/initiate-gateway", payInitiateGateway},
        {"PATCH", "accounting/payments/:id/link-invoice", payLinkInvoice},
        {"GET", "accounting/payments/:id/allocations", payAllocations},
        {"POST", "accounting/payments/:id/allocations", payAllocate},
        {"DELETE", "accounting/payments/:id/allocations/:allocationId", payUnallocate},
        {"POST", "accounting/payments/:id/refresh-gateway-status", payRefreshGateway},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
