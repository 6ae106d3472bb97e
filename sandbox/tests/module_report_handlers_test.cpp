#include "sandbox/tests/sandbox_test_client.h"
#include "vando_core/src/tabular/import_table.h"
#include "vando_core/src/tabular/xlsx_reader.h"

#include <gtest/gtest.h>

namespace sandbox_module_report_tests {

using Json = nlohmann::ordered_json;
using ReportReply = vando::sandbox::SandboxCallReply;

// The demo administrator on a sandbox whose clock stands on 15 March 2026 at noon.
class ModuleReportHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    void configure(vando::sandbox::SandboxOptions &options) override
    {
        options.clock = [] { return QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC); };
    }

    void create(const QString &path, std::initializer_list<Json> docs)
    {
        for (const Json &doc : docs)
            ASSERT_EQ(call("POST", path, doc).status, 201) << path.toStdString();
    }

    Json rows(const QString &path)
    {
        const ReportReply r = call("GET", path);
        EXPECT_EQ(r.status, 200) << path.toStdString() << " " << r.body.dump();
        return r.body.contains("data") ? r.body["data"] : Json::array();
    }
};

TEST_F(ModuleReportHandlersTest, GroupedSectionsCountSumAndRankTheirRecords)
{
    create("/sales/orders", {{{"customer_name", "Baraka"}, {"category", "Hardware"}, {"status", "confirmed"}, {"total_amount", 300}, {"order_date", "2026-03-02"}},
                             {{"customer_name", "Baraka"}, {"category", "Hardware"}, {"status", "confirmed"}, {"total_amount", "150.5"}, {"order_date", "2026-02-02"}},
                             {{"customer_name", "Amina"}, {"category", "Food"}, {"status", "confirmed"}, {"total_amount", 900}, {"order_date", "2026-03-05"}},
                             {{"customer_name", "Cancelled Co"}, {"category", "Food"}, {"status", "cancelled"}, {"total_amount", 5000}, {"order_date", "2026-03-05"}},
                             {{"status", "draft"}, {"total_amount", 10}, {"order_date", "2026-03-06"}}});
    create("/crm/leads", {{{"source", "web"}, {"status", "converted"}}, {{"source", "web"}, {"status", "new"}},
                          {{"source", "web"}, {"status", "new"}}, {{"source", "referral"}, {"status", "converted"}}});
    create("/marketing/campaigns", {{{"name", "Radio"}, {"revenue", 1500}, {"spent", 1000}, {"leads", 12}, {"channel", "radio"}},
                                    {{"name", "Flyers"}, {"revenue", 200}, {"spent", 400}, {"leads", 3}, {"channel", "print"}}});

    struct Case {
        const char *path;
        Json expected;
    };
    const Case cases[] = {
        // The largest first; cancelled and draft orders are no revenue.
        {"/sales/reports/top-customers", Json::parse(R"([{"customer_name":"Amina","total":900,"orders":1},
                                                         {"customer_name":"Baraka","total":450.5,"orders":2}])")},
        {"/sales/reports/by-category", Json::parse(R"([{"category":"Food","total":900},{"category":"Hardware","total":450.5}])")},
        // A status report looks at every order, a missing group value is named.
        {"/sales/reports/orders-by-status", Json::parse(R"([{"status":"confirmed","total":3,"value":1350.5},
                                                            {"status":"cancelled","total":1,"value":5000},
                                                            {"status":"draft","total":1,"value":10}])")},
        // The range leaves out the orders dated outside it.
        {"/sales/reports/top-customers?from=2026-03-01&to=2026-03-31",
         Json::parse(R"([{"customer_name":"Amina","total":900,"orders":1},{"customer_name":"Baraka","total":300,"orders":1}])")},
        // The range keeps to the leads made here, not the demo workspace's older ones.
        {"/crm/reports/lead-source-effectiveness?from=2026-03-01&to=2026-03-31", Json::parse(R"([{"source":"web","total":3,"conversion_rate":33.33},
                                                                   {"source":"referral","total":1,"conversion_rate":100}])")},
        {"/marketing/reports/campaign-roi", Json::parse(R"([{"campaign_name":"Radio","roi":50,"spent":1000},
                                                            {"campaign_name":"Flyers","roi":-50,"spent":400}])")},
        {"/marketing/reports/leads-by-channel", Json::parse(R"([{"channel":"radio","count":12},{"channel":"print","count":3}])")},
        // Nothing in the range: no rows, not a failure (the purchasing demo keeps recent orders).
        {"/scm/reports/pos-by-supplier?from=2000-01-01&to=2000-01-31", Json::array()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rows(QString::fromLatin1(c.path)), c.expected) << c.path;

    // The demo staff: the largest department first.
    const Json departments = rows("/hrm/reports/headcount-by-department");
    ASSERT_FALSE(departments.empty());
    EXPECT_EQ(departments[0], Json::parse(R"({"department":"Stores","count":2})"));
    EXPECT_EQ(call("GET", "/sales/reports/top-customers?from=2026-04-01&to=2026-03-01").status, 400);
}

TEST_F(ModuleReportHandlersTest, MonthlySectionsCoverTheAskedMonthsOrTheLastSix)
{
    create("/hrm/payrolls", {{{"pay_date", "2026-01-31"}, {"net_pay", 1000}}, {{"pay_date", "2026-01-31"}, {"net_pay", 500}},
                             {{"pay_date", "2026-03-31"}, {"net_pay", 700}}, {{"pay_date", "2025-01-31"}, {"net_pay", 9999}}});
    create("/hrm/attendance", {{{"date", "2026-03-02"}, {"status", "present"}}, {{"date", "2026-03-03"}, {"status", "absent"}},
                               {{"date", "2026-03-04"}, {"status", "late"}}, {{"date", "2026-03-05"}, {"status", "absent"}}});

    const Json payroll = rows("/hrm/reports/monthly-payroll");
    ASSERT_EQ(payroll.size(), 6u);
    EXPECT_EQ(payroll[0], Json::parse(R"({"month":"Oct 2025","total":0})"));
    EXPECT_EQ(payroll[3], Json::parse(R"({"month":"Jan 2026","total":1500})"));
    // A date later in the month counts: a forecast is made of such dates.
    EXPECT_EQ(payroll[5], Json::parse(R"({"month":"Mar 2026","total":700})"));

    const Json asked = rows("/hrm/reports/monthly-payroll?from=2025-12-10&to=2026-03-31");
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0]["month"], "Dec 2025");
    EXPECT_EQ(asked[3], Json::parse(R"({"month":"Mar 2026","total":700})"));
    EXPECT_EQ(rows("/hrm/reports/monthly-payroll?from=2020-01-01&to=2026-03-31").size(), 24u) << "two years at most, the latest kept";

    const Json attendance = rows("/hrm/reports/attendance-monthly");
    EXPECT_EQ(attendance.back(), Json::parse(R"({"month":"Mar 2026","rate":50})")) << "late counts as present";
    EXPECT_EQ(attendance.front()["rate"], 0);
}

TEST_F(ModuleReportHandlersTest, ExportDataAnswersTheRecordsOfATypeAsCsvOrWorkbook)
{
    const ReportReply csv = call("GET", "/hrm/reports/export?type=employees&format=csv&from=2000-01-01&to=2026-12-31");
    ASSERT_EQ(csv.status, 200);
    EXPECT_TRUE(csv.contentType.startsWith("text/csv"));
    QString error;
    const auto read = vando::readImportTable(csv.bytes, QStringLiteral("employees.csv"), &error);
    ASSERT_TRUE(read) << error.toStdString();
    const QList<QStringList> table = *read;
    ASSERT_EQ(table.size(), 6) << "a header and the five demo employees";
    EXPECT_EQ(table[0].first(), "id");
    EXPECT_TRUE(table[0].contains("employee_number"));
    const int number = int(table[0].indexOf("employee_number"));
    QStringList numbers;
    for (int i = 1; i < table.size(); ++i)
        numbers << table[i].value(number);
    EXPECT_TRUE(numbers.contains("ACM-001") && numbers.contains("ACM-005"));

    const ReportReply xlsx = call("GET", "/hrm/reports/export?type=employees&format=xlsx");
    ASSERT_EQ(xlsx.status, 200);
    const auto sheet = vando::XlsxReader::readFirstSheet(xlsx.bytes, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    EXPECT_EQ(sheet->size(), 6);
    EXPECT_EQ(sheet->first(), table[0]);

    // The range keeps the records created within it.
    const ReportReply none = call("GET", "/hrm/reports/export?type=employees&format=csv&from=2000-01-01&to=2000-12-31");
    EXPECT_EQ(none.bytes, QByteArray("\r\n")) << "no records: an empty table";

    struct Refused {
        const char *path;
        int status;
    };
    for (const Refused &r : {Refused{"/hrm/reports/export?type=invoices&format=csv", 400},
                             Refused{"/hrm/reports/export?type=employees&format=pdf", 400},
                             Refused{"/crm/reports/export?type=employees&format=csv", 400}})
        EXPECT_EQ(call("GET", QString::fromLatin1(r.path)).status, r.status) << r.path;
}

} // namespace sandbox_module_report_tests
