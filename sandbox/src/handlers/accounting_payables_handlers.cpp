#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

// Vendors, their bills, the payments of those bills and the bank accounts they are paid from.
// A payment from a bank account writes a bank transaction on it (money out is negative), which
// is what reconciling the account works through; a void writes the offsetting one.
const QString kPayModule = QStringLiteral("accounting");
const QString kPayVendors = QStringLiteral("vendors");
const QString kPayBills = QStringLiteral("vendor-bills");
const QString kPayPayments = QStringLiteral("vendor-payments");
const QString kPayAccounts = QStringLiteral("bank-accounts");
const QString kPayTransactions = QStringLiteral("bank-transactions");
const QString kPayReconciliations = QStringLiteral("bank-reconciliations");

std::string payTime(const HandlerContext &c)
{
    return c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

std::string payNewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

int payDecimals(const Json &doc)
{
    return vando::currencyDecimals(jsonText(doc, "currency"));
}

vando::Money payAmount(const Json &doc, const char *key, int decimals)
{
    return vando::Money::fromJson(vando::json::find(doc, key), decimals).value_or(vando::Money(decimals));
}

// A refusal with the fields it is about, as the server words them.
SandboxReply payError(int status, const QString &message, Json data)
{
    SandboxReply reply = SandboxReply::error(status, message);
    reply.body["data"] = std::move(data);
    return reply;
}

bool payIsActive(const Json &account)
{
    const auto it = account.find("is_active");
    return it == account.end() || !(it->is_boolean() && !it->get<bool>());
}

// What the server keeps of a write: everything sent but the keys it owns itself.
Json payChanges(const Json &body, std::initializer_list<const char *> owned)
{
    Json changes = Json::object();
    for (auto it = body.begin(); it != body.end(); ++it) {
        bool keep = it.key() != "id" && it.key() != "created_at" && it.key() != "updated_at" && it.key() != "deleted_at";
        for (const char *key : owned)
            keep = keep && it.key() != key;
        if (keep)
            changes[it.key()] = it.value();
    }
    return changes;
}

// ---- vendors -----------------------------------------------------------------------------------

SandboxReply payCreateVendor(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    Json doc{{"id", payNewId()}};
    doc.update(payChanges(c.body, {}));
    // A vendor is named after the party it is linked to.
    if (jsonText(doc, "name").trimmed().isEmpty()) {
        const QString type = jsonText(doc, "party_type");
        const QString resource = type == QLatin1String("person") ? QStringLiteral("persons") : QStringLiteral("organizations");
        if (const auto party = c.store.record(c.tenantId(), QStringLiteral("party"), resource, jsonText(doc, "party_id"))) {
            for (const char *key : {"trading_name", "legal_name", "full_name", "name"})
                if (const QString name = jsonText(*party, key).trimmed(); !name.isEmpty()) {
                    doc["name"] = name.toStdString();
                    break;
                }
        }
    }
    if (jsonText(doc, "name").trimmed().isEmpty())
        return payError(422, QStringLiteral("Choose the party this vendor is"), Json{{"party_id", "required"}});
    doc["created_at"] = payTime(c);
    doc["updated_at"] = payTime(c);
    c.store.insertRecord(c.tenantId(), kPayModule, kPayVendors, QString::fromStdString(doc["id"].get<std::string>()), doc);
    return {201, Json{{"data", doc}}};
}

// ---- vendor bills ------------------------------------------------------------------------------

// The figures the server keeps beside what the form sent: the vendor's name, what is paid and
// what is still due, and a status that follows them.
void payCompleteBill(HandlerContext &c, Json &doc)
{
    if (const auto vendor = c.store.record(c.tenantId(), kPayModule, kPayVendors, jsonText(doc, "vendor_id")))
        doc["vendor_name"] = jsonText(*vendor, "name").toStdString();
    const int decimals = payDecimals(doc);
    const vando::Money total = payAmount(doc, "total_amount", decimals);
    const vando::Money paid = payAmount(doc, "amount_paid", decimals);
    const vando::Money due = total - paid;
    doc["amount_paid"] = paid.toJson();
    doc["amount_due"] = due.toJson();
    if (jsonText(doc, "status") == QLatin1String("void"))
        return;
    doc["status"] = !due.isPositive() && total.isPositive() ? "paid" : paid.isPositive() ? "partially_paid" : "open";
}

SandboxReply payWriteBill(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    if (jsonText(c.body, "vendor_id").isEmpty())
        return payError(422, QStringLiteral("The vendor is required"), Json{{"vendor_id", "required"}});
    const QString id = c.param(QStringLiteral("id"));
    Json doc;
    if (id.isEmpty()) {
        doc = Json{{"id", payNewId()}, {"created_at", payTime(c)}, {"amount_paid", 0}};
    } else {
        const auto existing = c.store.record(c.tenantId(), kPayModule, kPayBills, id);
        if (!existing)
            return SandboxReply::error(404, QStringLiteral("Record not found"));
        doc = *existing;
    }
    const Json changes = payChanges(c.body, {"amount_paid", "amount_due", "status", "vendor_name"});
    for (auto it = changes.begin(); it != changes.end(); ++it)
        doc[it.key()] = it.value();
    payCompleteBill(c, doc);
    doc["updated_at"] = payTime(c);
    const QString docId = QString::fromStdString(doc["id"].get<std::string>());
    if (id.isEmpty()) {
        c.store.insertRecord(c.tenantId(), kPayModule, kPayBills, docId, doc);
        return {201, Json{{"data", doc}}};
    }
    c.store.replaceRecord(c.tenantId(), kPayModule, kPayBills, id, doc);
    return {200, Json{{"data", doc}}};
}

// ---- bank accounts and their transactions --------------------------------------------------

// Money into (positive) or out of (negative) an account: a transaction and the new balance.
void payBankMovement(HandlerContext &c, const QString &accountId, const vando::Money &amount, const Json &what)
{
    auto account = c.store.record(c.tenantId(), kPayModule, kPayAccounts, accountId);
    if (!account)
        return;
    const int decimals = payDecimals(*account);
    const vando::Money moved = amount.withDecimals(decimals);
    Json transaction{{"id", payNewId()}, {"bank_account_id", accountId.toStdString()}};
    transaction.update(what);
    transaction["amount"] = moved.toJson();
    transaction["created_at"] = payTime(c);
    transaction["updated_at"] = payTime(c);
    c.store.insertRecord(c.tenantId(), kPayModule, kPayTransactions, QString::fromStdString(transaction["id"].get<std::string>()), transaction);
    (*account)["current_balance"] = (payAmount(*account, "current_balance", decimals) + moved).toJson();
    (*account)["updated_at"] = payTime(c);
    c.store.replaceRecord(c.tenantId(), kPayModule, kPayAccounts, accountId, *account);
}

// The active accounts, or every one with "include_inactive=true".
SandboxReply payListAccounts(HandlerContext &c)
{
    const bool all = c.query().queryItemValue(QStringLiteral("include_inactive")) == QLatin1String("true");
    Json rows = Json::array();
    for (const Json &account : c.store.records(c.tenantId(), kPayModule, kPayAccounts))
        if (all || payIsActive(account))
            rows.push_back(account);
    return {200, Json{{"data", rows}, {"total", rows.size()}}};
}

SandboxReply payWriteAccount(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    for (const char *key : {"account_name", "bank_name", "account_number", "currency", "account_type"})
        if (jsonText(c.body, key).trimmed().isEmpty())
            return payError(422, QStringLiteral("Some fields are missing"), Json{{key, "required"}});
    const QString id = c.param(QStringLiteral("id"));
    Json doc;
    if (id.isEmpty()) {
        doc = Json{{"id", payNewId()}, {"is_active", true}, {"created_at", payTime(c)}};
    } else {
        const auto existing = c.store.record(c.tenantId(), kPayModule, kPayAccounts, id);
        if (!existing)
            return SandboxReply::error(404, QStringLiteral("Record not found"));
        // A full replacement of what the form holds; the balance and the state stay the server's.
        doc = Json{{"id", id.toStdString()}, {"is_active", payIsActive(*existing)}, {"created_at", existing->value("created_at", payTime(c))}};
        if (existing->contains("current_balance"))
            doc["current_balance"] = (*existing)["current_balance"];
    }
    doc.update(payChanges(c.body, {"current_balance", "is_active"}));
    if (id.isEmpty())
        doc["current_balance"] = payAmount(doc, "opening_balance", payDecimals(doc)).toJson();
    doc["updated_at"] = payTime(c);
    const QString docId = QString::fromStdString(doc["id"].get<std::string>());
    if (id.isEmpty()) {
        c.store.insertRecord(c.tenantId(), kPayModule, kPayAccounts, docId, doc);
        return {201, Json{{"data", doc}}};
    }
    c.store.replaceRecord(c.tenantId(), kPayModule, kPayAccounts, id, doc);
    return {200, Json{{"data", doc}}};
}

// Deleting deactivates: the account and its history stay, unless money or an open
// reconciliation is still on it.
SandboxReply payDeactivateAccount(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    auto account = c.store.record(c.tenantId(), kPayModule, kPayAccounts, id);
    if (!account)
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    const vando::Money balance = payAmount(*account, "current_balance", payDecimals(*account));
    if (!balance.isZero())
        return payError(409, QStringLiteral("The current balance must be zero to deactivate the account"),
                                   Json{{"current_balance", balance.toPlainText().toStdString()}});
    for (const Json &recon : c.store.recordsWhere(c.tenantId(), kPayModule, kPayReconciliations, QStringLiteral("$.bank_account_id"), id))
        if (jsonText(recon, "status") == QLatin1String("in_progress"))
            return SandboxReply::error(409, QStringLiteral("A reconciliation of this account is still in progress"));
    (*account)["is_active"] = false;
    (*account)["updated_at"] = payTime(c);
    c.store.replaceRecord(c.tenantId(), kPayModule, kPayAccounts, id, *account);
    return {200, Json{{"message", "Bank account deactivated"}, {"data", *account}}};
}

SandboxReply payReactivateAccount(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    auto account = c.store.record(c.tenantId(), kPayModule, kPayAccounts, id);
    if (!account)
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    (*account)["is_active"] = true;
    (*account)["updated_at"] = payTime(c);
    c.store.replaceRecord(c.tenantId(), kPayModule, kPayAccounts, id, *account);
    return {200, Json{{"message", "Bank account reactivated"}, {"data", *account}}};
}

// ---- vendor payments ---------------------------------------------------------------------------

void payApplyToBill(HandlerContext &c, const QString &billId, const vando::Money &paid)
{
    auto bill = c.store.record(c.tenantId(), kPayModule, kPayBills, billId);
    if (!bill)
        return;
    const int decimals = payDecimals(*bill);
    (*bill)["amount_paid"] = (payAmount(*bill, "amount_paid", decimals) + paid.withDecimals(decimals)).toJson();
    payCompleteBill(c, *bill);
    (*bill)["updated_at"] = payTime(c);
    c.store.replaceRecord(c.tenantId(), kPayModule, kPayBills, billId, *bill);
}

SandboxReply payRecordPayment(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    // The same request sent again (its answer was lost) answers the payment it made.
    if (const QString key = jsonText(c.body, "idempotency_key"); !key.isEmpty())
        for (const Json &earlier : c.store.recordsWhere(c.tenantId(), kPayModule, kPayPayments, QStringLiteral("$.idempotency_key"), key))
            return {200, Json{{"data", earlier}}};
    const QString billId = jsonText(c.body, "vendor_bill_id");
    const auto bill = c.store.record(c.tenantId(), kPayModule, kPayBills, billId);
    if (!bill)
        return payError(422, QStringLiteral("Choose the bill this payment pays"), Json{{"vendor_bill_id", "required"}});
    const int decimals = payDecimals(*bill);
    const std::optional<vando::Money> amount = vando::Money::fromJson(vando::json::find(c.body, "amount"), decimals);
    if (!amount || !amount->isPositive())
        return payError(422, QStringLiteral("The amount must be above zero"), Json{{"amount", "invalid"}});
    if (*amount > payAmount(*bill, "amount_due", decimals))
        return payError(422, QStringLiteral("The amount is more than the bill's balance"), Json{{"amount", "too_large"}});
    if (jsonText(c.body, "payment_date").isEmpty())
        return payError(422, QStringLiteral("The payment date is required"), Json{{"payment_date", "required"}});
    const QString accountId = jsonText(c.body, "bank_account_id");
    const QString method = jsonText(c.body, "payment_method");
    const bool fromBank = !accountId.isEmpty() && (method == QLatin1String("bank_transfer") || method == QLatin1String("cheque"));
    if (fromBank) {
        const auto account = c.store.record(c.tenantId(), kPayModule, kPayAccounts, accountId);
        if (!account || !payIsActive(*account))
            return payError(422, QStringLiteral("Pay from an active bank account"), Json{{"bank_account_id", "invalid"}});
    }
    Json payment{{"id", payNewId()}};
    payment.update(payChanges(c.body, {"status", "bill_number", "vendor_name", "method", "reverses_payment_id"}));
    if (!fromBank)
        payment.erase("bank_account_id");
    payment["amount"] = amount->toJson();
    payment["method"] = method.toStdString();
    payment["bill_number"] = jsonText(*bill, "bill_number").toStdString();
    payment["vendor_name"] = jsonText(*bill, "vendor_name").toStdString();
    payment["currency"] = jsonText(*bill, "currency").toStdString();
    payment["status"] = "posted";
    payment["created_at"] = payTime(c);
    payment["updated_at"] = payTime(c);
    const QString paymentId = QString::fromStdString(payment["id"].get<std::string>());
    c.store.insertRecord(c.tenantId(), kPayModule, kPayPayments, paymentId, payment);
    payApplyToBill(c, billId, *amount);
    if (fromBank)
        payBankMovement(c, accountId, -*amount,
                        Json{{"date", jsonText(payment, "payment_date").left(10).toStdString()},
                             {"description", QString(QStringLiteral("Payment of ") + jsonText(*bill, "bill_number") + QStringLiteral(" to ") + jsonText(*bill, "vendor_name")).toStdString()},
                             {"reference", jsonText(payment, "reference").toStdString()},
                             {"source_type", "vendor_payment"},
                             {"source_id", paymentId.toStdString()}});
    return {201, Json{{"data", payment}}};
}

// A void keeps the payment (status "voided") and adds its reversal: a payment record of the
// opposite amount, the bill opened again by it, and the money back on the account.
SandboxReply payVoidPayment(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    auto payment = c.store.record(c.tenantId(), kPayModule, kPayPayments, id);
    if (!payment)
        return SandboxReply::error(404, QStringLiteral("Payment not found"));
    const QString reason = c.body.is_object() ? jsonText(c.body, "reason").trimmed() : QString();
    if (reason.isEmpty())
        return payError(422, QStringLiteral("A reason is required"), Json{{"reason", "required"}});
    if (jsonText(*payment, "status") != QLatin1String("posted"))
        return SandboxReply::error(409, QStringLiteral("Only posted payments can be voided"));
    const int decimals = payDecimals(*payment);
    const vando::Money amount = payAmount(*payment, "amount", decimals);
    (*payment)["status"] = "voided";
    (*payment)["void_reason"] = reason.toStdString();
    (*payment)["voided_at"] = payTime(c);
    (*payment)["updated_at"] = payTime(c);
    c.store.replaceRecord(c.tenantId(), kPayModule, kPayPayments, id, *payment);
    Json reversal = *payment;
    const std::string reversalId = payNewId();
    for (const char *key : {"void_reason", "voided_at", "idempotency_key"})
        reversal.erase(key);
    reversal["id"] = reversalId;
    reversal["amount"] = (-amount).toJson();
    reversal["status"] = "reversal";
    reversal["reverses_payment_id"] = id.toStdString();
    reversal["payment_date"] = c.now.toUTC().date().toString(Qt::ISODate).toStdString();
    reversal["notes"] = QString(QStringLiteral("Reversal: ") + reason).toStdString();
    reversal["created_at"] = payTime(c);
    c.store.insertRecord(c.tenantId(), kPayModule, kPayPayments, QString::fromStdString(reversalId), reversal);
    payApplyToBill(c, jsonText(*payment, "vendor_bill_id"), -amount);
    if (const QString accountId = jsonText(*payment, "bank_account_id"); !accountId.isEmpty())
        payBankMovement(c, accountId, amount,
                        Json{{"date", jsonText(reversal, "payment_date").toStdString()},
                             {"description", QString(QStringLiteral("Reversal of payment ") + jsonText(*payment, "bill_number")).toStdString()},
                             {"reference", jsonText(*payment, "reference").toStdString()},
                             {"source_type", "vendor_payment_reversal"},
                             {"source_id", reversalId}});
    return {200, Json{{"message", "Payment voided"}, {"data", *payment}}};
}

} // namespace

// Two vendors with a bill each (one part-paid from the main bank account), the accounts the
// bills are paid from, and an account closed earlier, so that every payables page has records.
void seedAccountingPayables(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const std::string stamp = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const QDate today = now.toUTC().date();
    const auto day = [&](int daysAgo) { return today.addDays(-daysAgo).toString(Qt::ISODate).toStdString(); };
    const auto put = [&](const QString &resource, const char *id, Json doc) {
        doc["id"] = id;
        doc["created_at"] = stamp;
        doc["updated_at"] = stamp;
        store.insertRecord(tenant, kPayModule, resource, QString::fromLatin1(id), doc);
    };
    put(kPayVendors, "ven-1001", Json{{"name", "Lakeside Traders"}, {"vendor_type", "supplier"}, {"party_type", "organization"},
                                     {"party_id", "po-1002"}, {"bank_name", "KCB"}, {"bank_account", "1102003344"},
                                     {"payment_terms", 30}, {"currency", "KES"}});
    put(kPayVendors, "ven-1002", Json{{"name", "Kenya Power"}, {"vendor_type", "utility"}, {"payment_terms", 14}, {"currency", "KES"}});
    put(kPayAccounts, "ba-1001", Json{{"account_name", "Main Operating Account"}, {"bank_name", "Equity Bank"}, {"account_number", "0170299001122"},
                                      {"branch", "Westlands"}, {"currency", "KES"}, {"account_type", "current"}, {"opening_balance", 250000},
                                      {"current_balance", 230000}, {"coa_account_id", "acc-1000"}, {"is_active", true},
                                      {"notes", "Salaries and suppliers are paid from here."}});
    put(kPayAccounts, "ba-1002", Json{{"account_name", "M-Pesa Till"}, {"bank_name", "Safaricom"}, {"account_number", "5123456"},
                                      {"currency", "KES"}, {"account_type", "mobile_money"}, {"opening_balance", 0}, {"current_balance", 0},
                                      {"is_active", true}});
    put(kPayAccounts, "ba-1003", Json{{"account_name", "Old Savings"}, {"bank_name", "Co-operative Bank"}, {"account_number", "01109988776"},
                                      {"currency", "KES"}, {"account_type", "savings"}, {"opening_balance", 0}, {"current_balance", 0},
                                      {"is_active", false}});
    put(kPayBills, "vb-1001", Json{{"vendor_id", "ven-1001"}, {"vendor_name", "Lakeside Traders"}, {"bill_number", "LT-2231"},
                                   {"reference", "PO-0042"}, {"bill_date", day(12)}, {"due_date", day(-18)}, {"currency", "KES"},
                                   {"notes", "Stock for the Westlands store."}, {"subtotal", 50000}, {"tax_amount", 8000},
                                   {"total_amount", 58000}, {"amount_paid", 20000}, {"amount_due", 38000}, {"status", "partially_paid"},
                                   {"lines", Json::array({Json{{"description", "Exercise books (carton)"}, {"quantity", 20}, {"unit_price", 1500},
                                                               {"tax_rate", 16}, {"tax_amount", 4800}, {"total", 34800}, {"cost_center_id", "cc-1001"}},
                                                          Json{{"description", "Solar lanterns"}, {"quantity", 10}, {"unit_price", 2000},
                                                               {"tax_rate", 16}, {"tax_amount", 3200}, {"total", 23200}, {"cost_center_id", "cc-1001"}}})}});
    put(kPayBills, "vb-1002", Json{{"vendor_id", "ven-1002"}, {"vendor_name", "Kenya Power"}, {"bill_number", "KPLC-8812"},
                                   {"reference", ""}, {"bill_date", day(3)}, {"due_date", day(-11)}, {"currency", "KES"}, {"notes", ""},
                                   {"subtotal", 12500}, {"tax_amount", 2000}, {"total_amount", 14500}, {"amount_paid", 0},
                                   {"amount_due", 14500}, {"status", "open"},
                                   {"lines", Json::array({Json{{"description", "Electricity, last month"}, {"quantity", 1}, {"unit_price", 12500},
                                                               {"tax_rate", 16}, {"tax_amount", 2000}, {"total", 14500}, {"cost_center_id", nullptr}}})}});
    put(kPayPayments, "vp-1001", Json{{"vendor_bill_id", "vb-1001"}, {"bill_number", "LT-2231"}, {"vendor_name", "Lakeside Traders"},
                                      {"amount", 20000}, {"amount_due", 58000}, {"payment_date", day(5)}, {"payment_method", "bank_transfer"},
                                      {"method", "bank_transfer"}, {"reference", "EQ-TRF-55120"}, {"bank_account_id", "ba-1001"},
                                      {"currency", "KES"}, {"notes", "First instalment"}, {"status", "posted"}});
    put(kPayTransactions, "bt-1001", Json{{"bank_account_id", "ba-1001"}, {"date", day(5)}, {"amount", -20000},
                                          {"description", "Payment of LT-2231 to Lakeside Traders"}, {"reference", "EQ-TRF-55120"},
                                          {"source_type", "vendor_payment"}, {"source_id", "vp-1001"}});
}

void registerAccountingPayablesHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"POST", "accounting/vendors", payCreateVendor},
        {"POST", "accounting/vendor-bills", payWriteBill},
        {"PUT", "accounting/vendor-bills/:id", payWriteBill},
        {"POST", "accounting/vendor-payments", payRecordPayment},
        {"POST", "accounting/vendor-payments/:id/void", payVoidPayment},
        {"GET", "accounting/bank-accounts", payListAccounts},
        {"POST", "accounting/bank-accounts", payWriteAccount},
        {"PUT", "accounting/bank-accounts/:id", payWriteAccount},
        {"DELETE", "accounting/bank-accounts/:id", payDeactivateAccount},
        {"POST", "accounting/bank-accounts/:id/reactivate", payReactivateAccount},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
