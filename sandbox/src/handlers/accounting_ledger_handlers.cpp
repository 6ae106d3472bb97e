#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

#include <cmath>

namespace vando::sandbox {

namespace accounting_ledger_detail {

const QString kAccounting = QStringLiteral("accounting");
const QString kAssets = QStringLiteral("assets");
const QString kEntries = QStringLiteral("journal-entries");
const QString kClaims = QStringLiteral("expense-claims");

std::string ledgerIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString ledgerText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).trimmed();
    return QString::fromStdString(it->dump());
}

// A number, or numeric text; NaN for anything else.
double ledgerAmount(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nan("");
    if (it->is_number())
        return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double value = QString::fromStdString(it->get<std::string>()).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
        return ok ? value : std::nan("");
    }
    return std::nan("");
}

QString ledgerAccountName(HandlerContext &ctx, const QString &id, const QString &fallback)
{
    if (id.isEmpty())
        return fallback;
    if (const auto account = ctx.store.record(ctx.tenantId(), kAccounting, QStringLiteral("accounts"), id)) {
        const QString name = ledgerText(*account, "name");
        if (!name.isEmpty())
            return name;
    }
    return fallback.isEmpty() ? id : fallback;
}

struct LedgerAccount {
    QString id;
    QString name;
};

Json ledgerLine(const LedgerAccount &account, const QString &description, double debit, double credit)
{
    return Json{{"account_id", account.id.toStdString()},
                {"account_name", account.name.toStdString()},
                {"description", description.toStdString()},
                {"debit", debit},
                {"credit", credit}};
}

LedgerAccount ledgerAccount(HandlerContext &ctx, const QString &id, const QString &fallback)
{
    return {id, ledgerAccountName(ctx, id, fallback)};
}

// The first account of the chart of that type, for postings the user names no account for.
LedgerAccount ledgerAccountOfType(HandlerContext &ctx, const char *type, const QString &fallback)
{
    for (const Json &account : ctx.store.records(ctx.tenantId(), kAccounting, QStringLiteral("accounts")))
        if (ledgerText(account, "type").toLower() == QLatin1String(type))
            return {ledgerText(account, "id"), ledgerText(account, "name")};
    return {QString(), fallback};
}

// Stores a two-line entry of the ledger and answers it.
Json ledgerPost(HandlerContext &ctx, const QString &reference, const QString &date, const QString &description, double amount,
                const LedgerAccount &debitAccount, const LedgerAccount &creditAccount, const char *status, const Json &extra = Json::object())
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string time = ledgerIso(ctx.now);
    Json doc{{"id", id.toStdString()},
             {"reference", reference.toStdString()},
             {"entry_date", date.toStdString()},
             {"description", description.toStdString()},
             {"amount", amount},
             {"total_amount", amount},
             {"status", status},
             {"lines", Json::array({ledgerLine(debitAccount, description, amount, 0), ledgerLine(creditAccount, description, 0, amount)})}};
    doc.update(extra);
    doc["created_at"] = time;
    doc["updated_at"] = time;
    ctx.store.insertRecord(ctx.tenantId(), kAccounting, kEntries, id, doc);
    return doc;
}

SandboxReply ledgerSave(HandlerContext &ctx, const QString &resource, const QString &id, Json doc)
{
    doc["updated_at"] = ledgerIso(ctx.now);
    if (!ctx.store.replaceRecord(ctx.tenantId(), kAccounting, resource, id, doc))
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    return {200, Json{{"data", doc}}};
}

// ---- journal entries ----

// A two-sided entry: the one amount is debited to one account and credited to another, and the
// entry keeps both lines so that the detail page and the reports read them back.
SandboxReply createEntry(HandlerContext &ctx)
{
    if (!ctx.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    const double amount = ledgerAmount(ctx.body, "amount");
    if (!(amount > 0))
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    const QString date = ledgerText(ctx.body, "entry_date");
    if (date.isEmpty())
        return SandboxReply::error(422, QStringLiteral("entry_date is required"));
    const QString debit = ledgerText(ctx.body, "debit_account_id");
    const QString credit = ledgerText(ctx.body, "credit_account_id");
    if (!debit.isEmpty() && debit == credit)
        return SandboxReply::error(422, QStringLiteral("The debit and credit accounts must differ"));
    Json extra = Json::object();
    for (const char *key : {"debit_account_id", "credit_account_id", "cost_center_id", "custom_fields"})
        if (ctx.body.contains(key))
            extra[key] = ctx.body[key];
    const QString description = ledgerText(ctx.body, "description");
    // An entry is posted as it is made unless the caller keeps it as a draft.
    const std::string status = ledgerText(ctx.body, "status").isEmpty() ? std::string("issued") : ledgerText(ctx.body, "status").toStdString();
    const Json doc = ledgerPost(ctx, ledgerText(ctx.body, "reference"), date.left(10), description, amount,
                                ledgerAccount(ctx, debit, QStringLiteral("Suspense")),
                                ledgerAccount(ctx, credit, QStringLiteral("Suspense")), status.c_str(), extra);
    return {201, Json{{"data", doc}, {"message", "Journal entry created"}}};
}

SandboxReply voidEntry(HandlerContext &ctx)
{
    auto entry = ctx.store.record(ctx.tenantId(), kAccounting, kEntries, ctx.param("id"));
    if (!entry)
        return SandboxReply::error(404, QStringLiteral("Journal entry not found"));
    if (ledgerText(*entry, "status").toLower() != QLatin1String("issued"))
        return SandboxReply::error(409, QStringLiteral("Only an issued journal entry can be voided"));
    (*entry)["status"] = "voided";
    (*entry)["void_reason"] = ctx.body.is_object() ? ledgerText(ctx.body, "reason").toStdString() : std::string();
    (*entry)["voided_at"] = ledgerIso(ctx.now);
    return ledgerSave(ctx, kEntries, ctx.param("id"), *entry);
}

// ---- expense claims ----

SandboxReply createClaim(HandlerContext &ctx)
{
    if (!ctx.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    if (ledgerText(ctx.body, "employee_name").isEmpty())
        return SandboxReply::error(422, QStringLiteral("employee_name is required"));
    if (!(ledgerAmount(ctx.body, "total_amount") > 0))
        return SandboxReply::error(422, QStringLiteral("total_amount must be greater than zero"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string time = ledgerIso(ctx.now);
    Json doc{{"id", id.toStdString()}};
    for (auto it = ctx.body.begin(); it != ctx.body.end(); ++it)
        if (it.key() != "id" && it.key() != "status" && it.key() != "created_at" && it.key() != "updated_at")
            doc[it.key()] = it.value();
    // A new claim waits for a decision.
    doc["status"] = "submitted";
    doc["created_at"] = time;
    doc["updated_at"] = time;
    ctx.store.insertRecord(ctx.tenantId(), kAccounting, kClaims, id, doc);
    return {201, Json{{"data", doc}, {"message", "Expense claim submitted"}}};
}

SandboxReply claimAction(HandlerContext &ctx, const QString &action)
{
    const QString id = ctx.param("id");
    auto claim = ctx.store.record(ctx.tenantId(), kAccounting, kClaims, id);
    if (!claim)
        return SandboxReply::error(404, QStringLiteral("Expense claim not found"));
    const QString status = ledgerText(*claim, "status");
    const bool open = status == QLatin1String("draft") || status == QLatin1String("submitted");
    const double amount = ledgerAmount(*claim, "total_amount");
    const QString reference = QStringLiteral("EC-") + id.left(8);
    const QString date = ctx.now.toUTC().date().toString(Qt::ISODate);
    const QString what = QStringLiteral("Expense claim: ") + ledgerText(*claim, "employee_name");
    if (action == QLatin1String("approve")) {
        if (!open)
            return SandboxReply::error(409, QStringLiteral("Only a draft or submitted claim can be approved"));
        const Json entry = ledgerPost(ctx, reference, date, what, std::isnan(amount) ? 0 : amount,
                                      ledgerAccountOfType(ctx, "expense", QStringLiteral("Staff Expenses")),
                                      ledgerAccountOfType(ctx, "liability", QStringLiteral("Employee Reimbursements Payable")), "issued");
        (*claim)["status"] = "approved";
        (*claim)["approved_at"] = ledgerIso(ctx.now);
        (*claim)["journal_entry_id"] = entry["id"];
    } else if (action == QLatin1String("reject")) {
        if (!open)
            return SandboxReply::error(409, QStringLiteral("Only a draft or submitted claim can be rejected"));
        (*claim)["status"] = "rejected";
        (*claim)["rejected_at"] = ledgerIso(ctx.now);
    } else {
        if (status != QLatin1String("approved"))
            return SandboxReply::error(409, QStringLiteral("Only an approved claim can be marked paid"));
        const QString account = ctx.body.is_object() ? ledgerText(ctx.body, "payment_account_id") : QString();
        if (account.isEmpty())
            return SandboxReply::error(422, QStringLiteral("payment_account_id is required"));
        const Json entry = ledgerPost(ctx, reference + QStringLiteral("-P"), date, what, std::isnan(amount) ? 0 : amount,
                                      ledgerAccountOfType(ctx, "liability", QStringLiteral("Employee Reimbursements Payable")),
                                      ledgerAccount(ctx, account, account), "issued");
        (*claim)["status"] = "paid";
        (*claim)["paid_at"] = ledgerIso(ctx.now);
        (*claim)["payment_account_id"] = account.toStdString();
        (*claim)["payment_journal_entry_id"] = entry["id"];
    }
    return ledgerSave(ctx, kClaims, id, *claim);
}

// ---- fixed assets ----

// Registers the accounting asset once as an asset of the asset-management module; a second
// registration answers the link it already has.
SandboxReply registerAsset(HandlerContext &ctx)
{
    const QString id = ctx.param("id");
    auto asset = ctx.store.record(ctx.tenantId(), kAccounting, kAssets, id);
    if (!asset)
        return SandboxReply::error(404, QStringLiteral("Asset not found"));
    if (const QString linked = ledgerText(*asset, "eam_asset_id"); !linked.isEmpty())
        return {200, Json{{"data", *asset}, {"message", "Asset already registered"}}};
    const QString eamId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string time = ledgerIso(ctx.now);
    const Json eam{{"id", eamId.toStdString()},
                   {"name", ledgerText(*asset, "name").toStdString()},
                   {"category", ledgerText(*asset, "category").toStdString()},
                   {"location", ledgerText(*asset, "location").toStdString()},
                   {"status", "in_service"},
                   {"criticality", "medium"},
                   {"accounting_asset_id", id.toStdString()},
                   {"created_at", time},
                   {"updated_at", time}};
    ctx.store.insertRecord(ctx.tenantId(), QStringLiteral("eam"), QStringLiteral("assets"), eamId, eam);
    (*asset)["eam_asset_id"] = eamId.toStdString();
    SandboxReply saved = ledgerSave(ctx, kAssets, id, *asset);
    saved.body["message"] = "Asset registered in EAM";
    return saved;
}

} // namespace accounting_ledger_detail

void registerAccountingLedgerHandlers(HandlerTable &table)
{
    using namespace accounting_ledger_detail;
    table.add("POST", QStringLiteral("accounting/journal-entries"), createEntry);
    table.add("POST", QStringLiteral("accounting/journal-entries/:id/void"), voidEntry);
    table.add("POST", QStringLiteral("accounting/expense-claims"), createClaim);
    for (const char *action : {"approve", "reject", "paid"})
        table.add("POST", QStringLiteral("accounting/expense-claims/:id/") + QLatin1String(action),
                  [name = QString::fromLatin1(action)](HandlerContext &ctx) { return claimAction(ctx, name); });
    table.add("POST", QStringLiteral("accounting/assets/:id/register-eam"), registerAsset);
}

// A few assets and claims of the demo workspace, so that the ledger's pages open on something
// and every action has a record it applies to (the journal entries come with the chart of accounts).
void seedAccountingLedgerRecords(SandboxStore &store, const QDateTime &now)
{
    const std::string time = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const auto put = [&](const char *resource, const char *id, Json doc) {
        Json full{{"id", id}};
        full.update(doc);
        full["created_at"] = time;
        full["updated_at"] = time;
        store.insertRecord(QStringLiteral("acme"), QStringLiteral("accounting"), QString::fromLatin1(resource), QString::fromLatin1(id), full);
    };
    put("assets", "fa-1001", {{"name", "Delivery Truck KDA 421X"}, {"category", "vehicle"}, {"purchase_price", 4850000}, {"current_value", 3880000},
                              {"acquisition_date", "2024-02-15"}, {"useful_life_years", 8}, {"location", "Nairobi depot"}, {"custodian", "Peter Kamau"},
                              {"description", "Isuzu FRR, used for the upcountry routes."}});
    put("assets", "fa-1002", {{"name", "Warehouse Racking"}, {"category", "equipment"}, {"purchase_price", 1250000}, {"current_value", 1100000},
                              {"acquisition_date", "2025-06-01"}, {"useful_life_years", 10}, {"location", "Mombasa Road store"}, {"custodian", "Samuel Kiprop"}});
    put("assets", "fa-1003", {{"name", "Office Furniture Set"}, {"category", "furniture"}, {"purchase_price", 380000}, {"current_value", 300000},
                              {"acquisition_date", "2023-09-20"}, {"useful_life_years", 5}, {"location", "Head office"}, {"custodian", "Grace Njeri"}});
    put("expense-claims", "ec-1001", {{"employee_name", "Jane Achieng"}, {"claim_date", "2026-12-02"}, {"total_amount", 6400},
                                      {"description", "Client visit to Nakuru: fuel and lunch"}, {"status", "submitted"}});
    put("expense-claims", "ec-1002", {{"employee_name", "Peter Kamau"}, {"claim_date", "2026-11-25"}, {"total_amount", 12850},
                                      {"description", "Spare parts bought on the road"}, {"status", "approved"}, {"notes", "Receipts attached"}});
    put("expense-claims", "ec-1003", {{"employee_name", "Grace Njeri"}, {"claim_date", "2026-11-10"}, {"total_amount", 2300},
                                      {"description", "Courier of signed contracts"}, {"status", "paid"}});
}

} // namespace vando::sandbox
