#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vando::sandbox {

namespace accounting_report_detail {
SandboxReply trialBalance(HandlerContext &c);
} // namespace accounting_report_detail

namespace accounting_fx_detail {

const QString kFxModule = QStringLiteral("accounting");
const QString kFxResource = QStringLiteral("fx-settings");
const QString kFxId = QStringLiteral("settings");

// Until a workspace saves its own, its books are kept in the currency of its profile.
Json fxSettings(HandlerContext &c)
{
    if (const auto saved = c.store.record(c.tenantId(), kFxModule, kFxResource, kFxId))
        return *saved;
    std::string currency = "USD";
    if (const auto tenant = c.store.tenant(c.tenantId()))
        currency = tenant->profile.value("currency", currency);
    return Json{{"id", kFxId.toStdString()}, {"functional_currency", currency}, {"reporting_currency", currency},
                {"rate_source", "manual"}, {"auto_revaluation", false}};
}

SandboxReply getFxSettings(HandlerContext &c)
{
    return {200, Json{{"data", fxSettings(c)}}};
}

SandboxReply putFxSettings(HandlerContext &c)
{
    static const QRegularExpression code(QStringLiteral("^[A-Z]{3}$"));
    Json settings = fxSettings(c);
    for (const char *key : {"functional_currency", "reporting_currency"}) {
        if (!c.body.contains(key))
            continue;
        const QString value = jsonText(c.body, key).trimmed().toUpper();
        if (!code.match(value).hasMatch())
            return SandboxReply::error(422, QStringLiteral("%1 must be a three-letter currency code").arg(QLatin1String(key)));
        settings[key] = value.toStdString();
    }
    if (c.body.contains("rate_source"))
        settings["rate_source"] = jsonText(c.body, "rate_source").toStdString();
    if (c.body.contains("auto_revaluation") && c.body["auto_revaluation"].is_boolean())
        settings["auto_revaluation"] = c.body["auto_revaluation"];
    settings["updated_at"] = c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    if (!c.store.replaceRecord(c.tenantId(), kFxModule, kFxResource, kFxId, settings))
        c.store.insertRecord(c.tenantId(), kFxModule, kFxResource, kFxId, settings);
    return {200, Json{{"data", settings}}};
}


// ---- rates ----

const QString kFxRates = QStringLiteral("fx-rates");
const QString kFxOverrides = QStringLiteral("fx-overrides");
const QString kFxRevaluations = QStringLiteral("fx-revaluations");
const QString kFxRestatements = QStringLiteral("fx-restatements");

// What a refresh from each source brings: units of the quote currency for one unit of the base.
struct FxFeedRate {
    const char *base;
    const char *quote;
    double rate;
};
const FxFeedRate kFxEcbFeed[] = {
    {"EUR", "USD", 1.0842}, {"EUR", "GBP", 0.8561}, {"EUR", "JPY", 162.35}, {"EUR", "CHF", 0.9612}, {"EUR", "CAD", 1.4718},
    {"EUR", "AUD", 1.6533}, {"EUR", "CNY", 7.8412},  {"EUR", "INR", 90.214},  {"EUR", "ZAR", 19.874}, {"EUR", "KES", 140.05},
};
const FxFeedRate kFxOxrFeed[] = {
    {"USD", "KES", 129.15}, {"USD", "UGX", 3712.4}, {"USD", "TZS", 2541.0}, {"USD", "RWF", 1295.5}, {"USD", "NGN", 1532.8},
    {"USD", "AED", 3.6725},  {"USD", "EUR", 0.9223}, {"USD", "GBP", 0.7897}, {"USD", "ZAR", 18.331}, {"USD", "JPY", 149.72},
};

bool fxIsCode(const QString &code)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{3}$"));
    return shape.match(code).hasMatch();
}

bool fxIsDate(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate).isValid() && text.size() == 10;
}

double fxNumber(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key))
        return 0;
    const Json &value = object[key];
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).toDouble();
    return 0;
}

double fxRound(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

QString fxRateId(const QString &base, const QString &quote, const QString &asOf)
{
    return base + QLatin1Char('-') + quote + QLatin1Char('-') + asOf;
}

void fxUpsertRate(HandlerContext &c, const QString &base, const QString &quote, double rate, const QString &asOf, const QString &source,
                  const QString &ref)
{
    const QString id = fxRateId(base, quote, asOf);
    const Json doc{{"id", id.toStdString()},       {"base_code", base.toStdString()}, {"quote_code", quote.toStdString()},
                   {"rate", rate},                 {"as_of", asOf.toStdString()},     {"source", source.toStdString()},
                   {"provider_ref", ref.toStdString()}, {"updated_at", c.now.toUTC().toString(Qt::ISODate).toStdString()}};
    if (!c.store.replaceRecord(c.tenantId(), kFxModule, kFxRates, id, doc))
        c.store.insertRecord(c.tenantId(), kFxModule, kFxRates, id, doc);
}

// The newest rate of each pair on or before the date (every date when it is empty).
QList<Json> fxLatestRates(HandlerContext &c, const QString &asOf)
{
    QList<Json> rows = c.store.records(c.tenantId(), kFxModule, kFxRates);
    std::stable_sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) { return jsonText(a, "as_of") > jsonText(b, "as_of"); });
    if (asOf.isEmpty())
        return rows;
    QList<Json> latest;
    QStringList pairs;
    for (const Json &row : rows) {
        if (jsonText(row, "as_of") > asOf)
            continue;
        const QString pair = jsonText(row, "base_code") + QLatin1Char('/') + jsonText(row, "quote_code");
        if (pairs.contains(pair))
            continue;
        pairs << pair;
        latest << row;
    }
    return latest;
}

// Units of `to` for one `from` on the date: the pair as stored, else its inverse; absent without one.
std::optional<double> fxRateBetween(HandlerContext &c, const QString &from, const QString &to, const QString &asOf)
{
    if (from == to)
        return 1.0;
    for (const Json &row : fxLatestRates(c, asOf)) {
        const double rate = fxNumber(row, "rate");
        if (rate <= 0)
            continue;
        if (jsonText(row, "base_code") == from && jsonText(row, "quote_code") == to)
            return rate;
        if (jsonText(row, "base_code") == to && jsonText(row, "quote_code") == from)
            return 1.0 / rate;
    }
    return std::nullopt;
}

SandboxReply listFxRates(HandlerContext &c)
{
    const QString base = c.query().queryItemValue(QStringLiteral("base")).trimmed().toUpper();
    const QString quote = c.query().queryItemValue(QStringLiteral("quote")).trimmed().toUpper();
    const QString asOf = c.query().queryItemValue(QStringLiteral("as_of")).trimmed();
    Json rows = Json::array();
    for (const Json &row : fxLatestRates(c, asOf)) {
        if (!base.isEmpty() && jsonText(row, "base_code") != base)
            continue;
        if (!quote.isEmpty() && jsonText(row, "quote_code") != quote)
            continue;
        rows.push_back(row);
    }
    return {200, Json{{"data", rows}}};
}

SandboxReply addFxRate(HandlerContext &c)
{
    const QString base = jsonText(c.body, "base_code").trimmed().toUpper();
    const QString quote = jsonText(c.body, "quote_code").trimmed().toUpper();
    const QString asOf = jsonText(c.body, "as_of").trimmed();
    const double rate = fxNumber(c.body, "rate");
    if (!fxIsCode(base) || !fxIsCode(quote))
        return SandboxReply::error(422, QStringLiteral("base_code and quote_code must be three-letter currency codes"));
    if (base == quote)
        return SandboxReply::error(422, QStringLiteral("base_code and quote_code must differ"));
    if (!(rate > 0))
        return SandboxReply::error(422, QStringLiteral("rate must be greater than zero"));
    if (!fxIsDate(asOf))
        return SandboxReply::error(422, QStringLiteral("as_of must be a date (YYYY-MM-DD)"));
    fxUpsertRate(c, base, quote, rate, asOf, QStringLiteral("manual"), jsonText(c.body, "provider_ref").trimmed());
    return {201, Json{{"data", *c.store.record(c.tenantId(), kFxModule, kFxRates, fxRateId(base, quote, asOf))}}};
}

SandboxReply refreshFxRates(HandlerContext &c)
{
    const QString source = c.query().queryItemValue(QStringLiteral("source"));
    const bool ecb = source == QLatin1String("ecb");
    if (!ecb && source != QLatin1String("openexchangerates"))
        return SandboxReply::error(422, QStringLiteral("source must be ecb or openexchangerates"));
    const QString today = c.now.toUTC().date().toString(Qt::ISODate);
    int upserted = 0;
    const auto upsert = [&](const FxFeedRate &feed) {
        fxUpsertRate(c, QString::fromLatin1(feed.base), QString::fromLatin1(feed.quote), feed.rate, today, source, QString());
        ++upserted;
    };
    if (ecb)
        std::for_each(std::begin(kFxEcbFeed), std::end(kFxEcbFeed), upsert);
    else
        std::for_each(std::begin(kFxOxrFeed), std::end(kFxOxrFeed), upsert);
    return {200, Json{{"data", {{"source", source.toStdString()}, {"as_of", today.toStdString()}, {"rows_upserted", upserted}}}}};
}

// ---- overrides ----

SandboxReply listFxOverrides(HandlerContext &c)
{
    Json rows = Json::array();
    for (const Json &row : c.store.records(c.tenantId(), kFxModule, kFxOverrides))
        rows.push_back(row);
    return {200, Json{{"data", rows}}};
}

SandboxReply putFxOverride(HandlerContext &c)
{
    const QString base = jsonText(c.body, "base_code").trimmed().toUpper();
    const QString quote = jsonText(c.body, "quote_code").trimmed().toUpper();
    if (!fxIsCode(base) || !fxIsCode(quote))
        return SandboxReply::error(422, QStringLiteral("base_code and quote_code must be three-letter currency codes"));
    if (base == quote)
        return SandboxReply::error(422, QStringLiteral("base_code and quote_code must differ"));
    const Json *markup = c.body.is_object() && c.body.contains("markup_bps") ? &c.body["markup_bps"] : nullptr;
    if (markup && !markup->is_null() && !markup->is_number_integer())
        return SandboxReply::error(422, QStringLiteral("markup_bps must be a whole number"));
    Json fixed = c.body.is_object() && c.body.contains("fixed_rate") ? c.body["fixed_rate"] : Json();
    if (!fixed.is_null() && (!fixed.is_number() || !(fixed.get<double>() > 0)))
        return SandboxReply::error(422, QStringLiteral("fixed_rate must be a positive number or null"));
    const QString id = base + QLatin1Char('-') + quote;
    const Json doc{{"id", id.toStdString()},
                   {"base_code", base.toStdString()},
                   {"quote_code", quote.toStdString()},
                   {"markup_bps", markup && !markup->is_null() ? markup->get<qint64>() : 0},
                   {"fixed_rate", fixed},
                   {"updated_at", c.now.toUTC().toString(Qt::ISODate).toStdString()}};
    if (!c.store.replaceRecord(c.tenantId(), kFxModule, kFxOverrides, id, doc))
        c.store.insertRecord(c.tenantId(), kFxModule, kFxOverrides, id, doc);
    return {200, Json{{"data", doc}}};
}

SandboxReply deleteFxOverride(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("base")).toUpper() + QLatin1Char('-') + c.param(QStringLiteral("quote")).toUpper();
    const auto existing = c.store.record(c.tenantId(), kFxModule, kFxOverrides, id);
    if (!existing)
        return SandboxReply::error(404, QStringLiteral("No override for this pair"));
    c.store.softDeleteRecord(c.tenantId(), kFxModule, kFxOverrides, id, *existing, c.now.toUTC().toString(Qt::ISODate));
    return {200, Json{{"message", "Override removed"}}};
}

// ---- revaluation ----

// The open foreign-currency receivables and payables: (side, currency, open amount).
struct FxOpenItem {
    QString side;
    QString currency;
    double open = 0;
    double bookedRate = 0;
};

QList<FxOpenItem> fxOpenItems(HandlerContext &c, const QString &functional, const QString &asOf)
{
    struct Source {
        const char *side;
        const char *resource;
    };
    QMap<QString, FxOpenItem> byKey;
    for (const Source source : {Source{"AR", "invoices"}, Source{"AP", "vendor-bills"}}) {
        for (const Json &doc : c.store.records(c.tenantId(), kFxModule, QString::fromLatin1(source.resource))) {
            const QString currency = jsonText(doc, "currency").toUpper();
            const QString status = jsonText(doc, "status").toLower();
            const double due = fxNumber(doc, "amount_due");
            if (currency.isEmpty() || currency == functional || due <= 0 || status == QLatin1String("draft") || status == QLatin1String("void")
                || status == QLatin1String("cancelled"))
                continue;
            FxOpenItem &item = byKey[QString::fromLatin1(source.side) + currency];
            item.side = QString::fromLatin1(source.side);
            item.currency = currency;
            const double booked = fxNumber(doc, "exchange_rate");
            const double rate = booked > 0 ? booked : fxRateBetween(c, currency, functional, asOf).value_or(0) * 0.98;
            item.bookedRate = item.open + due > 0 ? (item.bookedRate * item.open + rate * due) / (item.open + due) : rate;
            item.open += due;
        }
    }
    return byKey.values();
}

SandboxReply revalueUnrealized(HandlerContext &c)
{
    const QString asOf = jsonText(c.body, "as_of").trimmed();
    if (!fxIsDate(asOf))
        return SandboxReply::error(422, QStringLiteral("as_of must be a date (YYYY-MM-DD)"));
    const QString functional = QString::fromStdString(fxSettings(c).value("functional_currency", std::string("USD")));
    Json lines = Json::array();
    Json entries = Json::array();
    int n = 0;
    for (const FxOpenItem &item : fxOpenItems(c, functional, asOf)) {
        Json line{{"side", item.side.toStdString()}, {"currency", item.currency.toStdString()}, {"open_amount", fxRound(item.open, 2)},
                  {"avg_booked_rate", fxRound(item.bookedRate, 6)}};
        const std::optional<double> current = fxRateBetween(c, item.currency, functional, asOf);
        if (!current) {
            line["current_rate"] = 0;
            line["delta_functional"] = 0;
            line["journal_entry_id"] = "";
            line["skipped_reason"] = QStringLiteral("No %1/%2 rate on or before %3").arg(item.currency, functional, asOf).toStdString();
        } else {
            const double sign = item.side == QLatin1String("AR") ? 1 : -1;
            const double delta = fxRound(sign * item.open * (*current - item.bookedRate), 2);
            line["current_rate"] = fxRound(*current, 6);
            line["delta_functional"] = delta;
            if (delta == 0) {
                line["journal_entry_id"] = "";
                line["skipped_reason"] = "No change";
            } else {
                const QString je = QStringLiteral("je-fxr-%1-%2").arg(asOf).arg(++n);
                line["journal_entry_id"] = je.toStdString();
                entries.push_back(je.toStdString());
            }
        }
        lines.push_back(line);
    }
    // A run for a date replaces the earlier run for it: running again is harmless.
    const Json run{{"id", asOf.toStdString()}, {"as_of", asOf.toStdString()}, {"journal_entry_ids", entries}, {"reversed", false}};
    if (!c.store.replaceRecord(c.tenantId(), kFxModule, kFxRevaluations, asOf, run))
        c.store.insertRecord(c.tenantId(), kFxModule, kFxRevaluations, asOf, run);
    return {200, Json{{"data",
                       {{"tenant_id", c.tenantId().toStdString()}, {"functional_currency", functional.toStdString()}, {"as_of", asOf.toStdString()},
                        {"lines", lines}}}}};
}

SandboxReply reverseUnrealized(HandlerContext &c)
{
    const QString prev = jsonText(c.body, "prev_as_of").trimmed();
    if (!fxIsDate(prev))
        return SandboxReply::error(422, QStringLiteral("prev_as_of must be a date (YYYY-MM-DD)"));
    const QString reversal = jsonText(c.body, "reversal_date").trimmed();
    if (!reversal.isEmpty() && !fxIsDate(reversal))
        return SandboxReply::error(422, QStringLiteral("reversal_date must be a date (YYYY-MM-DD)"));
    Json ids = Json::array();
    if (auto run = c.store.record(c.tenantId(), kFxModule, kFxRevaluations, prev)) {
        ids = (*run).value("journal_entry_ids", Json::array());
        (*run)["reversed"] = true;
        (*run)["reversal_date"] = (reversal.isEmpty() ? QDate::fromString(prev, Qt::ISODate).addDays(1).toString(Qt::ISODate) : reversal).toStdString();
        c.store.replaceRecord(c.tenantId(), kFxModule, kFxRevaluations, prev, *run);
    }
    return {200, Json{{"data", {{"prev_as_of", prev.toStdString()}, {"reversed_journal_entry_ids", ids}}}}};
}

// ---- restatement ----

struct FxRestatement {
    QString oldCode;
    QString newCode;
    QString asOf;
    double spot = 0;
    Json accounts = Json::array();
    double totalOld = 0;
    double totalNew = 0;
    double cta = 0;
};

std::optional<SandboxReply> fxRestate(HandlerContext &c, FxRestatement &out)
{
    out.newCode = jsonText(c.body, "new_functional").trimmed().toUpper();
    out.asOf = jsonText(c.body, "as_of").trimmed();
    out.oldCode = jsonText(c.body, "old_functional").trimmed().toUpper();
    if (out.oldCode.isEmpty())
        out.oldCode = QString::fromStdString(fxSettings(c).value("functional_currency", std::string("USD")));
    if (!fxIsCode(out.newCode))
        return SandboxReply::error(422, QStringLiteral("new_functional must be a three-letter currency code"));
    if (!fxIsDate(out.asOf))
        return SandboxReply::error(422, QStringLiteral("as_of must be a date (YYYY-MM-DD)"));
    if (out.oldCode == out.newCode)
        return SandboxReply::error(422, QStringLiteral("The new functional currency is already %1").arg(out.oldCode));
    const std::optional<double> spot = fxRateBetween(c, out.oldCode, out.newCode, out.asOf);
    if (!spot)
        return SandboxReply::error(422, QStringLiteral("No %1/%2 rate on or before %3").arg(out.oldCode, out.newCode, out.asOf));
    out.spot = *spot;
    const SandboxReply trial = accounting_report_detail::trialBalance(c);
    for (const Json &row : trial.body.value("data", Json::array())) {
        const double balance = fxNumber(row, "balance");
        if (std::abs(balance) < 0.005)
            continue;
        const double translated = fxRound(balance * out.spot, 2);
        out.accounts.push_back(Json{{"account_code", row.value("code", "")}, {"account_name", row.value("name", "")},
                                    {"account_type", row.value("type", "")}, {"balance_old_ccy", fxRound(balance, 2)},
                                    {"balance_new_ccy", translated}});
        out.totalOld += balance;
        out.totalNew += translated;
    }
    out.totalOld = fxRound(out.totalOld, 2);
    out.totalNew = fxRound(out.totalNew, 2);
    out.cta = fxRound(out.totalOld * out.spot - out.totalNew, 2);
    return std::nullopt;
}

SandboxReply previewRestatement(HandlerContext &c)
{
    FxRestatement r;
    if (auto refused = fxRestate(c, r))
        return *refused;
    return {200, Json{{"data",
                       {{"old_functional", r.oldCode.toStdString()},
                        {"new_functional", r.newCode.toStdString()},
                        {"spot_rate", fxRound(r.spot, 6)},
                        {"rate_source", "fx_rates"},
                        {"effective_date", r.asOf.toStdString()},
                        {"accounts", r.accounts},
                        {"total_old_ccy", r.totalOld},
                        {"total_new_ccy", r.totalNew},
                        {"cta_adjustment", r.cta}}}}};
}

SandboxReply commitRestatement(HandlerContext &c)
{
    FxRestatement r;
    if (auto refused = fxRestate(c, r))
        return *refused;
    Json settings = fxSettings(c);
    settings["functional_currency"] = r.newCode.toStdString();
    settings["updated_at"] = c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    if (!c.store.replaceRecord(c.tenantId(), kFxModule, kFxResource, kFxId, settings))
        c.store.insertRecord(c.tenantId(), kFxModule, kFxResource, kFxId, settings);
    const QString id = QStringLiteral("rst-%1-%2").arg(r.asOf, r.newCode);
    const Json result{{"id", id.toStdString()},
                      {"tenant_id", c.tenantId().toStdString()},
                      {"effective_date", r.asOf.toStdString()},
                      {"old_functional", r.oldCode.toStdString()},
                      {"new_functional", r.newCode.toStdString()},
                      {"spot_rate", fxRound(r.spot, 6)},
                      {"cta_adjustment", r.cta},
                      {"accounts", r.accounts}};
    if (!c.store.replaceRecord(c.tenantId(), kFxModule, kFxRestatements, id, result))
        c.store.insertRecord(c.tenantId(), kFxModule, kFxRestatements, id, result);
    return {200, Json{{"data", result}}};
}

} // namespace accounting_fx_detail

void seedAccountingFx(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const QDate today = now.toUTC().date();
    const struct {
        const char *base;
        const char *quote;
        double rate;
        int daysAgo;
        const char *source;
        const char *ref;
    } rates[] = {
        {"USD", "KES", 129.35, 1, "ecb", ""},       {"EUR", "KES", 140.20, 1, "ecb", ""},       {"GBP", "KES", 163.80, 1, "ecb", ""},
        {"USD", "UGX", 3715.0, 1, "ecb", ""},       {"USD", "TZS", 2540.0, 1, "ecb", ""},       {"EUR", "USD", 1.0838, 1, "ecb", ""},
        {"USD", "KES", 129.00, 2, "manual", "treasury-locked"}, {"KES", "UGX", 28.71, 1, "psp", "contract#123"},
    };
    for (const auto &r : rates) {
        const QString asOf = today.addDays(-r.daysAgo).toString(Qt::ISODate);
        const QString id = accounting_fx_detail::fxRateId(QString::fromLatin1(r.base), QString::fromLatin1(r.quote), asOf);
        store.insertRecord(tenant, accounting_fx_detail::kFxModule, accounting_fx_detail::kFxRates, id,
                           Json{{"id", id.toStdString()}, {"base_code", r.base}, {"quote_code", r.quote}, {"rate", r.rate},
                                {"as_of", asOf.toStdString()}, {"source", r.source}, {"provider_ref", r.ref},
                                {"updated_at", now.toUTC().toString(Qt::ISODate).toStdString()}});
    }
    store.insertRecord(tenant, accounting_fx_detail::kFxModule, accounting_fx_detail::kFxOverrides, QStringLiteral("USD-KES"),
                       Json{{"id", "USD-KES"}, {"base_code", "USD"}, {"quote_code", "KES"}, {"markup_bps", 25}, {"fixed_rate", nullptr},
                            {"updated_at", now.toUTC().toString(Qt::ISODate).toStdString()}});
}

void registerAccountingFxHandlers(HandlerTable &table)
{
    using namespace accounting_fx_detail;
    table.add("GET", QStringLiteral("accounting/fx/settings"), getFxSettings);
    table.add("PUT", QStringLiteral("accounting/fx/settings"), putFxSettings);
    table.add("GET", QStringLiteral("accounting/fx/rates"), listFxRates);
    table.add("POST", QStringLiteral("accounting/fx/rates"), addFxRate);
    table.add("POST", QStringLiteral("accounting/fx/refresh"), refreshFxRates);
    table.add("GET", QStringLiteral("accounting/fx/overrides"), listFxOverrides);
    table.add("PUT", QStringLiteral("accounting/fx/overrides"), putFxOverride);
    table.add("DELETE", QStringLiteral("accounting/fx/overrides/:base/:quote"), deleteFxOverride);
    table.add("POST", QStringLiteral("accounting/fx/revalue-unrealized"), revalueUnrealized);
    table.add("POST", QStringLiteral("accounting/fx/reverse-unrealized"), reverseUnrealized);
    table.add("POST", QStringLiteral("accounting/fx/restate/preview"), previewRestatement);
    table.add("POST", QStringLiteral("accounting/fx/restate/commit"), commitRestatement);
}

} // namespace vando::sandbox
