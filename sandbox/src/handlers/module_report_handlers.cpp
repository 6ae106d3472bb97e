#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/handlers/spreadsheet_files.h"
#include "sandbox/src/sandbox_api.h"

#include <QDate>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vando::sandbox {

namespace module_report_detail {

// What one value of a report row does with the records of its row.
enum class Value {
    Count, // how many
    Sum,   // the total of `field`
    Share, // the share of the records that match `where`, in percent
    Ratio, // total of `field` over total of `other`, in percent
    Gain,  // (total of `field` minus total of `other`) over total of `other`, in percent
};

struct ReportValue {
    const char *key; // the member of the answer's row
    Value value;
    const char *field = "";
    const char *other = "";
    const char *where = "";
};

// One report section of a module, read from the stored records of the module: either one row
// per distinct value of `groupBy` (the largest first), or one row per month of the asked range
// (the last six months without one), by the date at `date`. Records outside the range of a
// grouped report are left out only when they carry that date.
struct ReportSpec {
    const char *module;   // the request's first segment and the store's module
    const char *endpoint; // below the module
    const char *resource;
    const char *labelKey; // the member naming the row
    const char *groupBy;  // empty: monthly rows under "month"
    const char *date;
    const char *keep; // "field=a|b" or "field!=a|b": the records the report looks at
    QList<ReportValue> values;
    int limit = 0; // the first rows only, when not 0
};

const QList<ReportSpec> &reportSpecs()
{
    static const QList<ReportSpec> specs{
        {"hrm", "reports/headcount-by-department", "employees", "department", "department", "hire_date", "status!=terminated|inactive",
         {{"count", Value::Count}}},
        {"hrm", "reports/monthly-payroll", "payrolls", "month", "", "pay_date", "", {{"total", Value::Sum, "net_pay"}}},
        {"hrm", "reports/leave-by-type", "leave-applications", "leave_type", "leave_type", "start_date", "", {{"count", Value::Count}}},
        {"hrm", "reports/attendance-monthly", "attendance", "month", "", "date", "", {{"rate", Value::Share, "", "", "status=present|late"}}},

        {"crm", "reports/pipeline-funnel", "opportunities", "stage", "stage", "created_at", "",
         {{"count", Value::Count}, {"total", Value::Sum, "amount"}}},
        {"crm", "reports/forecast", "opportunities", "month", "", "expected_close_date", "stage!=lost",
         {{"forecast", Value::Sum, "amount"}}},
        {"crm", "reports/deal-value-trend", "opportunities", "month", "", "created_at", "", {{"value", Value::Sum, "amount"}}},
        {"crm", "reports/conversion-funnel", "leads", "stage", "status", "created_at", "", {{"count", Value::Count}}},
        {"crm", "reports/lead-source-effectiveness", "leads", "source", "source", "created_at", "",
         {{"total", Value::Count}, {"conversion_rate", Value::Share, "", "", "status=converted"}}},
        {"crm", "reports/leads-by-stage", "leads", "stage", "status", "created_at", "", {{"count", Value::Count}}},
        {"crm", "reports/win-rate-monthly", "opportunities", "month", "", "updated_at", "stage=won|lost",
         {{"rate", Value::Share, "", "", "stage=won"}}},
        {"crm", "reports/revenue-by-segment", "opportunities", "segment", "segment", "updated_at", "stage=won",
         {{"total", Value::Sum, "amount"}}},
        {"crm", "reports/rep-leaderboard", "opportunities", "rep", "owner_name", "updated_at", "stage=won",
         {{"won_value", Value::Sum, "amount"}, {"won_count", Value::Count}}, 10},
        {"crm", "reports/activities-by-type", "activities", "activity_type", "activity_type", "created_at", "", {{"count", Value::Count}}},

        {"sales", "reports/monthly-revenue", "orders", "month", "", "order_date", "status!=cancelled|draft",
         {{"revenue", Value::Sum, "total_amount"}}},
        {"sales", "reports/by-category", "orders", "category", "category", "order_date", "status!=cancelled|draft",
         {{"total", Value::Sum, "total_amount"}}},
        {"sales", "reports/top-customers", "orders", "customer_name", "customer_name", "order_date", "status!=cancelled|draft",
         {{"total", Value::Sum, "total_amount"}, {"orders", Value::Count}}, 10},
        {"sales", "reports/orders-by-status", "orders", "status", "status", "order_date", "",
         {{"total", Value::Count}, {"value", Value::Sum, "total_amount"}}},

        {"scm", "reports/monthly-spend", "purchase-orders", "month", "", "order_date", "status!=cancelled|draft",
         {{"total", Value::Sum, "total_amount"}}},
        {"scm", "reports/pos-by-supplier", "purchase-orders", "supplier_name", "supplier_name", "order_date", "status!=cancelled",
         {{"total", Value::Sum, "total_amount"}, {"count", Value::Count}}, 10},
        {"scm", "reports/pos-by-status", "purchase-orders", "status", "status", "order_date", "", {{"count", Value::Count}}},

        {"logistics", "reports/shipments-by-status", "customer-orders", "status", "status", "created_at", "", {{"count", Value::Count}}},
        {"logistics", "reports/revenue-by-route", "customer-orders", "route", "route", "created_at", "status!=cancelled",
         {{"revenue", Value::Sum, "total_amount"}}, 10},
        {"logistics", "reports/otd-monthly", "customer-orders", "month", "", "delivered_at", "status=delivered|delayed",
         {{"rate", Value::Share, "", "", "status=delivered"}}},

        {"project-management", "reports/tasks-by-status", "tasks", "status", "status", "created_at", "", {{"count", Value::Count}}},
        {"project-management", "reports/projects-by-priority", "projects", "status", "priority", "created_at", "", {{"count", Value::Count}}},
        {"project-management", "reports/milestones-monthly", "milestones", "month", "", "due_date", "", {{"count", Value::Count}}},
        {"project-management", "reports/budget-vs-actual", "projects", "project_name", "name", "created_at", "",
         {{"budget", Value::Sum, "budget"}, {"actual_cost", Value::Sum, "actual_cost"}}, 10},

        {"marketing", "reports/leads-by-campaign", "campaigns", "campaign_name", "name", "start_date", "", {{"leads", Value::Sum, "leads"}}, 10},
        {"marketing", "reports/campaign-roi", "campaigns", "campaign_name", "name", "start_date", "",
         {{"roi", Value::Gain, "revenue", "spent"}, {"spent", Value::Sum, "spent"}}, 10},
        {"marketing", "reports/leads-by-channel", "campaigns", "channel", "channel", "start_date", "", {{"count", Value::Sum, "leads"}}},
    };
    return specs;
}

// The downloads of a module's "Export Data" menu: the menu's type and the records it holds.
struct ExportSpec {
    const char *module;
    const char *type;
    const char *resource;
};

constexpr ExportSpec kExports[] = {
    {"hrm", "employees", "employees"},
    {"hrm", "payrolls", "payrolls"},
    {"hrm", "leave-applications", "leave-applications"},
    {"hrm", "attendances", "attendance"},
    {"crm", "leads", "leads"},
    {"crm", "opportunities", "opportunities"},
    {"crm", "contacts", "contacts"},
    {"crm", "customers", "customers"},
    {"sales", "orders", "orders"},
    {"sales", "quotes", "quotes"},
    {"sales", "order-items", "order-items"},
    {"scm", "purchase-orders", "purchase-orders"},
    {"scm", "suppliers", "suppliers"},
    {"scm", "requisitions", "requisitions"},
    {"scm", "products", "products"},
    {"logistics", "orders", "customer-orders"},
    {"logistics", "deliveries", "deliveries"},
    {"logistics", "trips", "trips"},
    {"logistics", "vehicles", "vehicles"},
    {"logistics", "fuel-logs", "fuel-logs"},
    {"project-management", "tasks", "tasks"},
    {"project-management", "projects", "projects"},
    {"project-management", "milestones", "milestones"},
    {"project-management", "timesheets", "timesheets"},
    {"project-management", "billing", "billing"},
    {"marketing", "campaigns", "campaigns"},
    {"marketing", "social-posts", "social-posts"},
    {"marketing", "ad-campaigns", "ad-campaigns"},
};

QString latin(const char *text)
{
    return QString::fromLatin1(text);
}

QString textAt(const Json &record, const char *field)
{
    const auto it = record.find(field);
    if (it == record.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_boolean())
        return it->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (it->is_number())
        return QString::fromStdString(it->dump());
    return {};
}

bool matches(const Json &record, const char *rule)
{
    const QString text = latin(rule);
    if (text.isEmpty())
        return true;
    const bool negated = text.contains(QLatin1String("!="));
    const QStringList parts = text.split(negated ? QStringLiteral("!=") : QStringLiteral("="));
    return parts.value(1).split(QLatin1Char('|')).contains(textAt(record, parts.value(0).toLatin1().constData())) != negated;
}

double numberAt(const Json &record, const char *field)
{
    bool ok = false;
    const double v = textAt(record, field).toDouble(&ok);
    return ok ? v : 0;
}

QDate dayAt(const Json &record, const char *field)
{
    return QDate::fromString(textAt(record, field).left(10), Qt::ISODate);
}

Json rounded(double v)
{
    v = std::round(v * 100) / 100;
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return Json(static_cast<long long>(v));
    return Json(v);
}

Json valueOf(const ReportValue &value, const QList<Json> &records)
{
    double total = 0, other = 0;
    int matching = 0;
    for (const Json &record : records) {
        total += numberAt(record, value.field);
        other += numberAt(record, value.other);
        matching += matches(record, value.where) ? 1 : 0;
    }
    switch (value.value) {
    case Value::Count:
        return int(records.size());
    case Value::Sum:
        return rounded(total);
    case Value::Share:
        return rounded(records.isEmpty() ? 0 : 100.0 * matching / records.size());
    case Value::Ratio:
        return rounded(other != 0 ? 100.0 * total / other : 0);
    case Value::Gain:
        return rounded(other != 0 ? 100.0 * (total - other) / other : 0);
    }
    return 0;
}

// The range the page asks for ("from" and "to", both days); either may be missing.
struct Range {
    QDate from;
    QDate to;
};

Range rangeOf(HandlerContext &c)
{
    return {QDate::fromString(c.query().queryItemValue(QStringLiteral("from")), Qt::ISODate),
            QDate::fromString(c.query().queryItemValue(QStringLiteral("to")), Qt::ISODate)};
}

bool inRange(const QDate &day, const Range &range)
{
    return (!range.from.isValid() || day >= range.from) && (!range.to.isValid() || day <= range.to);
}

SandboxReply report(HandlerContext &c, const ReportSpec &spec)
{
    const Range range = rangeOf(c);
    if (range.from.isValid() && range.to.isValid() && range.from > range.to)
        return SandboxReply::error(400, QStringLiteral("from must not be after to"));
    QList<Json> kept;
    for (const Json &record : c.store.records(c.tenantId(), latin(spec.module), latin(spec.resource)))
        if (matches(record, spec.keep))
            kept.append(record);
    Json rows = Json::array();
    if (*spec.groupBy) {
        QStringList order;
        QHash<QString, QList<Json>> groups;
        for (const Json &record : std::as_const(kept)) {
            const QDate day = dayAt(record, spec.date);
            if (day.isValid() && !inRange(day, range))
                continue;
            QString label = textAt(record, spec.groupBy).trimmed();
            if (label.isEmpty())
                label = QStringLiteral("Unspecified");
            if (!groups.contains(label))
                order << label;
            groups[label].append(record);
        }
        QList<Json> out;
        for (const QString &label : std::as_const(order)) {
            Json row{{spec.labelKey, label.toStdString()}};
            for (const ReportValue &value : spec.values)
                row[value.key] = valueOf(value, groups.value(label));
            out.append(row);
        }
        // The largest first by the first value; equal rows keep the order they were met in.
        const std::string first = spec.values.first().key;
        std::stable_sort(out.begin(), out.end(), [&first](const Json &a, const Json &b) { return a[first].get<double>() > b[first].get<double>(); });
        for (int i = 0; i < out.size() && (spec.limit == 0 || i < spec.limit); ++i)
            rows.push_back(out[i]);
        return {200, Json{{"data", rows}}};
    }
    const QDate today = c.now.toUTC().date();
    QDate last = range.to.isValid() ? range.to : today;
    QDate first = range.from.isValid() ? range.from : QDate(last.year(), last.month(), 1).addMonths(-5);
    first = QDate(first.year(), first.month(), 1);
    // At most two years of months, the latest kept.
    if (first.addMonths(24) <= QDate(last.year(), last.month(), 1))
        first = QDate(last.year(), last.month(), 1).addMonths(-23);
    const QLocale english(QLocale::English);
    for (QDate month = first; month <= last; month = month.addMonths(1)) {
        QList<Json> within;
        for (const Json &record : std::as_const(kept)) {
            const QDate day = dayAt(record, spec.date);
            if (day.isValid() && day.year() == month.year() && day.month() == month.month() && inRange(day, range))
                within.append(record);
        }
        Json row{{"month", english.toString(month, QStringLiteral("MMM yyyy")).toStdString()}};
        for (const ReportValue &value : spec.values)
            row[value.key] = valueOf(value, within);
        rows.push_back(row);
    }
    return {200, Json{{"data", rows}}};
}

// The records of one export type as a table: the top-level fields the records use, in the order
// they are first met, nested values left out.
QList<QStringList> exportTable(const QList<Json> &records)
{
    QStringList columns;
    for (const Json &record : records)
        for (auto it = record.begin(); it != record.end(); ++it)
            if (!it->is_object() && !it->is_array() && !columns.contains(QString::fromStdString(it.key())))
                columns << QString::fromStdString(it.key());
    QList<QStringList> table{columns};
    for (const Json &record : records) {
        QStringList line;
        for (const QString &column : std::as_const(columns))
            line << textAt(record, column.toStdString().c_str());
        table << line;
    }
    return table;
}

SandboxReply exportData(HandlerContext &c, const QString &module)
{
    const QString type = c.query().queryItemValue(QStringLiteral("type"));
    const QString format = c.query().queryItemValue(QStringLiteral("format"));
    const ExportSpec *spec = nullptr;
    for (const ExportSpec &e : kExports)
        if (latin(e.module) == module && latin(e.type) == type)
            spec = &e;
    if (!spec)
        return SandboxReply::error(400, QStringLiteral("Unknown export type"));
    if (format != QLatin1String("csv") && format != QLatin1String("xlsx"))
        return SandboxReply::error(400, QStringLiteral("format must be csv or xlsx"));
    const Range range = rangeOf(c);
    QList<Json> records;
    for (const Json &record : c.store.records(c.tenantId(), module, latin(spec->resource), QStringLiteral("$.created_at"))) {
        const QDate day = dayAt(record, "created_at");
        if (!day.isValid() || inRange(day, range))
            records.append(record);
    }
    const QList<QStringList> table = exportTable(records);
    SandboxReply reply;
    if (format == QLatin1String("csv")) {
        reply.raw = csvFile(table);
        reply.contentType = "text/csv; charset=utf-8";
    } else {
        reply.raw = xlsxWorkbook(table, type);
        reply.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    }
    return reply;
}

} // namespace module_report_detail

void registerModuleReportHandlers(HandlerTable &table)
{
    using namespace module_report_detail;
    QSet<QString> modules;
    for (const ReportSpec &spec : reportSpecs()) {
        table.add("GET", latin(spec.module) + QLatin1Char('/') + latin(spec.endpoint), [&spec](HandlerContext &c) { return report(c, spec); });
        modules.insert(latin(spec.module));
    }
    for (const QString &module : std::as_const(modules))
        table.add("GET", module + QStringLiteral("/reports/export"), [module](HandlerContext &c) { return exportData(c, module); });
}

} // namespace vando::sandbox
