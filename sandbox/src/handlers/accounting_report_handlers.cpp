#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QDate>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <map>

namespace vando::sandbox {

namespace accounting_report_detail {

QString arText(const Json &record, const char *key)
{
    const auto it = record.find(key);
    if (it == record.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<long long>());
    if (it->is_number())
        return QString::number(it->get<double>());
    return {};
}

double arNumber(const Json &record, const char *key)
{
    const auto it = record.find(key);
    if (it == record.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double v = QString::fromStdString(it->get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? v : 0;
    }
    return 0;
}

Json arMoney(double v)
{
    v = std::round(v * 100) / 100;
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return Json(static_cast<long long>(v));
    return Json(v);
}

QDate arDate(const Json &record, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (!key)
            continue;
        const QDate day = QDate::fromString(arText(record, key).left(10), Qt::ISODate);
        if (day.isValid())
            return day;
    }
    return {};
}

QString arStatus(const Json &record)
{
    return arText(record, "status").trimmed().toLower();
}

// Documents that never reached the ledger: drafts and voided or cancelled ones.
bool arIsPosted(const Json &record)
{
    static const QStringList skipped{QStringLiteral("draft"), QStringLiteral("void"), QStringLiteral("voided"),
                                     QStringLiteral("cancelled"), QStringLiteral("rejected")};
    return !skipped.contains(arStatus(record));
}

// One side of a ledger movement.
struct Posting {
    QString accountId;
    QDate date;
    double debit = 0;
    double credit = 0;
};

struct Account {
    QString id;
    QString code;
    QString name;
    QString type;
};

QList<Account> arAccounts(HandlerContext &c)
{
    QList<Account> accounts;
    for (const Json &record : c.store.records(c.tenantId(), QStringLiteral("accounting"), QStringLiteral("accounts")))
        accounts.append({arText(record, "id"), arText(record, "code"), arText(record, "name"), arText(record, "type").toLower()});
    return accounts;
}

QString arAccountByCode(const QList<Account> &accounts, const QString &code, const QString &type)
{
    for (const Account &a : accounts)
        if (a.code == code)
            return a.id;
    for (const Account &a : accounts)
        if (a.type == type)
            return a.id;
    return {};
}

// Every movement of the ledger: the posted journal entries (their lines, or the one debit and
// credit account of a simple entry) and the issued invoices (receivable against revenue).
QList<Posting> arPostings(HandlerContext &c, const QList<Account> &accounts)
{
    QList<Posting> postings;
    for (const Json &entry : c.store.records(c.tenantId(), QStringLiteral("accounting"), QStringLiteral("journal-entries"))) {
        if (!arIsPosted(entry))
            continue;
        const QDate day = arDate(entry, {"entry_date", "date", "created_at"});
        const auto lines = entry.find("lines");
        if (lines != entry.end() && lines->is_array() && !lines->empty()) {
            for (const Json &line : *lines) {
                if (!line.is_object())
                    continue;
                postings.append({arText(line, "account_id"), day, arNumber(line, "debit"), arNumber(line, "credit")});
            }
            continue;
        }
        const double amount = arNumber(entry, "amount") != 0 ? arNumber(entry, "amount") : arNumber(entry, "total_amount");
        if (!arText(entry, "debit_account_id").isEmpty())
            postings.append({arText(entry, "debit_account_id"), day, amount, 0});
        if (!arText(entry, "credit_account_id").isEmpty())
            postings.append({arText(entry, "credit_account_id"), day, 0, amount});
    }
    const QString receivable = arAccountByCode(accounts, QStringLiteral("1100"), QStringLiteral("asset"));
    const QString revenue = arAccountByCode(accounts, QStringLiteral("4000"), QStringLiteral("revenue"));
    for (const Json &invoice : c.store.records(c.tenantId(), QStringLiteral("accounting"), QStringLiteral("invoices"))) {
        if (!arIsPosted(invoice) || receivable.isEmpty() || revenue.isEmpty())
            continue;
        const QDate day = arDate(invoice, {"invoice_date", "created_at"});
        const double amount = arNumber(invoice, "total_amount");
        postings.append({receivable, day, amount, 0});
        postings.append({revenue, day, 0, amount});
    }
    return postings;
}

bool arDebitNatured(const QString &type)
{
    return type == QLatin1String("asset") || type == QLatin1String("expense");
}

QDate arQueryDate(HandlerContext &c, const char *name, QDate fallback)
{
    const QDate day = QDate::fromString(c.query().queryItemValue(QString::fromLatin1(name)), Qt::ISODate);
    return day.isValid() ? day : fallback;
}

struct Sums {
    double debits = 0;
    double credits = 0;
};

// Debits and credits per account id over the postings dated within [from, to].
std::map<QString, Sums> arSums(const QList<Posting> &postings, QDate from, QDate to)
{
    std::map<QString, Sums> sums;
    for (const Posting &p : postings) {
        if (!p.date.isValid() || (from.isValid() && p.date < from) || p.date > to)
            continue;
        Sums &s = sums[p.accountId];
        s.debits += p.debit;
        s.credits += p.credit;
    }
    return sums;
}

QList<Account> arByCode(QList<Account> accounts)
{
    std::stable_sort(accounts.begin(), accounts.end(), [](const Account &a, const Account &b) { return a.code < b.code; });
    return accounts;
}

Json arRow(const Account &a)
{
    return Json{{"account_id", a.id.toStdString()}, {"code", a.code.toStdString()}, {"name", a.name.toStdString()}, {"type", a.type.toStdString()}};
}

SandboxReply trialBalance(HandlerContext &c)
{
    const QDate asOf = arQueryDate(c, "as_of", c.now.date());
    const QList<Account> accounts = arByCode(arAccounts(c));
    const auto sums = arSums(arPostings(c, accounts), {}, asOf);
    Json rows = Json::array();
    double debits = 0, credits = 0;
    for (const Account &a : accounts) {
        const auto it = sums.find(a.id);
        if (it == sums.end())
            continue;
        Json row = arRow(a);
        row["debits"] = arMoney(it->second.debits);
        row["credits"] = arMoney(it->second.credits);
        row["balance"] = arMoney(arDebitNatured(a.type) ? it->second.debits - it->second.credits : it->second.credits - it->second.debits);
        rows.push_back(row);
        debits += it->second.debits;
        credits += it->second.credits;
    }
    return {200, Json{{"as_of", asOf.toString(Qt::ISODate).toStdString()}, {"data", rows},
                      {"total_debits", arMoney(debits)}, {"total_credits", arMoney(credits)}}};
}

SandboxReply incomeStatement(HandlerContext &c)
{
    const QDate to = arQueryDate(c, "to", c.now.date());
    const QDate from = arQueryDate(c, "from", QDate(to.year(), 1, 1));
    const QList<Account> accounts = arByCode(arAccounts(c));
    const auto sums = arSums(arPostings(c, accounts), from, to);
    Json rows = Json::array();
    double revenue = 0, expenses = 0;
    for (const char *typeName : {"revenue", "expense"}) {
        const QString type = QString::fromLatin1(typeName);
        for (const Account &a : accounts) {
            const auto it = sums.find(a.id);
            if (a.type != type || it == sums.end())
                continue;
            const double amount = type == QLatin1String("revenue") ? it->second.credits - it->second.debits : it->second.debits - it->second.credits;
            Json row = arRow(a);
            row["amount"] = arMoney(amount);
            rows.push_back(row);
            (type == QLatin1String("revenue") ? revenue : expenses) += amount;
        }
    }
    return {200, Json{{"from", from.toString(Qt::ISODate).toStdString()}, {"to", to.toString(Qt::ISODate).toStdString()},
                      {"data", rows}, {"total_revenue", arMoney(revenue)}, {"total_expenses", arMoney(expenses)},
                      {"net_income", arMoney(revenue - expenses)}}};
}

SandboxReply balanceSheet(HandlerContext &c)
{
    const QDate asOf = arQueryDate(c, "as_of", c.now.date());
    const QList<Account> accounts = arByCode(arAccounts(c));
    const auto sums = arSums(arPostings(c, accounts), {}, asOf);
    Json rows = Json::array();
    double assets = 0, liabilities = 0, equity = 0, earnings = 0;
    for (const Account &a : accounts) {
        const auto it = sums.find(a.id);
        if (it == sums.end())
            continue;
        const double debitSide = it->second.debits - it->second.credits;
        if (a.type == QLatin1String("revenue") || a.type == QLatin1String("expense")) {
            earnings -= debitSide;
            continue;
        }
        const double balance = a.type == QLatin1String("asset") ? debitSide : -debitSide;
        Json row = arRow(a);
        row["balance"] = arMoney(balance);
        rows.push_back(row);
        if (a.type == QLatin1String("asset"))
            assets += balance;
        else if (a.type == QLatin1String("liability"))
            liabilities += balance;
        else
            equity += balance;
    }
    // The results not yet closed into equity keep the sheet in balance.
    if (earnings != 0) {
        rows.push_back(Json{{"code", ""}, {"name", "Current earnings"}, {"type", "equity"}, {"balance", arMoney(earnings)}});
        equity += earnings;
    }
    return {200, Json{{"as_of", asOf.toString(Qt::ISODate).toStdString()}, {"data", rows},
                      {"total_assets", arMoney(assets)}, {"total_liabilities", arMoney(liabilities)},
                      {"total_equity", arMoney(equity)}}};
}

struct DefaultAccount {
    const char *code;
    const char *name;
    const char *type;
};

constexpr DefaultAccount kDefaultAccounts[] = {
    {"1000", "Cash at Bank", "asset"},
    {"1100", "Accounts Receivable", "asset"},
    {"1200", "Inventory", "asset"},
    {"1500", "Equipment", "asset"},
    {"2000", "Accounts Payable", "liability"},
    {"2100", "VAT Payable", "liability"},
    {"3000", "Owner's Equity", "equity"},
    {"3100", "Retained Earnings", "equity"},
    {"4000", "Sales Revenue", "revenue"},
    {"4100", "Service Revenue", "revenue"},
    {"5000", "Cost of Goods Sold", "expense"},
    {"6000", "Salaries and Wages", "expense"},
    {"6100", "Rent", "expense"},
    {"6200", "Utilities", "expense"},
};

SandboxReply seedDefaults(HandlerContext &c)
{
    if (!c.store.records(c.tenantId(), QStringLiteral("accounting"), QStringLiteral("accounts")).isEmpty())
        return SandboxReply::error(409, QStringLiteral("The chart of accounts already has accounts."));
    const std::string time = c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    int added = 0;
    for (const DefaultAccount &a : kDefaultAccounts) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.store.insertRecord(c.tenantId(), QStringLiteral("accounting"), QStringLiteral("accounts"), id,
                             Json{{"id", id.toStdString()}, {"code", a.code}, {"name", a.name}, {"type", a.type},
                                  {"created_at", time}, {"updated_at", time}});
        ++added;
    }
    return {201, Json{{"message", QStringLiteral("%1 default accounts created.").arg(added).toStdString()}}};
}

// What one cost centre's documents add up to in a period, with the latest of them.
SandboxReply costCenterActivity(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    if (!c.store.record(c.tenantId(), QStringLiteral("accounting"), QStringLiteral("cost-centers"), id))
        return SandboxReply::error(404, QStringLiteral("Cost center not found"));
    const QDate to = arQueryDate(c, "period_to", c.now.date());
    const QDate from = arQueryDate(c, "period_from", QDate(to.year(), 1, 1));
    struct Kind {
        const char *resource;
        const char *type;
        const char *refKey;
        const char *dateKey;
        const char *secondDateKey;
        double sign;
    };
    const Kind kinds[] = {
        {"invoices", "invoice", "invoice_number", "invoice_date", nullptr, 1},
        {"credit-notes", "credit_note", "credit_note_number", "issue_date", "credit_note_date", -1},
        {"vendor-bills", "vendor_bill", "bill_number", "bill_date", nullptr, -1},
        {"expense-claims", "expense_claim", "claim_number", "claim_date", "expense_date", -1},
        {"journal-entries", "journal_entry", "reference", "entry_date", nullptr, -1},
    };
    double totals[5] = {};
    struct Recent {
        QDate date;
        Json row;
    };
    QList<Recent> recent;
    for (int k = 0; k < 5; ++k) {
        const Kind &kind = kinds[k];
        for (const Json &doc : c.store.records(c.tenantId(), QStringLiteral("accounting"), QString::fromLatin1(kind.resource))) {
            if (arText(doc, "cost_center_id") != id || !arIsPosted(doc))
                continue;
            const QDate day = arDate(doc, {kind.dateKey, kind.secondDateKey, "created_at"});
            if (!day.isValid() || day < from || day > to)
                continue;
            const double amount = arNumber(doc, "total_amount") != 0 ? arNumber(doc, "total_amount") : arNumber(doc, "amount");
            totals[k] += amount;
            recent.append({day, Json{{"type", kind.type}, {"ref", arText(doc, kind.refKey).toStdString()},
                                     {"date", day.toString(Qt::ISODate).toStdString()}, {"amount", arMoney(kind.sign * amount)},
                                     {"parent_id", arText(doc, "id").toStdString()}}});
        }
    }
    std::stable_sort(recent.begin(), recent.end(), [](const Recent &a, const Recent &b) { return a.date > b.date; });
    Json rows = Json::array();
    for (int i = 0; i < recent.size() && i < 20; ++i)
        rows.push_back(recent[i].row);
    const double revenue = totals[0] - totals[1];
    const double cost = totals[2] + totals[3] + totals[4];
    QString currency;
    if (const auto tenant = c.store.tenant(c.tenantId()))
        currency = QString::fromStdString(tenant->profile.value("currency", std::string()));
    Json data{{"cost_center_id", id.toStdString()},
              {"currency", currency.toStdString()},
              {"revenue", {{"total", arMoney(revenue)}, {"invoices", arMoney(totals[0])}, {"credit_notes", arMoney(totals[1])}}},
              {"cost", {{"total", arMoney(cost)}, {"vendor_bills", arMoney(totals[2])}, {"expense_claims", arMoney(totals[3])},
                        {"journal_debits", arMoney(totals[4])}}},
              {"net", arMoney(revenue - cost)},
              {"period", {{"from", from.toString(Qt::ISODate).toStdString()}, {"to", to.toString(Qt::ISODate).toStdString()}}},
              {"recent", rows}};
    return {200, Json{{"data", data}}};
}

} // namespace accounting_report_detail

void registerAccountingReportHandlers(HandlerTable &table)
{
    using namespace accounting_report_detail;
    table.add("GET", QStringLiteral("accounting/reports/trial-balance"), trialBalance);
    table.add("GET", QStringLiteral("accounting/reports/income-statement"), incomeStatement);
    table.add("GET", QStringLiteral("accounting/reports/balance-sheet"), balanceSheet);
    table.add("POST", QStringLiteral("accounting/accounts/seed-defaults"), seedDefaults);
    table.add("GET", QStringLiteral("accounting/cost-centers/:id/activity"), costCenterActivity);
}

} // namespace vando::sandbox
