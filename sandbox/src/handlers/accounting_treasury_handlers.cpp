#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"
#include "vando_core/src/money/money.h"

#include <QUuid>

#include <algorithm>

// The treasury behind the accounting API: resources named by two or more segments under
// "/accounting/treasury", which generic records cannot address. The server computes forecasts,
// the liquidity position and netting runs from the bank accounts, recurring templates and
// intercompany transactions it holds; a transfer moves money between two accounts and posts its
// journal entry, and a void reverses both.
namespace vando::sandbox {

namespace {

const QString kTrsModule = QStringLiteral("accounting");
const QString kTrsForecasts = QStringLiteral("treasury-cash-forecasts");
const QString kTrsLines = QStringLiteral("treasury-cash-forecast-lines");
const QString kTrsTemplates = QStringLiteral("treasury-recurring-templates");
const QString kTrsSnapshots = QStringLiteral("treasury-liquidity-snapshots");
const QString kTrsTransfers = QStringLiteral("treasury-bank-transfers");
const QString kTrsCounterparties = QStringLiteral("treasury-ic-counterparties");
const QString kTrsIcTransactions = QStringLiteral("treasury-ic-transactions");
const QString kTrsNettingRuns = QStringLiteral("treasury-ic-netting-runs");
const QString kTrsBankAccounts = QStringLiteral("bank-accounts");
const QString kTrsBankTransactions = QStringLiteral("bank-transactions");
const QString kTrsTenant = QStringLiteral("acme");

std::string trsTime(const HandlerContext &c)
{
    return c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

std::string trsToday(const HandlerContext &c)
{
    return c.now.toUTC().date().toString(Qt::ISODate).toStdString();
}

QString trsNewId(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
}

vando::Money trsAmount(const Json &doc, const char *key, int decimals)
{
    return vando::Money::fromJson(vando::json::find(doc, key), decimals).value_or(vando::Money(decimals));
}

int trsDecimals(const QString &currency)
{
    return vando::currencyDecimals(currency);
}

// Absent counts as active; only the boolean false disables.
bool trsActive(const Json &doc)
{
    const Json *flag = vando::json::find(doc, "is_active");
    return !flag || flag->is_null() || !flag->is_boolean() || flag->get<bool>();
}

SandboxReply trsList(HandlerContext &c, const QString &resource)
{
    Json rows = Json::array();
    for (const Json &doc : c.store.records(c.tenantId(), kTrsModule, resource))
        rows.push_back(doc);
    return {200, Json{{"data", rows}, {"total", rows.size()}}};
}

std::optional<Json> trsRecord(HandlerContext &c, const QString &resource)
{
    return c.store.record(c.tenantId(), kTrsModule, resource, c.param(QStringLiteral("id")));
}

Json trsInsert(HandlerContext &c, const QString &resource, const char *prefix, Json doc)
{
    const QString id = trsNewId(prefix);
    doc["id"] = id.toStdString();
    doc["created_at"] = trsTime(c);
    doc["updated_at"] = trsTime(c);
    c.store.insertRecord(c.tenantId(), kTrsModule, resource, id, doc);
    return doc;
}

void trsReplace(HandlerContext &c, const QString &resource, Json &doc)
{
    doc["updated_at"] = trsTime(c);
    c.store.replaceRecord(c.tenantId(), kTrsModule, resource, jsonText(doc, "id"), doc);
}

// The client's keys of a body, without the server's own.
Json trsClientKeys(const Json &body)
{
    Json out = Json::object();
    if (!body.is_object())
        return out;
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.key() != "id" && it.key() != "created_at" && it.key() != "updated_at" && it.key() != "status")
            out[it.key()] = it.value();
    return out;
}

// Plain record routes of a resource that needs no computation (counterparties).
SandboxHandler trsGetHandler(QString resource, const char *what)
{
    return [resource, what](HandlerContext &c) -> SandboxReply {
        const auto doc = trsRecord(c, resource);
        if (!doc)
            return SandboxReply::error(404, QString::fromLatin1(what) + QStringLiteral(" not found"));
        return {200, Json{{"data", *doc}}};
    };
}

SandboxHandler trsDeleteHandler(QString resource)
{
    return [resource](HandlerContext &c) -> SandboxReply {
        auto doc = trsRecord(c, resource);
        if (!doc)
            return SandboxReply::error(404, QStringLiteral("Record not found"));
        (*doc)["deleted_at"] = trsTime(c);
        c.store.softDeleteRecord(c.tenantId(), kTrsModule, resource, c.param(QStringLiteral("id")), *doc, QString::fromStdString(trsTime(c)));
        return {200, Json{{"message", "Record deleted"}}};
    };
}

// ---- cash forecasts -----------------------------------------------------------------------------

// A forecast's totals from its lines: the closing cash is the opening plus inflows less outflows.
void trsForecastTotals(HandlerContext &c, Json &forecast)
{
    const int decimals = trsDecimals(jsonText(forecast, "currency"));
    vando::Money in(decimals), out(decimals);
    for (const Json &line : c.store.recordsWhere(c.tenantId(), kTrsModule, kTrsLines, QStringLiteral("$.snapshot_id"), jsonText(forecast, "id"))) {
        const vando::Money amount = trsAmount(line, "amount", decimals);
        if (jsonText(line, "direction") == QLatin1String("inflow"))
            in += amount;
        else
            out += amount;
    }
    forecast["total_inflow"] = in.toJson();
    forecast["total_outflow"] = out.toJson();
    forecast["closing_cash"] = (trsAmount(forecast, "opening_cash", decimals) + in - out).toJson();
}

Json trsForecastWithLines(HandlerContext &c, Json forecast)
{
    Json lines = Json::array();
    for (const Json &line : c.store.recordsWhere(c.tenantId(), kTrsModule, kTrsLines, QStringLiteral("$.snapshot_id"), jsonText(forecast, "id")))
        lines.push_back(line);
    forecast["lines"] = lines;
    return forecast;
}

SandboxReply trsGetForecast(HandlerContext &c)
{
    const auto forecast = trsRecord(c, kTrsForecasts);
    if (!forecast)
        return SandboxReply::error(404, QStringLiteral("Forecast not found"));
    return {200, Json{{"data", trsForecastWithLines(c, *forecast)}}};
}

// A fresh forecast from today: the active accounts' balances as opening cash and each active
// template once a month over the horizon.
SandboxReply trsRefreshForecast(HandlerContext &c)
{
    const qint64 horizon = vando::json::integer(c.body, "horizon_days").value_or(90);
    if (horizon < 1 || horizon > 366)
        return SandboxReply::error(422, QStringLiteral("horizon_days must be between 1 and 366"));
    const auto tenant = c.store.tenant(c.tenantId());
    QString currency = tenant ? jsonText(tenant->profile, "currency") : QString();
    if (currency.isEmpty())
        currency = QStringLiteral("KES");
    const int decimals = trsDecimals(currency);
    vando::Money opening(decimals);
    for (const Json &account : c.store.records(c.tenantId(), kTrsModule, kTrsBankAccounts))
        if (trsActive(account) && jsonText(account, "currency") == currency)
            opening += trsAmount(account, "current_balance", decimals);
    Json forecast = trsInsert(c, kTrsForecasts, "cf-",
                              Json{{"as_of_date", trsToday(c)}, {"currency", currency.toStdString()}, {"horizon_days", horizon},
                                   {"opening_cash", opening.toJson()}, {"status", "draft"}});
    const QDate start = c.now.toUTC().date();
    const QDate end = start.addDays(horizon);
    for (const Json &t : c.store.records(c.tenantId(), kTrsModule, kTrsTemplates)) {
        if (!trsActive(t) || jsonText(t, "currency") != currency)
            continue;
        const int day = int(std::clamp<qint64>(vando::json::integer(t, "day_of_month").value_or(1), 1, 31));
        for (QDate month(start.year(), start.month(), 1); month <= end; month = month.addMonths(1)) {
            const QDate on(month.year(), month.month(), std::min(day, month.daysInMonth()));
            if (on < start || on > end)
                continue;
            trsInsert(c, kTrsLines, "cfl-",
                      Json{{"snapshot_id", forecast["id"]}, {"bucket_date", on.toString(Qt::ISODate).toStdString()}, {"direction", t["direction"]},
                           {"counterparty", ""}, {"amount", t["amount"]}, {"currency", currency.toStdString()}, {"description", t["name"]},
                           {"source_type", "recurring_template"}});
        }
    }
    trsForecastTotals(c, forecast);
    trsReplace(c, kTrsForecasts, forecast);
    return {201, Json{{"data", trsForecastWithLines(c, forecast)}, {"message", "Forecast refreshed"}}};
}

SandboxHandler trsLockHandler(bool lock)
{
    return [lock](HandlerContext &c) -> SandboxReply {
        auto forecast = trsRecord(c, kTrsForecasts);
        if (!forecast)
            return SandboxReply::error(404, QStringLiteral("Forecast not found"));
        (*forecast)["status"] = lock ? "locked" : "draft";
        trsReplace(c, kTrsForecasts, *forecast);
        return {200, Json{{"data", *forecast}}};
    };
}

SandboxReply trsAddLine(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    auto forecast = c.store.record(c.tenantId(), kTrsModule, kTrsForecasts, jsonText(c.body, "snapshot_id"));
    if (!forecast)
        return SandboxReply::error(404, QStringLiteral("Forecast not found"));
    if (jsonText(*forecast, "status") == QLatin1String("locked"))
        return SandboxReply::error(409, QStringLiteral("A locked forecast takes no new lines"));
    if (!QDate::fromString(jsonText(c.body, "bucket_date"), Qt::ISODate).isValid())
        return SandboxReply::error(422, QStringLiteral("bucket_date must be a date (YYYY-MM-DD)"));
    const QString currency = jsonText(*forecast, "currency");
    const auto amount = vando::Money::fromJson(vando::json::find(c.body, "amount"), trsDecimals(currency));
    if (!amount || !amount->isPositive())
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    const QString direction = jsonText(c.body, "direction") == QLatin1String("inflow") ? QStringLiteral("inflow") : QStringLiteral("outflow");
    const Json line = trsInsert(c, kTrsLines, "cfl-",
                                Json{{"snapshot_id", (*forecast)["id"]}, {"bucket_date", jsonText(c.body, "bucket_date").toStdString()},
                                     {"direction", direction.toStdString()}, {"counterparty", jsonText(c.body, "counterparty").toStdString()},
                                     {"amount", amount->toJson()}, {"currency", currency.toStdString()},
                                     {"description", jsonText(c.body, "description").toStdString()}, {"source_type", "manual"}});
    trsForecastTotals(c, *forecast);
    trsReplace(c, kTrsForecasts, *forecast);
    return {201, Json{{"data", line}}};
}

// The server answers the templates as a bare array.
SandboxReply trsListTemplates(HandlerContext &c)
{
    const bool all = c.query().queryItemValue(QStringLiteral("include_inactive")) == QLatin1String("true");
    Json rows = Json::array();
    for (const Json &t : c.store.records(c.tenantId(), kTrsModule, kTrsTemplates))
        if (all || trsActive(t))
            rows.push_back(t);
    return {200, rows};
}

SandboxReply trsCreateTemplate(HandlerContext &c)
{
    if (jsonText(c.body, "name").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("name is required"));
    const Json *dayValue = vando::json::find(c.body, "day_of_month");
    const qint64 day = dayValue && dayValue->is_number_integer() ? dayValue->get<qint64>() : 0;
    if (day < 1 || day > 31)
        return SandboxReply::error(422, QStringLiteral("day_of_month must be between 1 and 31"));
    const QString currency = jsonText(c.body, "currency").trimmed().toUpper();
    const auto amount = vando::Money::fromJson(vando::json::find(c.body, "amount"), trsDecimals(currency));
    if (!amount || !amount->isPositive())
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    Json doc = trsClientKeys(c.body);
    doc["direction"] = jsonText(c.body, "direction") == QLatin1String("inflow") ? "inflow" : "outflow";
    doc["amount"] = amount->toJson();
    doc["currency"] = currency.toStdString();
    doc["is_active"] = true;
    return {201, Json{{"data", trsInsert(c, kTrsTemplates, "rft-", doc)}}};
}

// Disabling keeps the template, inactive.
SandboxReply trsDisableTemplate(HandlerContext &c)
{
    auto t = trsRecord(c, kTrsTemplates);
    if (!t)
        return SandboxReply::error(404, QStringLiteral("Template not found"));
    (*t)["is_active"] = false;
    trsReplace(c, kTrsTemplates, *t);
    return {200, Json{{"data", *t}}};
}

// ---- liquidity ----------------------------------------------------------------------------------

// Every active account converted into the tenant's currency (demo rates: 1 for the same currency,
// 129.5 per US dollar, else 1).
Json trsPosition(HandlerContext &c)
{
    const auto tenant = c.store.tenant(c.tenantId());
    QString reporting = tenant ? jsonText(tenant->profile, "currency") : QString();
    if (reporting.isEmpty())
        reporting = QStringLiteral("KES");
    const int decimals = trsDecimals(reporting);
    vando::Money total(decimals), available(decimals);
    Json lines = Json::array();
    for (const Json &account : c.store.records(c.tenantId(), kTrsModule, kTrsBankAccounts)) {
        if (!trsActive(account))
            continue;
        const QString currency = jsonText(account, "currency");
        const vando::Money balance = trsAmount(account, "current_balance", trsDecimals(currency));
        const vando::Decimal rate = currency == QLatin1String("USD") && reporting != QLatin1String("USD") ? vando::Decimal{1295, 1} : vando::Decimal{1, 0};
        const vando::Money converted = balance.withDecimals(decimals).times(rate).value_or(vando::Money(decimals));
        total += converted;
        if (jsonText(account, "account_type") != QLatin1String("fixed_deposit"))
            available += converted;
        lines.push_back(Json{{"bank_account_id", account["id"]}, {"account_name", account.value("account_name", Json(""))},
                             {"balance", balance.toJson()}, {"currency", currency.toStdString()}, {"fx_rate", rate.toJson()},
                             {"balance_reporting", converted.toJson()}});
    }
    return Json{{"reporting_currency", reporting.toStdString()}, {"total_cash", total.toJson()}, {"total_available", available.toJson()},
                {"total_pending", (total - available).toJson()}, {"account_count", lines.size()}, {"lines", lines}};
}

SandboxReply trsGetPosition(HandlerContext &c)
{
    return {200, Json{{"data", trsPosition(c)}}};
}

SandboxReply trsTakeSnapshot(HandlerContext &c)
{
    Json doc = trsPosition(c);
    doc["as_of_date"] = trsTime(c);
    return {201, Json{{"data", trsInsert(c, kTrsSnapshots, "lqs-", doc)}, {"message", "Snapshot saved"}}};
}

// ---- bank transfers -----------------------------------------------------------------------------

void trsBankMove(HandlerContext &c, Json &account, const vando::Money &amount, const Json &what)
{
    const int decimals = trsDecimals(jsonText(account, "currency"));
    const vando::Money moved = amount.withDecimals(decimals);
    Json transaction{{"bank_account_id", account["id"]}};
    transaction.update(what);
    transaction["amount"] = moved.toJson();
    trsInsert(c, kTrsBankTransactions, "bt-", transaction);
    account["current_balance"] = (trsAmount(account, "current_balance", decimals) + moved).toJson();
    trsReplace(c, kTrsBankAccounts, account);
}

// Posts the transfer's journal entry through the ledger, as the caller.
QString trsPostEntry(HandlerContext &c, const Json &from, const Json &to, const vando::Money &amount, const QString &date, const QString &reference)
{
    if (!c.session || !c.replay)
        return {};
    const SandboxReply posted = c.replay("POST", QStringLiteral("accounting/journal-entries"),
                                         Json{{"entry_date", date.toStdString()}, {"reference", reference.toStdString()},
                                              {"description", "Bank transfer " + reference.toStdString()}, {"amount", amount.toJson()},
                                              {"debit_account_id", to.value("coa_account_id", Json(""))},
                                              {"credit_account_id", from.value("coa_account_id", Json(""))}},
                                         c.session->user.id);
    return posted.status / 100 == 2 ? vando::json::text(vando::json::object(posted.body, "data"), "id") : QString();
}

SandboxReply trsCreateTransfer(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    // A retry of a transfer whose answer was lost gets the transfer it made.
    if (const QString key = jsonText(c.body, "idempotency_key"); !key.isEmpty()) {
        const QList<Json> earlier = c.store.recordsWhere(c.tenantId(), kTrsModule, kTrsTransfers, QStringLiteral("$.idempotency_key"), key);
        if (!earlier.isEmpty())
            return {200, Json{{"data", earlier.first()}}};
    }
    auto from = c.store.record(c.tenantId(), kTrsModule, kTrsBankAccounts, jsonText(c.body, "source_bank_account_id"));
    auto to = c.store.record(c.tenantId(), kTrsModule, kTrsBankAccounts, jsonText(c.body, "target_bank_account_id"));
    if (!from || !to)
        return SandboxReply::error(422, QStringLiteral("Choose two existing bank accounts"));
    if (jsonText(*from, "id") == jsonText(*to, "id"))
        return SandboxReply::error(422, QStringLiteral("The source and target accounts must differ"));
    const QString date = jsonText(c.body, "transfer_date").left(10);
    if (!QDate::fromString(date, Qt::ISODate).isValid())
        return SandboxReply::error(422, QStringLiteral("transfer_date is required"));
    QString currency = jsonText(c.body, "currency").trimmed().toUpper();
    if (currency.isEmpty())
        currency = jsonText(*from, "currency");
    const auto amount = vando::Money::fromJson(vando::json::find(c.body, "amount"), trsDecimals(currency));
    if (!amount || !amount->isPositive())
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    // The target gets the target amount when given, else the amount at the rate, else the amount.
    const QString targetCurrency = jsonText(*to, "currency");
    vando::Money target = amount->withDecimals(trsDecimals(targetCurrency));
    if (const auto given = vando::Money::fromJson(vando::json::find(c.body, "target_amount"), trsDecimals(targetCurrency)))
        target = *given;
    else if (const Json *rate = vando::json::find(c.body, "fx_rate"); rate && rate->is_number())
        if (const auto factor = vando::Decimal::parse(QString::fromStdString(rate->dump()), 6))
            target = amount->withDecimals(trsDecimals(targetCurrency)).times(*factor).value_or(target);
    Json doc = trsClientKeys(c.body);
    doc["transfer_date"] = date.toStdString();
    doc["currency"] = currency.toStdString();
    doc["amount"] = amount->toJson();
    doc["source_account_name"] = from->value("account_name", Json(""));
    doc["target_account_name"] = to->value("account_name", Json(""));
    doc["status"] = "posted";
    doc = trsInsert(c, kTrsTransfers, "btr-", doc);
    const QString reference = jsonText(doc, "reference").isEmpty() ? jsonText(doc, "id") : jsonText(doc, "reference");
    const Json what{{"date", date.toStdString()}, {"reference", reference.toStdString()}, {"source_type", "bank_transfer"}, {"source_id", doc["id"]}};
    Json out = what;
    out["description"] = "Transfer to " + jsonText(*to, "account_name").toStdString();
    trsBankMove(c, *from, -*amount, out);
    Json in = what;
    in["description"] = "Transfer from " + jsonText(*from, "account_name").toStdString();
    trsBankMove(c, *to, target, in);
    doc["journal_entry_id"] = trsPostEntry(c, *from, *to, *amount, date, reference).toStdString();
    trsReplace(c, kTrsTransfers, doc);
    return {201, Json{{"data", doc}, {"message", "Transfer posted"}}};
}

SandboxReply trsVoidTransfer(HandlerContext &c)
{
    auto doc = trsRecord(c, kTrsTransfers);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Transfer not found"));
    if (jsonText(*doc, "status") != QLatin1String("posted"))
        return SandboxReply::error(409, QStringLiteral("Only a posted transfer can be voided"));
    const QString id = jsonText(*doc, "id");
    // Contra transactions: every movement of the transfer again with the opposite sign.
    for (const Json &move : c.store.recordsWhere(c.tenantId(), kTrsModule, kTrsBankTransactions, QStringLiteral("$.source_id"), id)) {
        auto account = c.store.record(c.tenantId(), kTrsModule, kTrsBankAccounts, jsonText(move, "bank_account_id"));
        if (!account || jsonText(move, "source_type") != QLatin1String("bank_transfer"))
            continue;
        const int decimals = trsDecimals(jsonText(*account, "currency"));
        trsBankMove(c, *account, -trsAmount(move, "amount", decimals),
                    Json{{"date", trsToday(c)}, {"reference", move.value("reference", Json(""))}, {"description", "Void of " + jsonText(move, "description").toStdString()},
                         {"source_type", "bank_transfer_void"}, {"source_id", id.toStdString()}});
    }
    if (const QString entry = jsonText(*doc, "journal_entry_id"); !entry.isEmpty() && c.session && c.replay)
        c.replay("POST", QStringLiteral("accounting/journal-entries/") + entry + QStringLiteral("/void"), Json{{"reason", "Bank transfer voided"}},
                 c.session->user.id);
    (*doc)["status"] = "voided";
    trsReplace(c, kTrsTransfers, *doc);
    return {200, Json{{"data", *doc}, {"message", "Transfer voided"}}};
}

// ---- intercompany -------------------------------------------------------------------------------

SandboxHandler trsWriteCounterparty(bool update)
{
    return [update](HandlerContext &c) -> SandboxReply {
        for (const char *key : {"code", "name", "currency"})
            if (jsonText(c.body, key).trimmed().isEmpty())
                return SandboxReply::error(422, QString::fromLatin1(key) + QStringLiteral(" is required"));
        if (!update)
            return {201, Json{{"data", trsInsert(c, kTrsCounterparties, "icp-", trsClientKeys(c.body))}}};
        const auto existing = trsRecord(c, kTrsCounterparties);
        if (!existing)
            return SandboxReply::error(404, QStringLiteral("Counterparty not found"));
        Json doc = trsClientKeys(c.body);
        doc["id"] = (*existing)["id"];
        doc["created_at"] = existing->value("created_at", Json(""));
        trsReplace(c, kTrsCounterparties, doc);
        return {200, Json{{"data", doc}}};
    };
}

SandboxReply trsCreateIcTransaction(HandlerContext &c)
{
    const auto counterparty = c.store.record(c.tenantId(), kTrsModule, kTrsCounterparties, jsonText(c.body, "counterparty_id"));
    if (!counterparty)
        return SandboxReply::error(422, QStringLiteral("Choose an existing counterparty"));
    const QString direction = jsonText(c.body, "direction");
    if (direction != QLatin1String("receivable") && direction != QLatin1String("payable"))
        return SandboxReply::error(422, QStringLiteral("direction must be receivable or payable"));
    const QString currency = jsonText(c.body, "currency").trimmed().toUpper();
    const auto amount = vando::Money::fromJson(vando::json::find(c.body, "amount"), trsDecimals(currency));
    if (!amount || !amount->isPositive() || currency.isEmpty())
        return SandboxReply::error(422, QStringLiteral("amount and currency are required"));
    Json doc = trsClientKeys(c.body);
    doc["currency"] = currency.toStdString();
    doc["amount"] = amount->toJson();
    doc["counterparty_name"] = (*counterparty)["name"];
    doc["status"] = "open";
    return {201, Json{{"data", trsInsert(c, kTrsIcTransactions, "ict-", doc)}}};
}

// A run's lines: per counterparty, the open transactions of the period in the run's currency.
SandboxReply trsCreateNettingRun(HandlerContext &c)
{
    for (const char *key : {"run_date", "period_start", "period_end", "currency"})
        if (jsonText(c.body, key).trimmed().isEmpty())
            return SandboxReply::error(422, QString::fromLatin1(key) + QStringLiteral(" is required"));
    const QString currency = jsonText(c.body, "currency").trimmed().toUpper();
    const int decimals = trsDecimals(currency);
    const QString start = jsonText(c.body, "period_start").left(10);
    const QString end = jsonText(c.body, "period_end").left(10);
    Json lines = Json::array();
    vando::Money receivable(decimals), payable(decimals), net(decimals);
    for (const Json &party : c.store.records(c.tenantId(), kTrsModule, kTrsCounterparties)) {
        vando::Money in(decimals), out(decimals);
        for (const Json &t : c.store.recordsWhere(c.tenantId(), kTrsModule, kTrsIcTransactions, QStringLiteral("$.counterparty_id"), jsonText(party, "id"))) {
            const QString date = jsonText(t, "txn_date").left(10);
            if (jsonText(t, "currency") != currency || jsonText(t, "status") != QLatin1String("open") || date < start || date > end)
                continue;
            (jsonText(t, "direction") == QLatin1String("receivable") ? in : out) += trsAmount(t, "amount", decimals);
        }
        if (in.isZero() && out.isZero())
            continue;
        const vando::Money difference = in - out;
        lines.push_back(Json{{"counterparty_id", party["id"]}, {"counterparty_name", party.value("name", Json(""))},
                             {"counterparty_code", party.value("code", Json(""))}, {"gross_receivable", in.toJson()}, {"gross_payable", out.toJson()},
                             {"settle_direction", difference.isNegative() ? "pay" : "receive"},
                             {"net_amount", (difference.isNegative() ? -difference : difference).toJson()}});
        receivable += in;
        payable += out;
        net += difference.isNegative() ? -difference : difference;
    }
    Json doc = trsClientKeys(c.body);
    doc["currency"] = currency.toStdString();
    doc["status"] = "draft";
    doc["total_gross_receivable"] = receivable.toJson();
    doc["total_gross_payable"] = payable.toJson();
    doc["total_net_settlement"] = net.toJson();
    doc["lines"] = lines;
    return {201, Json{{"data", trsInsert(c, kTrsNettingRuns, "icn-", doc)}}};
}

// Executing settles the run once: a retry with the same key gets the executed run again.
SandboxReply trsExecuteRun(HandlerContext &c)
{
    auto run = trsRecord(c, kTrsNettingRuns);
    if (!run)
        return SandboxReply::error(404, QStringLiteral("Run not found"));
    const QString key = jsonText(c.body, "idempotency_key");
    const QString status = jsonText(*run, "status");
    if (status == QLatin1String("executed") && !key.isEmpty() && jsonText(*run, "execution_key") == key)
        return {200, Json{{"data", *run}}};
    if (status != QLatin1String("draft") && status != QLatin1String("pending"))
        return SandboxReply::error(409, QStringLiteral("Only a draft or pending run can be executed"));
    (*run)["status"] = "executed";
    (*run)["execution_key"] = key.toStdString();
    (*run)["executed_at"] = trsTime(c);
    trsReplace(c, kTrsNettingRuns, *run);
    return {200, Json{{"data", *run}, {"message", "Run executed"}}};
}

SandboxReply trsCancelRun(HandlerContext &c)
{
    auto run = trsRecord(c, kTrsNettingRuns);
    if (!run)
        return SandboxReply::error(404, QStringLiteral("Run not found"));
    const QString status = jsonText(*run, "status");
    if (status == QLatin1String("executed") || status == QLatin1String("cancelled"))
        return SandboxReply::error(409, QStringLiteral("The run is already ") + status);
    (*run)["status"] = "cancelled";
    trsReplace(c, kTrsNettingRuns, *run);
    return {200, Json{{"data", *run}}};
}

SandboxHandler trsListHandler(QString resource)
{
    return [resource](HandlerContext &c) { return trsList(c, resource); };
}

} // namespace

void seedAccountingTreasury(SandboxStore &store, const QDateTime &now)
{
    const std::string stamp = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const QDate today = now.toUTC().date();
    const auto day = [&](int offset) { return today.addDays(offset).toString(Qt::ISODate).toStdString(); };
    const auto put = [&](const QString &resource, const char *id, Json doc) {
        doc["id"] = id;
        doc["created_at"] = stamp;
        doc["updated_at"] = stamp;
        store.insertRecord(kTrsTenant, kTrsModule, resource, QString::fromLatin1(id), doc);
    };
    put(kTrsTemplates, "rft-1001", Json{{"name", "Office rent"}, {"direction", "outflow"}, {"day_of_month", 1}, {"amount", 45000}, {"currency", "KES"},
                                        {"description", "Westlands shop"}, {"is_active", true}});
    put(kTrsTemplates, "rft-1002", Json{{"name", "Retainer from Coastline"}, {"direction", "inflow"}, {"day_of_month", 15}, {"amount", 60000},
                                        {"currency", "KES"}, {"description", "Monthly service retainer"}, {"is_active", true}});
    put(kTrsTemplates, "rft-1003", Json{{"name", "Old van lease"}, {"direction", "outflow"}, {"day_of_month", 28}, {"amount", 18000}, {"currency", "KES"},
                                        {"description", "Ended in June"}, {"is_active", false}});
    put(kTrsForecasts, "cf-1001", Json{{"as_of_date", day(-7)}, {"currency", "KES"}, {"horizon_days", 90}, {"opening_cash", 530000},
                                       {"total_inflow", 60000}, {"total_outflow", 57500}, {"closing_cash", 532500}, {"status", "draft"}});
    put(kTrsLines, "cfl-1001", Json{{"snapshot_id", "cf-1001"}, {"bucket_date", day(1)}, {"direction", "outflow"}, {"counterparty", "Landlord"},
                                    {"amount", 45000}, {"currency", "KES"}, {"description", "Office rent"}, {"source_type", "recurring_template"}});
    put(kTrsLines, "cfl-1002", Json{{"snapshot_id", "cf-1001"}, {"bucket_date", day(8)}, {"direction", "inflow"}, {"counterparty", "Coastline Supermarkets"},
                                    {"amount", 60000}, {"currency", "KES"}, {"description", "Retainer from Coastline"}, {"source_type", "recurring_template"}});
    put(kTrsLines, "cfl-1003", Json{{"snapshot_id", "cf-1001"}, {"bucket_date", day(12)}, {"direction", "outflow"}, {"counterparty", "Kenya Power"},
                                    {"amount", 12500}, {"currency", "KES"}, {"description", "Electricity bill"}, {"source_type", "vendor_bill"}});
    put(kTrsSnapshots, "lqs-1001",
        Json{{"as_of_date", day(-1)}, {"reporting_currency", "KES"}, {"total_cash", 530000}, {"total_available", 530000}, {"total_pending", 0},
             {"account_count", 2},
             {"lines", Json::array({Json{{"account_name", "Main Operating Account"}, {"balance", 230000}, {"currency", "KES"}, {"fx_rate", 1}, {"balance_reporting", 230000}},
                                    Json{{"account_name", "Equity Bank Operations"}, {"balance", 300000}, {"currency", "KES"}, {"fx_rate", 1}, {"balance_reporting", 300000}}})}});
    put(kTrsTransfers, "btr-1001",
        Json{{"transfer_date", day(-3)}, {"source_bank_account_id", "ba-1001"}, {"source_account_name", "Main Operating Account"},
             {"target_bank_account_id", "ba-1002"}, {"target_account_name", "M-Pesa Till"}, {"amount", 15000}, {"currency", "KES"},
             {"fx_rate", nullptr}, {"target_amount", nullptr}, {"reference", "TRF-0001"}, {"notes", "Float for the till"}, {"status", "posted"}});
    put(kTrsCounterparties, "icp-1001", Json{{"code", "ACME-UG"}, {"name", "Acme Uganda Ltd"}, {"currency", "KES"}, {"related_tenant_id", ""},
                                             {"is_active", "active"}, {"notes", "Kampala subsidiary"}});
    put(kTrsCounterparties, "icp-1002", Json{{"code", "ACME-TZ"}, {"name", "Acme Tanzania Ltd"}, {"currency", "KES"}, {"related_tenant_id", ""},
                                             {"is_active", "active"}, {"notes", ""}});
    put(kTrsIcTransactions, "ict-1001", Json{{"counterparty_id", "icp-1001"}, {"counterparty_name", "Acme Uganda Ltd"}, {"txn_date", day(-20)},
                                             {"direction", "receivable"}, {"amount", 80000}, {"currency", "KES"}, {"reference", "IC-101"},
                                             {"description", "Shared IT costs"}, {"status", "open"}});
    put(kTrsIcTransactions, "ict-1002", Json{{"counterparty_id", "icp-1001"}, {"counterparty_name", "Acme Uganda Ltd"}, {"txn_date", day(-12)},
                                             {"direction", "payable"}, {"amount", 35000}, {"currency", "KES"}, {"reference", "IC-102"},
                                             {"description", "Stock taken over"}, {"status", "open"}});
    put(kTrsNettingRuns, "icn-1001",
        Json{{"run_date", day(-2)}, {"period_start", day(-30)}, {"period_end", day(-2)}, {"currency", "KES"}, {"notes", "Month-end netting"},
             {"status", "draft"}, {"total_gross_receivable", 80000}, {"total_gross_payable", 35000}, {"total_net_settlement", 45000},
             {"lines", Json::array({Json{{"counterparty_id", "icp-1001"}, {"counterparty_name", "Acme Uganda Ltd"}, {"counterparty_code", "ACME-UG"},
                                         {"gross_receivable", 80000}, {"gross_payable", 35000}, {"settle_direction", "receive"}, {"net_amount", 45000}}})}});
}

void registerAccountingTreasuryHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    // The fixed paths come before the ones with an id in the same place.
    const Row rows[] = {
        {"POST", "accounting/treasury/cash-forecast/refresh", trsRefreshForecast},
        {"POST", "accounting/treasury/cash-forecast/lines", trsAddLine},
        {"GET", "accounting/treasury/cash-forecast/recurring-templates", trsListTemplates},
        {"POST", "accounting/treasury/cash-forecast/recurring-templates", trsCreateTemplate},
        {"DELETE", "accounting/treasury/cash-forecast/recurring-templates/:id", trsDisableTemplate},
        {"GET", "accounting/treasury/cash-forecast", trsListHandler(kTrsForecasts)},
        {"GET", "accounting/treasury/cash-forecast/:id", trsGetForecast},
        {"DELETE", "accounting/treasury/cash-forecast/:id", trsDeleteHandler(kTrsForecasts)},
        {"POST", "accounting/treasury/cash-forecast/:id/lock", trsLockHandler(true)},
        {"POST", "accounting/treasury/cash-forecast/:id/unlock", trsLockHandler(false)},
        {"GET", "accounting/treasury/liquidity", trsGetPosition},
        {"POST", "accounting/treasury/liquidity/snapshot", trsTakeSnapshot},
        {"GET", "accounting/treasury/liquidity/snapshots", trsListHandler(kTrsSnapshots)},
        {"GET", "accounting/treasury/liquidity/snapshots/:id", trsGetHandler(kTrsSnapshots, "Snapshot")},
        {"DELETE", "accounting/treasury/liquidity/snapshots/:id", trsDeleteHandler(kTrsSnapshots)},
        {"GET", "accounting/treasury/bank-transfers", trsListHandler(kTrsTransfers)},
        {"POST", "accounting/treasury/bank-transfers", trsCreateTransfer},
        {"GET", "accounting/treasury/bank-transfers/:id", trsGetHandler(kTrsTransfers, "Transfer")},
        {"DELETE", "accounting/treasury/bank-transfers/:id", trsDeleteHandler(kTrsTransfers)},
        {"POST", "accounting/treasury/bank-transfers/:id/void", trsVoidTransfer},
        {"GET", "accounting/treasury/ic-counterparties", trsListHandler(kTrsCounterparties)},
        {"POST", "accounting/treasury/ic-counterparties", trsWriteCounterparty(false)},
        {"GET", "accounting/treasury/ic-counterparties/:id", trsGetHandler(kTrsCounterparties, "Counterparty")},
        {"PUT", "accounting/treasury/ic-counterparties/:id", trsWriteCounterparty(true)},
        {"DELETE", "accounting/treasury/ic-counterparties/:id", trsDeleteHandler(kTrsCounterparties)},
        {"GET", "accounting/treasury/ic-transactions", trsListHandler(kTrsIcTransactions)},
        {"POST", "accounting/treasury/ic-transactions", trsCreateIcTransaction},
        {"GET", "accounting/treasury/ic-transactions/:id", trsGetHandler(kTrsIcTransactions, "Transaction")},
        {"DELETE", "accounting/treasury/ic-transactions/:id", trsDeleteHandler(kTrsIcTransactions)},
        {"GET", "accounting/treasury/ic-netting-runs", trsListHandler(kTrsNettingRuns)},
        {"POST", "accounting/treasury/ic-netting-runs", trsCreateNettingRun},
        {"GET", "accounting/treasury/ic-netting-runs/:id", trsGetHandler(kTrsNettingRuns, "Run")},
        {"DELETE", "accounting/treasury/ic-netting-runs/:id", trsDeleteHandler(kTrsNettingRuns)},
        {"POST", "accounting/treasury/ic-netting-runs/:id/execute", trsExecuteRun},
        {"POST", "accounting/treasury/ic-netting-runs/:id/cancel", trsCancelRun},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
