#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vando::sandbox {

namespace module_dashboard_detail {

// What a figure does with the records it keeps.
enum class Measure {
    Count,   // how many
    Sum,     // the total of `field`
    Percent, // the share of the records that match `where`, in percent
    Ratio,   // total of `field` over total of `other`, in percent
};

// Which records a figure keeps, by the date at `date`.
enum class Period {
    All,
    Today,
    ThisWeek,
    ThisMonth,
    ThisYear,
    Overdue,  // before today
    Covering, // from `date` to `other`, today included
};

// One figure of a module's summary, read from the stored records of the module.
struct SummaryFigure {
    const char *module; // the request's first segment and the store's module
    const char *key;
    Measure measure;
    Period period;
    const char *resource;
    const char *where = ""; // "field=a|b" or "field!=a|b"; empty keeps every record
    const char *field = "";
    const char *other = "";
    const char *date = "created_at";
};

constexpr SummaryFigure kSummaryFigures[] = {
    {"hrm", "total_employees", Measure::Count, Period::All, "employees"},
    {"hrm", "on_leave_today", Measure::Count, Period::Covering, "leave-applications", "status=approved", "", "end_date", "start_date"},
    {"hrm", "open_positions", Measure::Count, Period::All, "positions", "status=open"},
    {"hrm", "mtd_payroll", Measure::Sum, Period::ThisMonth, "payrolls", "", "net_pay"},
    {"hrm", "new_hires_mtd", Measure::Count, Period::ThisMonth, "employees", "", "", "", "hire_date"},
    {"hrm", "attendance_rate", Measure::Percent, Period::ThisMonth, "attendance", "status=present"},
    {"hrm", "pending_leave_requests", Measure::Count, Period::All, "leave-applications", "status=pending"},

    {"crm", "total_customers", Measure::Count, Period::All, "customers"},
    {"crm", "open_leads", Measure::Count, Period::All, "leads", "status!=converted|lost|closed"},
    {"crm", "pipeline_value", Measure::Sum, Period::All, "opportunities", "stage!=won|lost", "amount"},
    {"crm", "won_this_month", Measure::Count, Period::ThisMonth, "opportunities", "stage=won", "", "", "updated_at"},
    {"crm", "overdue_followups", Measure::Count, Period::Overdue, "leads", "status!=converted|lost|closed", "", "", "follow_up_date"},
    {"crm", "active_deals", Measure::Count, Period::All, "opportunities", "stage!=won|lost"},

    {"sales", "draft_quotes", Measure::Count, Period::All, "quotes", "status=draft"},
    {"sales", "sent_quotes", Measure::Count, Period::All, "quotes", "status=sent"},
    {"sales", "confirmed_orders", Measure::Count, Period::All, "orders", "status=confirmed"},
    {"sales", "ytd_sales", Measure::Sum, Period::ThisYear, "orders", "status!=cancelled|draft", "total_amount"},
    {"sales", "pending_orders", Measure::Count, Period::All, "orders", "status=pending"},

    {"scm", "open_pos", Measure::Count, Period::All, "purchase-orders", "status!=received|closed|cancelled"},
    {"scm", "pending_po_value", Measure::Sum, Period::All, "purchase-orders", "status!=received|closed|cancelled", "total_amount"},
    {"scm", "active_suppliers", Measure::Count, Period::All, "suppliers", "status!=inactive"},
    {"scm", "grns_this_month", Measure::Count, Period::ThisMonth, "goods-receipts"},
    {"scm", "overdue_pos", Measure::Count, Period::Overdue, "purchase-orders", "status!=received|closed|cancelled", "", "", "expected_delivery_date"},

    {"logistics", "active_shipments", Measure::Count, Period::All, "customer-orders", "status=dispatched|in_transit"},
    {"logistics", "deliveries_today", Measure::Count, Period::Today, "customer-orders", "status=delivered", "", "", "delivered_at"},
    {"logistics", "active_drivers", Measure::Count, Period::All, "drivers", "status!=inactive"},
    {"logistics", "pending_pickups", Measure::Count, Period::All, "customer-orders", "status=pending"},
    {"logistics", "delayed_shipments", Measure::Count, Period::All, "customer-orders", "status=delayed"},
    {"logistics", "mtd_revenue", Measure::Sum, Period::ThisMonth, "customer-orders", "", "total_amount"},

    {"pos", "sales_today", Measure::Sum, Period::Today, "sales", "", "grand_total"},
    {"pos", "transactions_today", Measure::Count, Period::Today, "sales"},
    {"pos", "items_sold_today", Measure::Sum, Period::Today, "sales", "", "item_count"},
    {"pos", "mtd_revenue", Measure::Sum, Period::ThisMonth, "sales", "", "grand_total"},

    {"project-management", "active_projects", Measure::Count, Period::All, "projects", "status=active|in_progress"},
    {"project-management", "overdue_tasks", Measure::Count, Period::Overdue, "tasks", "status!=done|completed", "", "", "due_date"},
    {"project-management", "tasks_due_today", Measure::Count, Period::Today, "tasks", "status!=done|completed", "", "", "due_date"},
    {"project-management", "budget_utilisation", Measure::Ratio, Period::All, "projects", "", "actual_cost", "budget"},
    {"project-management", "milestones_this_week", Measure::Count, Period::ThisWeek, "milestones", "", "", "", "due_date"},

    {"marketing", "active_campaigns", Measure::Count, Period::All, "campaigns", "status=active"},
    {"marketing", "total_reach", Measure::Sum, Period::All, "campaigns", "", "reach"},
    {"marketing", "total_leads", Measure::Sum, Period::All, "campaigns", "", "leads"},
    {"marketing", "budget_used", Measure::Sum, Period::All, "campaigns", "", "spent"},

    // The home page's one figure per module, for the modules without a dashboard of their own.
    {"sales", "mtd_revenue", Measure::Sum, Period::ThisMonth, "orders", "status!=cancelled|draft", "total_amount"},
    {"accounting", "accounts_receivable", Measure::Sum, Period::All, "invoices", "status!=paid|cancelled|void|voided|draft", "amount_due"},
    {"accounting", "accounts_payable", Measure::Sum, Period::All, "vendor-bills", "status!=paid|cancelled|void|draft", "amount_due"},
    {"accounting", "cash_at_bank", Measure::Sum, Period::All, "bank-accounts", "", "current_balance"},
    {"accounting", "overdue_invoices", Measure::Count, Period::Overdue, "invoices", "status!=paid|cancelled|void|voided|draft", "", "", "due_date"},
    {"accounting", "overdue_bills", Measure::Count, Period::Overdue, "vendor-bills", "status!=paid|cancelled|void|draft", "", "", "due_date"},
    {"accounting", "pending_claims", Measure::Count, Period::All, "expense-claims", "status=pending|submitted"},
    {"accounting", "ytd_revenue", Measure::Sum, Period::ThisYear, "invoices", "status!=draft|void|voided|cancelled", "total_amount", "", "invoice_date"},
    {"accounting", "ytd_expenses", Measure::Sum, Period::ThisYear, "vendor-bills", "status!=draft|void|cancelled", "total_amount", "", "bill_date"},
    {"manufacturing", "active_work_orders", Measure::Count, Period::All, "work-orders", "status!=completed|closed|cancelled"},
    {"lms", "total_students", Measure::Count, Period::All, "students"},
    {"ngo", "active_programs", Measure::Count, Period::All, "programs", "status!=closed|completed|inactive"},
    {"agriculture", "active_farms", Measure::Count, Period::All, "farms", "status!=inactive"},
    {"compliance", "active_policies", Measure::Count, Period::All, "policies", "status!=retired|draft|inactive"},
    {"construction", "active_projects", Measure::Count, Period::All, "projects", "status!=completed|closed|cancelled"},
    {"healthcare", "total_patients", Measure::Count, Period::All, "patients"},
    {"ecommerce", "total_orders", Measure::Count, Period::All, "orders"},
    {"payment-gateway", "mtd_volume", Measure::Sum, Period::ThisMonth, "payment-intents", "status=succeeded|completed|paid", "amount"},
};

// One monthly chart: the last six months, oldest first, each row {"month": "Jul 2026", valueKey: v}.
struct MonthlyChart {
    const char *module;
    const char *endpoint; // below the module, "reports/monthly"
    const char *resource;
    const char *valueKey;
    const char *field = "";      // summed; empty counts the records
    const char *where = "";
    const char *date = "created_at";
    bool cumulative = false;     // the records up to the month's end, not those of the month
};

constexpr MonthlyChart kMonthlyCharts[] = {
    {"hrm", "reports/monthly", "employees", "count", "", "", "hire_date", true},
    {"crm", "reports/monthly", "leads", "count"},
    {"sales", "reports/monthly", "orders", "value", "total_amount", "status!=cancelled|draft"},
    {"scm", "reports/monthly", "purchase-orders", "value", "total_amount", "status!=cancelled"},
    {"logistics", "reports/monthly-deliveries", "customer-orders", "count", "", "status=delivered", "delivered_at"},
    {"pos", "reports/monthly-sales", "sales", "total", "grand_total"},
    {"project-management", "reports/monthly", "tasks", "completed", "", "status=done|completed", "updated_at"},
    {"marketing", "reports/monthly", "campaigns", "leads", "leads"},
    {"accounting", "reports/monthly", "invoices", "revenue", "total_amount", "status!=draft|void|voided|cancelled", "invoice_date"},
};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool matchesWhere(const Json &record, const char *where)
{
    const QString rule = text(where);
    if (rule.isEmpty())
        return true;
    const bool negated = rule.contains(QLatin1String("!="));
    const QStringList parts = rule.split(negated ? QStringLiteral("!=") : QStringLiteral("="));
    const std::string field = parts.value(0).toStdString();
    const QStringList accepted = parts.value(1).split(QLatin1Char('|'));
    const auto it = record.find(field);
    const QString value = it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    return accepted.contains(value) != negated;
}

double numberAt(const Json &record, const char *field)
{
    const auto it = record.find(field);
    if (it == record.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double v = QString::fromStdString(it->get<std::string>()).toDouble(&ok);
        return ok ? v : 0;
    }
    return 0;
}

// A stored date or date-time ("2026-12-17" or "2026-12-17T09:30:00.000Z"), by its day.
QDate dateAt(const Json &record, const char *field)
{
    const auto it = record.find(field);
    if (it == record.end() || !it->is_string())
        return {};
    return QDate::fromString(QString::fromStdString(it->get<std::string>()).left(10), Qt::ISODate);
}

bool inPeriod(const Json &record, const SummaryFigure &figure, const QDate &today)
{
    if (figure.period == Period::All)
        return true;
    const QDate day = dateAt(record, figure.date);
    if (!day.isValid())
        return false;
    switch (figure.period) {
    case Period::All:
        return true;
    case Period::Today:
        return day == today;
    case Period::ThisWeek:
        return day.weekNumber() == today.weekNumber() && std::abs(day.daysTo(today)) < 7;
    case Period::ThisMonth:
        return day.year() == today.year() && day.month() == today.month();
    case Period::ThisYear:
        return day.year() == today.year() && day <= today;
    case Period::Overdue:
        return day < today;
    case Period::Covering: {
        const QDate end = dateAt(record, figure.other);
        return day <= today && (!end.isValid() || today <= end);
    }
    }
    return false;
}

Json wholeWhenWhole(double v)
{
    v = std::round(v * 100) / 100;
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return Json(static_cast<long long>(v));
    return Json(v);
}

Json figureValue(HandlerContext &c, const SummaryFigure &figure)
{
    const QDate today = c.now.toUTC().date();
    const QList<Json> records = c.store.records(c.tenantId(), text(figure.module), text(figure.resource));
    double total = 0, other = 0;
    int kept = 0, matching = 0;
    for (const Json &record : records) {
        if (!inPeriod(record, figure, today))
            continue;
        ++kept;
        if (figure.measure == Measure::Percent) {
            matching += matchesWhere(record, figure.where);
            continue;
        }
        if (!matchesWhere(record, figure.where))
            continue;
        ++matching;
        total += numberAt(record, figure.field);
        other += numberAt(record, figure.other);
    }
    switch (figure.measure) {
    case Measure::Count:
        return matching;
    case Measure::Sum:
        return wholeWhenWhole(total);
    case Measure::Percent:
        return wholeWhenWhole(kept ? 100.0 * matching / kept : 0);
    case Measure::Ratio:
        return wholeWhenWhole(other != 0 ? 100.0 * total / other : 0);
    }
    return 0;
}

SandboxReply summary(HandlerContext &c, const QString &module)
{
    Json data = Json::object();
    for (const SummaryFigure &figure : kSummaryFigures) {
        if (text(figure.module) == module)
            data[figure.key] = figureValue(c, figure);
    }
    return {200, Json{{"data", data}}};
}

SandboxReply monthly(HandlerContext &c, const MonthlyChart &chart)
{
    const QDate today = c.now.toUTC().date();
    const QDate firstMonth = QDate(today.year(), today.month(), 1).addMonths(-5);
    double totals[6] = {};
    double before = 0;
    for (const Json &record : c.store.records(c.tenantId(), text(chart.module), text(chart.resource))) {
        if (!matchesWhere(record, chart.where))
            continue;
        const QDate day = dateAt(record, chart.date);
        if (!day.isValid() || day > today)
            continue;
        const double v = *chart.field ? numberAt(record, chart.field) : 1.0;
        const int index = (day.year() - firstMonth.year()) * 12 + day.month() - firstMonth.month();
        if (index < 0)
            before += v;
        else if (index < 6)
            totals[index] += v;
    }
    Json rows = Json::array();
    const QLocale english(QLocale::English);
    double running = before;
    for (int i = 0; i < 6; ++i) {
        running += totals[i];
        const QString month = english.toString(firstMonth.addMonths(i), QStringLiteral("MMM yyyy"));
        rows.push_back(Json{{"month", month.toStdString()},
                            {chart.valueKey, wholeWhenWhole(chart.cumulative ? running : totals[i])}});
    }
    return {200, Json{{"data", rows}}};
}

int queryNumber(HandlerContext &c, const char *name, int fallback)
{
    bool ok = false;
    const int v = c.query().queryItemValue(QString::fromLatin1(name)).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

QDateTime dateTimeAt(const Json &record, const char *field)
{
    const auto it = record.find(field);
    if (it == record.end() || !it->is_string())
        return {};
    const QString value = QString::fromStdString(it->get<std::string>());
    QDateTime at = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime(QDate::fromString(value.left(10), Qt::ISODate), QTime(0, 0), Qt::UTC);
    return at;
}

// The customer-relations follow-ups due within the window ("24h", "48h" …) or already late:
// leads, contacts and deals with a follow-up date, the latest first in lateness.
SandboxReply dueFollowUps(HandlerContext &c)
{
    QString window = c.query().queryItemValue(QStringLiteral("window"));
    window.chop(window.endsWith(QLatin1Char('h')) ? 1 : 0);
    bool ok = false;
    const int hours = window.toInt(&ok);
    const QDateTime until = c.now.addSecs(qint64(ok && hours > 0 ? hours : 24) * 3600);
    struct Due {
        double overdueHours;
        Json row;
    };
    QList<Due> due;
    const std::pair<const char *, const char *> kinds[] = {{"leads", "lead"}, {"contacts", "contact"}, {"opportunities", "opportunity"}};
    for (const auto &kindOf : kinds) {
        const char *kind = kindOf.second;
        for (const Json &record : c.store.records(c.tenantId(), QStringLiteral("crm"), text(kindOf.first))) {
            // The CRM's records name their follow-up "next_follow_up_at"; older ones "follow_up_date".
            QDateTime at = dateTimeAt(record, "next_follow_up_at");
            if (!at.isValid())
                at = dateTimeAt(record, "follow_up_date");
            if (!at.isValid() || at > until)
                continue;
            const double late = std::max<double>(0, at.secsTo(c.now) / 3600.0);
            const Json notes = record.contains("follow_up_notes") ? record["follow_up_notes"] : record.value("notes", Json(""));
            Json row{{"id", record.value("id", Json())}, {"kind", kind}, {"entity_type", kind}, {"entity_id", record.value("id", Json())},
                     {"overdue_hours", std::floor(late)}, {"title", record.value("name", record.value("title", Json("")))},
                     {"notes", notes}};
            due.append({late, row});
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Due &a, const Due &b) { return a.overdueHours > b.overdueHours; });
    Json rows = Json::array();
    const int limit = queryNumber(c, "limit", 8);
    for (int i = 0; i < due.size() && i < limit; ++i)
        rows.push_back(due[i].row);
    return {200, Json{{"data", rows}}};
}

// Open leads not touched for the given number of days, the longest idle first.
SandboxReply staleLeads(HandlerContext &c)
{
    const QDateTime before = c.now.addDays(-queryNumber(c, "days", 14));
    Json rows = Json::array();
    const int limit = queryNumber(c, "limit", 6);
    for (const Json &record : c.store.records(c.tenantId(), QStringLiteral("crm"), QStringLiteral("leads"),
                                              QStringLiteral("$.updated_at"))) {
        if (int(rows.size()) >= limit)
            break;
        const QDateTime touched = dateTimeAt(record, "updated_at");
        if (touched.isValid() && touched < before && matchesWhere(record, "status!=converted|lost|closed")) {
            // The panel's own keys beside the record's: its name, e-mail and days without activity.
            Json row = record;
            const Json person = record.value("person", Json());
            const Json named = person.is_object() ? person.value("full_name", person.value("display_name", Json())) : Json();
            row["name"] = named.is_string() ? named : record.value("name", record.value("title", Json("")));
            row["email"] = person.is_object() ? person.value("email_primary", record.value("email", Json(""))) : record.value("email", Json(""));
            row["days_since_touch"] = touched.daysTo(c.now);
            rows.push_back(row);
        }
    }
    return {200, Json{{"data", rows}}};
}

} // namespace module_dashboard_detail

void registerModuleDashboardHandlers(HandlerTable &table)
{
    using namespace module_dashboard_detail;
    QStringList modules;
    for (const SummaryFigure &figure : kSummaryFigures) {
        if (!modules.contains(text(figure.module)))
            modules << text(figure.module);
    }
    for (const QString &module : std::as_const(modules))
        table.add("GET", module + QStringLiteral("/reports/summary"),
                  [module](HandlerContext &c) { return summary(c, module); });
    for (const MonthlyChart &chart : kMonthlyCharts)
        table.add("GET", text(chart.module) + QLatin1Char('/') + text(chart.endpoint),
                  [&chart](HandlerContext &c) { return monthly(c, chart); });
    table.add("GET", QStringLiteral("crm/tasks/due"), dueFollowUps);
    table.add("GET", QStringLiteral("crm/tasks/stale-leads"), staleLeads);
}

} // namespace vando::sandbox
