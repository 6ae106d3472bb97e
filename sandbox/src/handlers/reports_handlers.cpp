#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace vando::sandbox {

namespace reports_handlers_detail {

// One figure of a module's summary: the number of records of a resource, or the sum of one of
// their fields, optionally over the records whose `whereField` equals `whereValue`.
struct SummaryFigure {
    const char *module;
    const char *key;
    const char *resource;
    const char *sumField = nullptr;
    const char *whereField = nullptr;
    const char *whereValue = nullptr;
};

constexpr SummaryFigure kFigures[] = {
    {"hrm", "total_employees", "employees"},
    {"hrm", "open_positions", "job-openings", nullptr, "status", "open"},
    {"hrm", "pending_leave_requests", "leave-applications", nullptr, "status", "pending"},
    {"crm", "total_customers", "customers"},
    {"crm", "open_leads", "leads", nullptr, "status", "open"},
    {"crm", "pipeline_value", "opportunities", "amount"},
    {"scm", "total_products", "products"},
    {"scm", "open_pos", "purchase-orders", nullptr, "status", "open"},
    {"sales", "total_orders", "orders"},
    {"sales", "mtd_revenue", "orders", "total_amount"},
};

// The resource whose records, counted by the month they were created in, make a module's
// monthly chart.
struct MonthlySource {
    const char *module;
    const char *resource;
};

constexpr MonthlySource kMonthly[] = {
    {"hrm", "employees"}, {"crm", "leads"}, {"scm", "purchase-orders"}, {"sales", "orders"},
};

constexpr int kMonths = 6;

double reportNumber(const Json &doc, const char *field)
{
    const auto it = doc.find(field);
    if (it == doc.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).toDouble();
    return 0;
}

SandboxReply summary(HandlerContext &ctx)
{
    const std::string module = ctx.param("module").toStdString();
    Json body = Json::object();
    for (const SummaryFigure &figure : kFigures) {
        if (module != figure.module)
            continue;
        const QList<Json> docs =
            figure.whereField ? ctx.store.recordsWhere(ctx.tenantId(), figure.module, figure.resource,
                                                       QStringLiteral("$.") + QLatin1String(figure.whereField),
                                                       QString::fromLatin1(figure.whereValue))
                              : ctx.store.records(ctx.tenantId(), figure.module, figure.resource);
        if (!figure.sumField) {
            body[figure.key] = docs.size();
            continue;
        }
        double total = 0;
        for (const Json &doc : docs)
            total += reportNumber(doc, figure.sumField);
        body[figure.key] = total;
    }
    return {200, Json{{"data", body}}};
}

SandboxReply monthly(HandlerContext &ctx)
{
    const QString module = ctx.param("module");
    bool known = false;
    for (const MonthlySource &source : kMonthly)
        known = known || module == QLatin1String(source.module);
    if (!known)
        return {200, Json{{"data", Json::array()}}};
    const QDate today = ctx.now.toUTC().date();
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-(kMonths - 1));
    QList<int> counts(kMonths, 0);
    for (const MonthlySource &source : kMonthly) {
        if (module != QLatin1String(source.module))
            continue;
        for (const Json &doc : ctx.store.records(ctx.tenantId(), source.module, source.resource)) {
            const auto it = doc.find("created_at");
            if (it == doc.end() || !it->is_string())
                continue;
            const QDate day = QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODateWithMs).toUTC().date();
            const int index = (day.year() - first.year()) * 12 + day.month() - first.month();
            if (index >= 0 && index < kMonths)
                ++counts[index];
        }
    }
    Json rows = Json::array();
    const QLocale english(QLocale::English);
    for (int i = 0; i < kMonths; ++i) {
        const QDate month = first.addMonths(i);
        rows.push_back(Json{{"month", english.toString(month, QStringLiteral("MMMM yyyy")).toStdString()},
                            {"count", counts[i]}});
    }
    return {200, Json{{"data", rows}}};
}

} // namespace reports_handlers_detail

void registerReportsHandlers(HandlerTable &table)
{
    using namespace reports_handlers_detail;
    table.add("GET", QStringLiteral(":module/reports/summary"), summary);
    table.add("GET", QStringLiteral(":module/reports/monthly"), monthly);
}

} // namespace vando::sandbox
