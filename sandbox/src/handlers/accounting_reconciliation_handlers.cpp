#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QUuid>

#include <cstdlib>

namespace vando::sandbox {

namespace {

const QString kRecAccounting = QStringLiteral("accounting");
const QString kRecReconciliations = QStringLiteral("bank-reconciliations");
const QString kRecTransactions = QStringLiteral("bank-transactions");
const QString kRecBankAccounts = QStringLiteral("bank-accounts");

// Amounts are kept in ten-thousandths so that half a cent is still a gap.
constexpr int kRecPlaces = Money::kMaxDecimals;

Money recMoney(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key))
        return Money(kRecPlaces);
    return Money::fromJson(object[key], kRecPlaces).value_or(Money(kRecPlaces));
}

std::string recTime(const HandlerContext &c)
{
    return c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString recDate(const Json &transaction)
{
    QString date = jsonText(transaction, "transaction_date");
    if (date.isEmpty())
        date = jsonText(transaction, "date");
    return date.left(10);
}

// A bank transaction as a line of the workspace: money in is a credit, money out a debit. A
// transaction may carry its sides, or one signed "amount"; a payment to a vendor is money out.
Json recLine(const Json &transaction)
{
    Money debit = recMoney(transaction, "debit");
    Money credit = recMoney(transaction, "credit");
    if (debit.isZero() && credit.isZero() && transaction.contains("amount")) {
        const Money amount = recMoney(transaction, "amount");
        const QString source = jsonText(transaction, "source_type");
        const QString direction = jsonText(transaction, "direction");
        const bool out = amount.isNegative() || source == QLatin1String("vendor_payment") || direction == QLatin1String("debit")
                         || direction == QLatin1String("charge");
        const Money magnitude = amount.isNegative() ? -amount : amount;
        (out ? debit : credit) = magnitude;
    }
    return Json{{"id", transaction.value("id", Json(""))},
                {"transaction_date", recDate(transaction).toStdString()},
                {"description", transaction.value("description", Json(""))},
                {"reference", transaction.value("reference", Json(""))},
                {"debit", debit.withDecimals(2).toJson()},
                {"credit", credit.withDecimals(2).toJson()}};
}

QList<Json> recTransactionsOf(HandlerContext &c, const Json &reconciliation)
{
    return c.store.recordsWhere(c.tenantId(), kRecAccounting, kRecTransactions, QStringLiteral("$.bank_account_id"),
                                jsonText(reconciliation, "bank_account_id"));
}

// What the statement shows that the books, with the cleared lines, do not explain.
Money recDifference(HandlerContext &c, const Json &reconciliation)
{
    Money cleared(kRecPlaces);
    const QString id = jsonText(reconciliation, "id");
    for (const Json &t : recTransactionsOf(c, reconciliation))
        if (jsonText(t, "reconciliation_id") == id) {
            const Json line = recLine(t);
            cleared += recMoney(line, "credit") - recMoney(line, "debit");
        }
    return recMoney(reconciliation, "statement_balance") - recMoney(reconciliation, "book_balance") - cleared;
}

SandboxReply recSave(HandlerContext &c, Json doc, int status = 200)
{
    doc["difference"] = recDifference(c, doc).withDecimals(2).toJson();
    doc["updated_at"] = recTime(c);
    const QString id = jsonText(doc, "id");
    if (!c.store.replaceRecord(c.tenantId(), kRecAccounting, kRecReconciliations, id, doc))
        c.store.insertRecord(c.tenantId(), kRecAccounting, kRecReconciliations, id, doc);
    return {status, Json{{"data", doc}}};
}

std::optional<Json> recFind(HandlerContext &c)
{
    return c.store.record(c.tenantId(), kRecAccounting, kRecReconciliations, c.param(QStringLiteral("id")));
}

bool recIsNumber(const Json &body, const char *key)
{
    return body.contains(key) && Money::fromJson(body[key], kRecPlaces).has_value();
}

SandboxReply recCreate(HandlerContext &c)
{
    const QString bankId = jsonText(c.body, "bank_account_id");
    if (bankId.isEmpty() || jsonText(c.body, "reconciliation_date").isEmpty() || !recIsNumber(c.body, "statement_balance"))
        return SandboxReply::error(422, QStringLiteral("bank_account_id, reconciliation_date and statement_balance are required"));
    const auto bank = c.store.record(c.tenantId(), kRecAccounting, kRecBankAccounts, bankId);
    if (!bank)
        return SandboxReply::error(422, QStringLiteral("Unknown bank account"));
    const Json ledger = bank->value("current_balance", Json(0));
    const Json book = c.body.contains("book_balance") && !c.body["book_balance"].is_null() ? c.body["book_balance"] : ledger;
    Json doc{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
             {"bank_account_id", bankId.toStdString()},
             {"bank_account_name", bank->value("account_name", Json(""))},
             {"currency", bank->value("currency", Json("KES"))},
             {"reconciliation_date", c.body["reconciliation_date"]},
             {"statement_balance", c.body["statement_balance"]},
             {"book_balance", book},
             {"book_balance_snapshot", ledger},
             {"status", "in_progress"},
             {"notes", c.body.value("notes", Json(nullptr))},
             {"created_at", recTime(c)}};
    return recSave(c, std::move(doc), 201);
}

SandboxReply recUpdate(HandlerContext &c)
{
    std::optional<Json> doc = recFind(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Reconciliation not found"));
    if (jsonText(*doc, "status") != QLatin1String("in_progress"))
        return SandboxReply::error(409, QStringLiteral("Only a reconciliation in progress can be changed"));
    for (const char *key : {"statement_balance", "book_balance"}) {
        if (!c.body.contains(key))
            continue;
        if (!recIsNumber(c.body, key))
            return SandboxReply::error(422, QStringLiteral("%1 must be a number").arg(QLatin1String(key)));
        (*doc)[key] = c.body[key];
    }
    for (const char *key : {"notes", "reconciliation_date"})
        if (c.body.contains(key))
            (*doc)[key] = c.body[key];
    return recSave(c, std::move(*doc));
}

SandboxReply recLines(HandlerContext &c)
{
    const std::optional<Json> doc = recFind(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Reconciliation not found"));
    const QString id = jsonText(*doc, "id");
    const QString until = jsonText(*doc, "reconciliation_date").left(10);
    Json cleared = Json::array();
    Json candidates = Json::array();
    for (const Json &t : recTransactionsOf(c, *doc)) {
        const QString owner = jsonText(t, "reconciliation_id");
        if (owner == id)
            cleared.push_back(recLine(t));
        else if (owner.isEmpty() && (until.isEmpty() || recDate(t) <= until))
            candidates.push_back(recLine(t));
    }
    return {200, Json{{"data", {{"cleared", cleared}, {"candidates", candidates}}}}};
}

SandboxReply recAttach(HandlerContext &c)
{
    std::optional<Json> doc = recFind(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Reconciliation not found"));
    if (jsonText(*doc, "status") != QLatin1String("in_progress"))
        return SandboxReply::error(409, QStringLiteral("Only a reconciliation in progress takes lines"));
    const Json ids = c.body.value("transaction_ids", Json::array());
    if (!ids.is_array() || ids.empty())
        return SandboxReply::error(422, QStringLiteral("transaction_ids must list at least one transaction"));
    const QString bankId = jsonText(*doc, "bank_account_id");
    QList<Json> attached;
    for (const Json &id : ids) {
        const QString tid = id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString();
        auto t = c.store.record(c.tenantId(), kRecAccounting, kRecTransactions, tid);
        if (!t || jsonText(*t, "bank_account_id") != bankId)
            return {422, Json{{"message", "A transaction is not of this bank account"}, {"data", {{"id", tid.toStdString()}}}}};
        if (!jsonText(*t, "reconciliation_id").isEmpty())
            return {409, Json{{"message", "A transaction is already cleared"}, {"data", {{"id", tid.toStdString()}}}}};
        attached.append(*t);
    }
    for (Json t : attached) {
        t["reconciliation_id"] = doc->value("id", Json(""));
        t["updated_at"] = recTime(c);
        c.store.replaceRecord(c.tenantId(), kRecAccounting, kRecTransactions, jsonText(t, "id"), t);
    }
    return recSave(c, std::move(*doc));
}

SandboxReply recDetach(HandlerContext &c)
{
    std::optional<Json> doc = recFind(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Reconciliation not found"));
    if (jsonText(*doc, "status") != QLatin1String("in_progress"))
        return SandboxReply::error(409, QStringLiteral("Only a reconciliation in progress releases lines"));
    auto t = c.store.record(c.tenantId(), kRecAccounting, kRecTransactions, c.param(QStringLiteral("line")));
    if (!t || jsonText(*t, "reconciliation_id") != jsonText(*doc, "id"))
        return SandboxReply::error(404, QStringLiteral("The line is not cleared in this reconciliation"));
    (*t)["reconciliation_id"] = nullptr;
    c.store.replaceRecord(c.tenantId(), kRecAccounting, kRecTransactions, jsonText(*t, "id"), *t);
    return recSave(c, std::move(*doc));
}

SandboxReply recComplete(HandlerContext &c)
{
    std::optional<Json> doc = recFind(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Reconciliation not found"));
    if (jsonText(*doc, "status") != QLatin1String("in_progress"))
        return SandboxReply::error(409, QStringLiteral("Only a reconciliation in progress can be completed"));
    const Money difference = recDifference(c, *doc);
    if (std::llabs(difference.minorUnits()) >= 50)
        return {409, Json{{"message", "The difference must be zero before completing"},
                          {"data", {{"difference", difference.withDecimals(2).toJson()}}}}};
    (*doc)["status"] = "completed";
    (*doc)["completed_at"] = recTime(c);
    return recSave(c, std::move(*doc));
}

SandboxReply recCancel(HandlerContext &c)
{
    std::optional<Json> doc = recFind(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Reconciliation not found"));
    if (jsonText(*doc, "status") != QLatin1String("in_progress"))
        return SandboxReply::error(409, QStringLiteral("Only a reconciliation in progress can be cancelled"));
    const QString id = jsonText(*doc, "id");
    for (Json t : recTransactionsOf(c, *doc))
        if (jsonText(t, "reconciliation_id") == id) {
            t["reconciliation_id"] = nullptr;
            c.store.replaceRecord(c.tenantId(), kRecAccounting, kRecTransactions, jsonText(t, "id"), t);
        }
    (*doc)["status"] = "cancelled";
    return recSave(c, std::move(*doc));
}

SandboxReply recReopen(HandlerContext &c)
{
    std::optional<Json> doc = recFind(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Reconciliation not found"));
    if (jsonText(*doc, "status") != QLatin1String("cancelled"))
        return SandboxReply::error(409, QStringLiteral("Only a cancelled reconciliation can be reopened"));
    (*doc)["status"] = "in_progress";
    return recSave(c, std::move(*doc));
}

// Books the adjustment as a journal entry and a bank transaction cleared into the reconciliation.
// The same idempotency key books once.
SandboxReply recAdjust(HandlerContext &c)
{
    std::optional<Json> doc = recFind(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Reconciliation not found"));
    if (jsonText(*doc, "status") != QLatin1String("in_progress"))
        return SandboxReply::error(409, QStringLiteral("Only a reconciliation in progress takes adjustments"));
    const std::optional<Money> amount = c.body.contains("amount") ? Money::fromJson(c.body["amount"], 2) : std::nullopt;
    const QString direction = jsonText(c.body, "direction");
    const QString contra = jsonText(c.body, "contra_account_id");
    if (!amount || !amount->isPositive())
        return {422, Json{{"message", "Invalid adjustment"}, {"data", {{"amount", "must be above 0"}}}}};
    if (direction != QLatin1String("charge") && direction != QLatin1String("credit"))
        return {422, Json{{"message", "Invalid adjustment"}, {"data", {{"direction", "must be charge or credit"}}}}};
    if (contra.isEmpty())
        return {422, Json{{"message", "Invalid adjustment"}, {"data", {{"contra_account_id", "is required"}}}}};
    const QString key = jsonText(c.body, "idempotency_key");
    if (!key.isEmpty()) {
        const QList<Json> earlier =
            c.store.recordsWhere(c.tenantId(), kRecAccounting, kRecTransactions, QStringLiteral("$.idempotency_key"), key);
        if (!earlier.isEmpty())
            return recSave(c, std::move(*doc));
    }
    const QString bankId = jsonText(*doc, "bank_account_id");
    const auto bank = c.store.record(c.tenantId(), kRecAccounting, kRecBankAccounts, bankId);
    const bool charge = direction == QLatin1String("charge");
    QString date = jsonText(c.body, "transaction_date");
    if (date.isEmpty())
        date = jsonText(*doc, "reconciliation_date").left(10);
    const std::string jeId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const Json bankLedger = bank ? bank->value("coa_account_id", Json(nullptr)) : Json(nullptr);
    Json entry{{"id", jeId},
               {"reference", c.body.value("reference", Json(""))},
               {"entry_date", date.toStdString()},
               {"debit_account_id", charge ? Json(contra.toStdString()) : bankLedger},
               {"credit_account_id", charge ? bankLedger : Json(contra.toStdString())},
               {"amount", amount->toJson()},
               {"description", c.body.value("description", Json(""))},
               {"status", "posted"},
               {"created_at", recTime(c)}};
    c.store.insertRecord(c.tenantId(), kRecAccounting, QStringLiteral("journal-entries"), QString::fromStdString(jeId), entry);
    const std::string tid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    Json transaction{{"id", tid},
                     {"bank_account_id", bankId.toStdString()},
                     {"date", date.toStdString()},
                     {"description", c.body.value("description", Json(""))},
                     {"reference", c.body.value("reference", Json(""))},
                     {"debit", charge ? amount->toJson() : Json(0)},
                     {"credit", charge ? Json(0) : amount->toJson()},
                     {"transaction_type", c.body.value("transaction_type", Json("other"))},
                     {"source_type", "reconciliation_adjustment"},
                     {"source_id", jeId},
                     {"reconciliation_id", doc->value("id", Json(""))},
                     {"idempotency_key", key.toStdString()},
                     {"created_at", recTime(c)}};
    c.store.insertRecord(c.tenantId(), kRecAccounting, kRecTransactions, QString::fromStdString(tid), transaction);
    return recSave(c, std::move(*doc), 201);
}

} // namespace

// A bank account with a month of transactions and a reconciliation under way (one line cleared,
// three to tick), after last month's completed one.
void seedAccountingReconciliation(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const std::string stamp = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const QDate today = now.toUTC().date();
    const auto day = [&](int daysAgo) { return today.addDays(-daysAgo).toString(Qt::ISODate).toStdString(); };
    store.insertRecord(tenant, kRecAccounting, kRecBankAccounts, QStringLiteral("bacc-2001"),
                       Json{{"id", "bacc-2001"}, {"account_name", "Equity Bank Operations"}, {"account_number", "0180291746523"},
                            {"bank_name", "Equity Bank"}, {"currency", "KES"}, {"coa_account_id", "acc-1000"},
                            {"current_balance", 300000.0}, {"is_active", true}, {"created_at", stamp}, {"updated_at", stamp}});
    struct SeedLine {
        const char *id;
        int daysAgo;
        const char *description;
        const char *reference;
        double debit;
        double credit;
        const char *reconciliation;
    };
    const SeedLine lines[] = {
        {"btx-2001", 9, "Payment from Coastline Supermarkets", "INV-0002", 0, 58000, "recon-2001"},
        {"btx-2002", 7, "Shop rent, Westlands", "JE-0002", 45000, 0, nullptr},
        {"btx-2003", 3, "Monthly ledger fee", "FEE-1124", 350, 0, nullptr},
        {"btx-2004", 2, "Cheque 004417 to Jumbo Stationers", "CHQ-004417", 12500, 0, nullptr},
    };
    for (const SeedLine &l : lines) {
        Json doc{{"id", l.id}, {"bank_account_id", "bacc-2001"}, {"date", day(l.daysAgo)}, {"description", l.description},
                 {"reference", l.reference}, {"debit", l.debit}, {"credit", l.credit}, {"source_type", "demo"},
                 {"created_at", stamp}, {"updated_at", stamp}};
        doc["reconciliation_id"] = l.reconciliation ? Json(l.reconciliation) : Json(nullptr);
        store.insertRecord(tenant, kRecAccounting, kRecTransactions, QString::fromLatin1(l.id), doc);
    }
    // Statement: the book balance, the deposit, the rent and the fee; the cheque has not cleared.
    store.insertRecord(tenant, kRecAccounting, kRecReconciliations, QStringLiteral("recon-2001"),
                       Json{{"id", "recon-2001"}, {"bank_account_id", "bacc-2001"}, {"bank_account_name", "Equity Bank Operations"},
                            {"currency", "KES"}, {"reconciliation_date", day(1)}, {"statement_balance", 312650.0},
                            {"book_balance", 300000.0}, {"book_balance_snapshot", 300000.0}, {"difference", -45350.0},
                            {"status", "in_progress"}, {"notes", "Cheque 004417 still outstanding."},
                            {"created_at", stamp}, {"updated_at", stamp}});
    store.insertRecord(tenant, kRecAccounting, kRecReconciliations, QStringLiteral("recon-2000"),
                       Json{{"id", "recon-2000"}, {"bank_account_id", "bacc-2001"}, {"bank_account_name", "Equity Bank Operations"},
                            {"currency", "KES"}, {"reconciliation_date", day(32)}, {"statement_balance", 300000.0},
                            {"book_balance", 300000.0}, {"book_balance_snapshot", 300000.0}, {"difference", 0},
                            {"status", "completed"}, {"notes", ""}, {"created_at", stamp}, {"updated_at", stamp}});
}

void registerAccountingReconciliationHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"POST", "accounting/bank-reconciliations", recCreate},
        {"PUT", "accounting/bank-reconciliations/:id", recUpdate},
        {"GET", "accounting/bank-reconciliations/:id/lines", recLines},
        {"POST", "accounting/bank-reconciliations/:id/lines", recAttach},
        {"DELETE", "accounting/bank-reconciliations/:id/lines/:line", recDetach},
        {"POST", "accounting/bank-reconciliations/:id/complete", recComplete},
        {"POST", "accounting/bank-reconciliations/:id/cancel", recCancel},
        {"POST", "accounting/bank-reconciliations/:id/reopen", recReopen},
        {"POST", "accounting/bank-reconciliations/:id/adjustments", recAdjust},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
