#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/erp/erp_module_report.h"
#include "vando_core/src/tabular/xlsx_reader.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/charts/chart_views.h"
#include "vando_ui/src/kit/vando_snack.h"

#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace vando::test::reporttest {

ErpModuleReport hrmReport()
{
    return {
        .module = "hrm",
        .title = {"HR Reports", "Rapports RH", "Ripoti za HR"},
        .breadcrumbs = {{"HRM", "HRM", "HRM"}, {"Reports", "Rapports", "Ripoti"}},
        .sections = {
            {.title = {"Headcount by Department"}, .endpoint = "reports/headcount-by-department",
             .chartType = ReportChartType::bar, .labelKey = "department", .valueKey = "count"},
            {.title = {"Payroll"}, .endpoint = "reports/monthly-payroll", .chartType = ReportChartType::line,
             .labelKey = "month", .valueKey = "total"},
            {.title = {"Headcount share"}, .endpoint = "reports/headcount-by-department",
             .chartType = ReportChartType::pie, .labelKey = "department", .valueKey = "share"},
            {.title = {"Top products"}, .endpoint = "reports/top-products", .module = "pos",
             .chartType = ReportChartType::bar, .labelKey = "product", .valueKey = "qty"},
        },
        .exportTypes = {{.label = {"Employees", "Employés", "Wafanyakazi"}, .type = "employees"}},
    };
}

class ErpModuleReportTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        AppDateFormat::instance().resetForTests();
    }

    void TearDown() override
    {
        window.reset();
        AppDateFormat::instance().resetForTests();
        AppServices::clear();
        CoreTest::TearDown();
    }

    // Callers wrap this in ASSERT_NO_FATAL_FAILURE: the checks read what the first load shows.
    void open(ErpModuleReport config, bool wait = true)
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ErpModuleReportPage(std::move(config), window.get());
        layout->addWidget(page);
        host = VandoSnackHost::install(window.get());
        window->show();
        if (wait) {
            ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        }
        pumpEvents(5);
    }

    QStringList sectionTargets() const
    {
        QStringList out;
        for (const RecordedRequest &r : gw.requests())
            if (r.path.contains("/reports/") && !r.path.endsWith("/export"))
                out.append(QString::fromLatin1(r.target));
        return out;
    }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return page->findChild<T *>(name);
    }

    // Waits for the download's message and answers it.
    QString download(const std::function<void()> &start)
    {
        QSignalSpy spy(page, &ErpModuleReportPage::notified);
        start();
        EXPECT_TRUE(waitUntil([&] { return spy.count() > 0; }));
        return spy.isEmpty() ? QString() : spy.first().first().toString();
    }

    FakeGateway gw;
    std::unique_ptr<QWidget> window;
    ErpModuleReportPage *page = nullptr;
    VandoSnackHost *host = nullptr;
};

TEST_F(ErpModuleReportTest, LoadsEverySectionForThisYearAndSharesRowsOfOneEndpoint)
{
    gw.on("GET", "/api/v1/hrm/reports/headcount-by-department",
          FakeReply::json(200, {{"data", Json::array({{{"department", "Ops"}, {"count", 4}, {"share", 1}}})}}));
    gw.on("GET", "/api/v1/hrm/reports/monthly-payroll",
          FakeReply::json(200, Json::array({{{"month", "Jan"}, {"total", 10}}})));
    gw.on("GET", "/api/v1/pos/reports/top-products", FakeReply::json(200, {{"items", Json::array({{{"qty", 1}}})}}));
    ASSERT_NO_FATAL_FAILURE(open(hrmReport()));

    const QDate today = QDate::currentDate();
    const QString range = "?from=" + QDate(today.year(), 1, 1).toString("yyyy-MM-dd") + "&to=" + today.toString("yyyy-MM-dd");
    EXPECT_EQ(sectionTargets(), (QStringList{"/api/v1/hrm/reports/headcount-by-department" + range,
                                             "/api/v1/hrm/reports/monthly-payroll" + range,
                                             "/api/v1/hrm/reports/headcount-by-department" + range,
                                             "/api/v1/pos/reports/top-products" + range}));
    const QList<ReportChartCard *> cards = page->cards();
    ASSERT_EQ(cards.size(), 4);
    EXPECT_EQ(cards[0]->rows(), cards[2]->rows()); // one endpoint, one stored list
    EXPECT_EQ(cards[0]->rows().size(), 1);
    EXPECT_NE(qobject_cast<charts::BarChartView *>(cards[0]->chart()), nullptr);
    EXPECT_NE(qobject_cast<charts::LineChartView *>(cards[1]->chart()), nullptr);
    EXPECT_NE(qobject_cast<charts::PieChartView *>(cards[2]->chart()), nullptr);
    // {"items": [...]} is no list of rows: the card has no data, but keeps its download menu.
    EXPECT_EQ(cards[3]->chart(), nullptr);
    EXPECT_EQ(cards[3]->findChild<QLabel *>("reportCardEmpty")->text(), "No data available");
    EXPECT_NE(cards[3]->findChild<QToolButton *>("reportCardDownload"), nullptr);
    EXPECT_EQ(find<QPushButton>("reportRange")->text(), page->rangeText());
    EXPECT_TRUE(find<QPushButton>("reportClearRange")->isVisible());
}

TEST_F(ErpModuleReportTest, ClearingTheRangeDropsTheDatesAndPickingOneSendsThem)
{
    gw.setFallback(FakeReply::json(200, Json::array()));
    ErpModuleReport config = hrmReport();
    config.sections.resize(1);
    ASSERT_NO_FATAL_FAILURE(open(config));
    gw.clearRequests();
    page->setRange(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(sectionTargets(), (QStringList{"/api/v1/hrm/reports/headcount-by-department"}));
    EXPECT_EQ(find<QPushButton>("reportRange")->text(), "Date range (YTD)");
    EXPECT_FALSE(find<QPushButton>("reportClearRange")->isVisible());

    gw.clearRequests();
    page->setRange(TenantDateRange{QDate(2026, 2, 1), QDate(2026, 2, 28)});
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(sectionTargets(),
              (QStringList{"/api/v1/hrm/reports/headcount-by-department?from=2026-02-01&to=2026-02-28"}));
    EXPECT_TRUE(find<QPushButton>("reportRange")->text().contains(" \u2192 "));
}

TEST_F(ErpModuleReportTest, AnOlderRangesLateAnswerNeverReplacesTheNewerRangesRows)
{
    ErpModuleReport config = hrmReport();
    config.sections.resize(1);
    gw.setHandler([](const RecordedRequest &r) -> std::optional<FakeReply> {
        const QString from = r.query.queryItemValue("from");
        if (from == "2025-01-01") // the older range answers last
            return FakeReply::json(200, Json::array({{{"department", "old"}, {"count", 1}}})).after(400);
        if (from == "2026-03-01")
            return FakeReply::json(200, Json::array({{{"department", "new"}, {"count", 2}}}));
        return FakeReply::json(200, Json::array());
    });
    ASSERT_NO_FATAL_FAILURE(open(config));
    page->setRange(TenantDateRange{QDate(2025, 1, 1), QDate(2025, 12, 31)});
    ASSERT_TRUE(gw.waitForRequests(2));
    page->setRange(TenantDateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)});
    ASSERT_TRUE(gw.waitForRequests(3));
    const auto shows = [&](const char *department) {
        const QList<Json> rows = page->rowsFor("reports/headcount-by-department");
        return !page->isLoading() && rows.size() == 1 && json::text(rows[0], "department") == department;
    };
    ASSERT_TRUE(waitUntil([&] { return shows("new"); }));
    pumpEvents(700); // the older answer arrives in this time, and must change nothing
    EXPECT_FALSE(page->isLoading());
    const QList<Json> rows = page->rowsFor("reports/headcount-by-department");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(json::text(rows[0], "department"), "new");
    EXPECT_EQ(json::text(page->cards()[0]->rows()[0], "department"), "new");
}

TEST_F(ErpModuleReportTest, ServerExportSavesTheBytesOrSaysWhyNot)
{
    gw.setFallback(FakeReply::json(200, Json::array()));
    ASSERT_NO_FATAL_FAILURE(open(hrmReport()));
    page->setRange(TenantDateRange{QDate(2026, 1, 1), QDate(2026, 1, 31)});
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));

    const QByteArray body = QByteArray("id,name\r\n1,Ann\r\n").repeated(64);
    gw.on("GET", "/api/v1/hrm/reports/export", FakeReply::text(200, body, "text/csv"));
    const QString saved = download([&] { page->downloadReport("employees", "csv"); });
    const RecordedRequest request = *gw.last();
    EXPECT_EQ(QString::fromLatin1(request.target),
              "/api/v1/hrm/reports/export?type=employees&format=csv&from=2026-01-01&to=2026-01-31");
    ASSERT_TRUE(saved.startsWith("employees saved (1.0 KB) \u2192 ")) << saved.toStdString();
    const QString path = saved.section(" \u2192 ", 1);
    EXPECT_TRUE(path.endsWith("hrm-employees.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
    EXPECT_EQ(host->current()->message(), saved);

    gw.on("GET", "/api/v1/hrm/reports/export", FakeReply::json(404, {{"message", "Not found"}}));
    EXPECT_EQ(download([&] { page->downloadReport("employees", "xlsx"); }), "Download failed (employees): HTTP 404");
    gw.on("GET", "/api/v1/hrm/reports/export", FakeReply::dropped());
    EXPECT_TRUE(download([&] { page->downloadReport("employees", "csv"); }).startsWith("Download failed (employees): "));
}

TEST_F(ErpModuleReportTest, ExportMenuOffersEachTypeInBothFormats)
{
    gw.setFallback(FakeReply::json(200, Json::array()));
    ASSERT_NO_FATAL_FAILURE(open(hrmReport()));
    QStringList entries;
    for (QAction *action : find<QToolButton>("reportExport")->menu()->actions())
        entries.append(action->text());
    EXPECT_EQ(entries, (QStringList{"Employees (CSV)", "Employees (Excel)"}));

    ErpModuleReport bare = hrmReport();
    bare.exportTypes.clear();
    ASSERT_NO_FATAL_FAILURE(open(bare));
    EXPECT_EQ(find<QToolButton>("reportExport"), nullptr);
}

TEST_F(ErpModuleReportTest, SectionDataDownloadsAsCsvWithEveryColumn)
{
    gw.on("GET", "/api/v1/hrm/reports/headcount-by-department",
          FakeReply::rawJson(200, R"j({"data": [
              {"department": "Ops, North", "count": 4},
              {"department": "Say \"hi\"", "count": 2.0, "note": "line\nbreak"},
              {"department": "trailing ", "count": -5, "active": true},
              {"department": "=HYPERLINK(\"x\")", "count": 0}]})j"));
    gw.setFallback(FakeReply::json(200, Json::array()));
    ASSERT_NO_FATAL_FAILURE(open(hrmReport()));
    const QString message = download([&] { page->downloadChartData(0, "csv"); });
    ASSERT_TRUE(message.startsWith("Headcount by Department saved (")) << message.toStdString();
    const QString path = message.section(" \u2192 ", 1);
    EXPECT_TRUE(path.endsWith("hrm-headcount-by-department.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Union of the keys as columns; quoting where needed; numbers and booleans in their text
    // form; a text that a spreadsheet would run as a formula is neutralised.
    EXPECT_EQ(file.readAll(), QByteArray("department,count,note,active\r\n"
                                         "\"Ops, North\",4,,\r\n"
                                         "\"Say \"\"hi\"\"\",2.0,\"line\nbreak\",\r\n"
                                         "\"trailing \",-5,,true\r\n"
                                         "\"'=HYPERLINK(\"\"x\"\")\",0,,"));

    // The section of another module is named after it; no rows still give the header line.
    const QString empty = download([&] { page->downloadChartData(3, "csv"); });
    QFile posFile(empty.section(" \u2192 ", 1));
    EXPECT_TRUE(posFile.fileName().endsWith("pos-top-products.csv"));
    ASSERT_TRUE(posFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(posFile.readAll(), QByteArray("product,qty"));
}

TEST_F(ErpModuleReportTest, AChangeOfLanguageRerendersTheTexts)
{
    LocaleController locale;
    AppServices::put(&locale);
    gw.setFallback(FakeReply::json(200, Json::array()));
    ASSERT_NO_FATAL_FAILURE(open(hrmReport()));
    page->setRange(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    runTask(locale.setLocale("fr"));
    // The page hears of the language on a later turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return find<QPushButton>("reportRange")->text() == "Plage de dates (année en cours)"; }));
    EXPECT_EQ(find<QPushButton>("reportRange")->text(), "Plage de dates (année en cours)");
    EXPECT_EQ(find<QToolButton>("reportExport")->toolTip(), "Exporter les données");
    EXPECT_EQ(find<QToolButton>("reportExport")->menu()->actions()[0]->text(), "Employés (CSV)");
    EXPECT_EQ(page->cards()[0]->findChild<QLabel *>("reportCardEmpty")->text(), "Aucune donnée disponible");
    runTask(locale.setLocale("en"));
    AppServices::remove<LocaleController>();
}

TEST_F(ErpModuleReportTest, SectionDataDownloadsAsXlsxWithTextCells)
{
    gw.on("GET", "/api/v1/hrm/reports/headcount-by-department",
          FakeReply::rawJson(200, R"j({"data": [{"department": "=1+1", "count": 4}, {"department": "Ops", "count": 2.5, "note": "x"}]})j"));
    gw.setFallback(FakeReply::json(200, Json::array()));
    ASSERT_NO_FATAL_FAILURE(open(hrmReport()));
    const QString message = download([&] { page->downloadChartData(0, "xlsx"); });
    const QString path = message.section(" \u2192 ", 1);
    ASSERT_TRUE(path.endsWith("hrm-headcount-by-department.xlsx")) << message.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<QList<QStringList>> sheet = XlsxReader::readFirstSheet(file.readAll(), &error);
    ASSERT_TRUE(sheet.has_value()) << error.toStdString();
    EXPECT_EQ(*sheet, (QList<QStringList>{{"department", "count", "note"}, {"=1+1", "4"}, {"Ops", "2.5", "x"}}));
}

TEST(ErpModuleReportRules, ReportTypesAndSectionTables)
{
    const std::pair<const char *, const char *> types[] = {
        {"reports/pipeline-funnel", "pipeline-funnel"},
        {"reports/analytics/revenue", "analytics/revenue"},
        {"summary", "summary"},
    };
    for (const auto &[endpoint, expected] : types)
        EXPECT_EQ(ErpModuleReportPage::reportTypeFromEndpoint(endpoint), expected);

    const ReportSection section{.endpoint = "reports/x", .labelKey = "stage", .valueKey = "count"};
    // Columns: the union of keys in first-met order; a missing key is an empty cell.
    const ReportTable table = ErpModuleReportPage::sectionTable(
        section, {Json{{"stage", "Won"}, {"count", 3}}, Json("not a row"),
                  Json{{"count", 2.0}, {"note", "a, \"b\""}, {"ok", true}}});
    EXPECT_EQ(table.columns, (QStringList{"stage", "count", "note", "ok"}));
    ASSERT_EQ(table.lines.size(), 2);
    EXPECT_EQ(table.lines[0][0], (ReportCell{"Won", true, true}));
    EXPECT_EQ(table.lines[0][1], (ReportCell{"3", true, false}));
    EXPECT_EQ(table.lines[0][2], (ReportCell{}));
    EXPECT_EQ(table.lines[1][1], (ReportCell{"2.0", true, false}));
    EXPECT_EQ(table.lines[1][3], (ReportCell{"true", true, false}));

    // No rows: the label and value columns alone (one when they are the same key).
    EXPECT_EQ(ErpModuleReportPage::sectionTable(section, {}).columns, (QStringList{"stage", "count"}));
    const ReportSection same{.endpoint = "e", .labelKey = "k", .valueKey = "k"};
    EXPECT_EQ(ErpModuleReportPage::sectionTable(same, {}).columns, (QStringList{"k"}));
}

TEST(ErpModuleReportRules, ChartCardDrawsRowsAsItsSectionSays)
{
    QList<Json> rows;
    for (int i = 0; i < 20; ++i)
        rows.append(Json{{"label", "r" + std::to_string(i)}, {"v", i == 1 ? Json("12.5") : Json(i)}, {"w", 1}});
    rows[2].erase("label");
    const ReportSection bar{.endpoint = "e", .chartType = ReportChartType::bar, .labelKey = "label", .valueKey = "v",
                            .secondaryValueKey = "w"};
    const charts::BarChartSpec bars = ReportChartCard::barSpec(bar, rows);
    EXPECT_DOUBLE_EQ(bars.values[1], 0); // a numeric text counts as 0 here
    QList<int> labelled;
    for (int i = 0; i < bars.labels.size(); ++i)
        if (!bars.labels[i].isEmpty())
            labelled.append(i);
    EXPECT_EQ(labelled, (QList<int>{0, 3, 6, 9, 12, 15, 18, 19}));
    EXPECT_EQ(bars.colors.size(), 4);

    QList<Json> few = {Json{{"v", 1}}, Json{{"label", "b"}, {"v", 2}}};
    EXPECT_EQ(ReportChartCard::barSpec(bar, few).labels, (QStringList{"0", "b"})); // bar: index
    ReportSection line = bar;
    line.chartType = ReportChartType::line;
    const charts::LineChartSpec lines = ReportChartCard::lineSpec(line, few);
    EXPECT_EQ(lines.labels, (QStringList{"", "b"})); // line: empty
    ASSERT_EQ(lines.series.size(), 2);
    EXPECT_EQ(lines.series[0].name, "v"); // no legend texts: the keys themselves
    EXPECT_EQ(lines.series[1].name, "w");
    EXPECT_TRUE(lines.series[0].fill.has_value());
    EXPECT_FALSE(lines.series[1].fill.has_value());

    // Only a line section shows the legend of two series.
    ReportChartCard lineCard(line, few, nullptr);
    EXPECT_NE(lineCard.findChild<QWidget *>("reportCardLegend"), nullptr);
    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&lineCard, &languageChange); // the legend is rebuilt, not added to
    const QList<charts::ChartLegendItem *> legend = lineCard.findChildren<charts::ChartLegendItem *>();
    ASSERT_EQ(legend.size(), 2);
    EXPECT_EQ(legend[0]->text(), "v");
    EXPECT_EQ(legend[1]->color(), QColor(0xFFFF4D4F));
    ReportChartCard barCard(bar, few, nullptr);
    EXPECT_EQ(barCard.findChild<QWidget *>("reportCardLegend"), nullptr);
    ReportSection pie = bar;
    pie.chartType = ReportChartType::pie;
    ReportChartCard pieCard(pie, few, nullptr);
    EXPECT_EQ(pieCard.findChild<QWidget *>("reportCardLegend"), nullptr);
    EXPECT_EQ(ReportChartCard::pieSpec(pie, few).slices.size(), 2);

    // Each chart kind without rows says so; the download menu stays and calls back.
    for (ReportChartType type : {ReportChartType::bar, ReportChartType::line, ReportChartType::pie}) {
        QString asked;
        ReportSection s = bar;
        s.chartType = type;
        ReportChartCard card(s, {}, [&](const QString &format) { asked = format; });
        EXPECT_EQ(card.chart(), nullptr);
        EXPECT_EQ(card.findChild<QLabel *>("reportCardEmpty")->text(), "No data available");
        card.findChild<QAction *>("reportDownloadXlsx")->trigger();
        EXPECT_EQ(asked, "xlsx");
    }
    EXPECT_EQ(reportChartTypeName(ReportChartType::pie), "ReportChartType.pie");
}

} // namespace vando::test::reporttest

namespace vando::test::reporttest {

// Saves a picture of a report for review when VANDO_SCREENSHOT_DIR names a folder.
TEST_F(ErpModuleReportTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("VANDO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VANDO_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    VandoTheme::apply(VandoTheme::light());
    gw.on("GET", "/api/v1/sales/reports/by-region",
          FakeReply::json(200, Json::array({{{"region", "Nairobi"}, {"total", 420000}}, {{"region", "Mombasa"}, {"total", 260000}},
                                            {{"region", "Kisumu"}, {"total", 180000}}, {{"region", "Nakuru"}, {"total", 120000}},
                                            {{"region", "Eldoret"}, {"total", 90000}}})));
    Json monthly = Json::array();
    const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        monthly.push_back({{"month", months[i]}, {"revenue", 200 + 40 * i + (i % 3) * 60}, {"expenses", 150 + 25 * i}});
    gw.on("GET", "/api/v1/sales/reports/monthly", FakeReply::json(200, {{"data", monthly}}));
    gw.on("GET", "/api/v1/sales/reports/by-channel",
          FakeReply::json(200, Json::array({{{"channel", "Shop"}, {"count", 540}}, {{"channel", "Online"}, {"count", 310}},
                                            {{"channel", "Phone"}, {"count", 95}}, {{"channel", "Agents"}, {"count", 30}}})));
    ASSERT_NO_FATAL_FAILURE(open({
        .module = "sales",
        .title = {"Sales Reports"},
        .breadcrumbs = {{"Sales"}, {"Reports"}},
        .sections = {
            {.title = {"Revenue by Region"}, .endpoint = "reports/by-region", .chartType = ReportChartType::bar,
             .labelKey = "region", .valueKey = "total"},
            {.title = {"Revenue and Expenses"}, .endpoint = "reports/monthly", .chartType = ReportChartType::line,
             .labelKey = "month", .valueKey = "revenue", .secondaryValueKey = "expenses",
             .valueLegend = Tr3{"Revenue"}, .secondaryLegend = Tr3{"Expenses"}},
            {.title = {"Orders by Channel"}, .endpoint = "reports/by-channel", .chartType = ReportChartType::pie,
             .labelKey = "channel", .valueKey = "count"},
            {.title = {"Returns"}, .endpoint = "reports/returns", .chartType = ReportChartType::bar,
             .labelKey = "reason", .valueKey = "count"},
        },
        .exportTypes = {{.label = {"Sales Orders"}, .type = "sales-orders"}},
    }));
    window->resize(1000, 1800);
    pumpEvents(400);
    window->grab().save(dir + "/erp_module_report.png");
}

} // namespace vando::test::reporttest
