#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/service_logs_page.h"
#include "vando_core/src/export/csv.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::waitUntil;

namespace {
Json logPage(int count, int from = 0)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"timestamp", "2025-01-02T10:00:00Z"}, {"service_name", "svc"}, {"level", "INFO"},
                        {"message", "m" + std::to_string(from + i)}});
    return rows;
}

class ServiceLogsTest : public SettingsPageTest {
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        qputenv("HOME", home.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QDir(downloads).removeRecursively();
    }
    void TearDown() override
    {
        QDir(downloads).removeRecursively();
        QStandardPaths::setTestModeEnabled(false);
        SettingsPageTest::TearDown();
    }
    QWidget *openLogs(ServiceLogKind kind)
    {
        page = ServiceLogsPage::create(kind, &host);
        page->resize(host.size());
        host.show();
        page->show();
        return page;
    }
    void chooseRange(QDate from, QDate to)
    {
        widget<QPushButton>("rangeButton")->click();
        QDialog *picker = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<DateRangePickerDialog *>(w); d && d->isVisible())
                    picker = d;
            return picker != nullptr;
        });
        ASSERT_NE(picker, nullptr);
        static_cast<DateRangePickerDialog *>(picker)->setSelectedRange({from, to});
        picker->accept();
        ASSERT_TRUE(waitUntil([&] { return widget<QPushButton>("rangeButton")->text().startsWith(from.toString("yyyy-MM-dd")); }));
    }
    void exportAs(const char *format)
    {
        widget<QToolButton>("exportMenu")->menu()->findChild<QAction *>(QStringLiteral("export_") + format)->trigger();
    }
    QTemporaryDir home;
    QString downloads;
};
} // namespace

TEST_F(SettingsPageTest, ServiceLogExportFilesReadBack)
{
    const QList<Json> records{
        Json{{"timestamp", "t1"}, {"service_name", "=HYPERLINK(\"x\")"}, {"message", "a, \"quoted\"\nline"}, {"extra_data", {{"k", 1}}}},
        Json{{"timestamp", "t2"}, {"level", "WARN"}, {"message", "ünï"}},
    };
    const QStringList columns = ServiceLogsPage::exportColumns(ServiceLogKind::application);

    ServiceLogExportWriter csv("csv", columns);
    QByteArray csvBytes = csv.begin();
    csvBytes += csv.add({records[0]});
    csvBytes += csv.add({records[1]});
    csvBytes += csv.finish();
    const QList<QStringList> rows = csvRead(csvBytes);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], columns);
    EXPECT_EQ(rows[1][1], "'=HYPERLINK(\"x\")");
    EXPECT_EQ(rows[1][4], "a, \"quoted\"\nline");
    EXPECT_EQ(rows[1][5], "");
    EXPECT_EQ(rows[1][6], "{\"k\":1}");
    EXPECT_EQ(rows[2][2], "WARN");
    EXPECT_EQ(rows[2][4], QString::fromUtf8("ünï"));

    ServiceLogExportWriter lines("jsonl", columns);
    QByteArray jsonl = lines.begin();
    jsonl += lines.add(records);
    jsonl += lines.add({Json{{"n", 3}}});
    jsonl += lines.finish();
    const QList<QByteArray> split = jsonl.split('\n');
    ASSERT_EQ(split.size(), 3);
    EXPECT_EQ(jsonl.count('\n'), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(json::parse(QByteArrayView(split[i]))->dump(), records[i].dump());

    ServiceLogExportWriter array("json", columns);
    QByteArray pretty = array.begin();
    pretty += array.add(records);
    pretty += array.finish();
    const std::optional<Json> parsed = json::parse(QByteArrayView(pretty));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->dump(), Json::array({records[0], records[1]}).dump());
    EXPECT_TRUE(pretty.contains("\n    \"timestamp\""));
    ServiceLogExportWriter none("json", columns);
    const QByteArray empty = none.begin() + none.finish();
    EXPECT_EQ(json::parse(QByteArrayView(empty))->dump(), "[]");
}

TEST_F(ServiceLogsTest, ListLoadsOnePageAtATimeAndShowsFailures)
{
    gw.setHandler([](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.path != "/api/v1/logs/gateway-logs")
            return std::nullopt;
        const int page = request.query.queryItemValue("page").toInt();
        if (page == 1)
            return FakeReply::json(200, {{"data", Json::array({{{"request_method", "GET"}, {"response_status", 204}},
                                                               {{"service_name", "pay"}}})}});
        return FakeReply::json(500, {{"message", "db down"}});
    });
    openLogs(ServiceLogKind::gateway);
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QPushButton *>("logTile").size() == 2; }));
    const QList<QPushButton *> tiles = page->findChildren<QPushButton *>("logTile");
    EXPECT_EQ(tiles[0]->findChild<QLabel *>("logTitle")->text(), "GET ");
    EXPECT_EQ(tiles[0]->findChild<QLabel *>("logStatus")->text(), "204");
    EXPECT_EQ(tiles[1]->findChild<QLabel *>("logTitle")->text(), "Gateway request");
    EXPECT_EQ(tiles[1]->findChild<QLabel *>("logStatus")->text(), "REQUEST");
    EXPECT_TRUE(tiles[1]->findChild<QLabel *>("logSubtitle")->text().startsWith(QString::fromUtf8("pay · 0 ms · ")));
    EXPECT_FALSE(widget<QPushButton>("loadMore")->isVisible());
    EXPECT_EQ(widget<QPushButton>("rangeButton")->text(), "Any date");
    EXPECT_FALSE(gw.requests().last().query.hasQueryItem("start_date"));

    auto *method = widget<QComboBox>("extraFilter");
    widget<QLineEdit>("serviceFilter")->setText("  pay ");
    method->setCurrentIndex(method->findData("POST"));
    Q_EMIT method->activated(method->currentIndex());
    ASSERT_TRUE(waitUntil([&] { return gw.requests().size() == 2; }));
    const QUrlQuery query = gw.requests().last().query;
    EXPECT_EQ(query.queryItemValue("service_name"), "pay");
    EXPECT_EQ(query.queryItemValue("request_method"), "POST");
    EXPECT_EQ(query.queryItemValue("limit"), "50");
}

TEST_F(ServiceLogsTest, LoadMoreCannotOverlapAndFailureKeepsRows)
{
    gw.setHandler([](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        const int page = request.query.queryItemValue("page").toInt();
        if (page == 1)
            return FakeReply::json(200, logPage(50));
        if (page == 2)
            return FakeReply::json(200, logPage(50, 50)).after(200);
        return FakeReply::json(503, {{"message", "busy"}});
    });
    openLogs(ServiceLogKind::application);
    auto *more = widget<QPushButton>("loadMore");
    ASSERT_TRUE(waitUntil([&] { return more->isVisible(); }));
    more->click();
    more->click();
    EXPECT_FALSE(more->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QPushButton *>("logTile").size() == 100; }));
    EXPECT_EQ(gw.requests().size(), 2);
    more->click();
    ASSERT_TRUE(waitUntil([&] { return widget<StatusBox>("errorBanner")->isVisible(); }));
    EXPECT_EQ(widget<StatusBox>("errorBanner")->text(), "Could not load logs: Exception: busy");
    EXPECT_EQ(page->findChildren<QPushButton *>("logTile").size(), 100);
    more->click();
    ASSERT_TRUE(waitUntil([&] { return gw.requests().size() == 4; }));
    EXPECT_EQ(gw.requests().last().query.queryItemValue("page"), "3");
}

TEST_F(ServiceLogsTest, ExportStreamsPagesWithTheFiltersOfItsStart)
{
    gw.setHandler([](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        const int limit = request.query.queryItemValue("limit").toInt();
        const int page = request.query.queryItemValue("page").toInt();
        if (limit == 50)
            return FakeReply::json(200, Json::array());
        if (page <= 2)
            return FakeReply::json(200, logPage(500, (page - 1) * 500)).after(page == 1 ? 150 : 0);
        return FakeReply::json(200, Json::array());
    });
    openLogs(ServiceLogKind::application);
    exportAs("csv");
    EXPECT_EQ(lastSnack(), "Choose a date range before exporting.");
    chooseRange(QDate(2025, 1, 1), QDate(2025, 3, 31));
    exportAs("jsonl");
    ASSERT_TRUE(waitUntil([&] { return widget<QFrame>("exportProgress")->isVisible(); }));
    // A filter changed during the export applies to the list, not to the pages still to come.
    auto *level = widget<QComboBox>("extraFilter");
    level->setCurrentIndex(level->findData("ERROR"));
    Q_EMIT level->activated(level->currentIndex());
    ASSERT_TRUE(waitUntil([&] { return lastSnack().startsWith("Exported "); }));
    EXPECT_TRUE(lastSnack().startsWith("Exported 1000 records to "));
    QList<test::RecordedRequest> exportPages;
    for (const auto &r : gw.requests())
        if (r.query.queryItemValue("limit") == "500")
            exportPages.append(r);
    ASSERT_EQ(exportPages.size(), 3);
    for (const auto &r : exportPages) {
        EXPECT_FALSE(r.query.hasQueryItem("level"));
        EXPECT_EQ(r.query.queryItemValue("start_date"), "2025-01-01");
    }
    QFile file(downloads + "/application-logs_2025-01-01_to_2025-03-31.jsonl");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_EQ(json::text(*json::parse(QByteArrayView(lines[999])), "message"), "m999");
}

TEST_F(ServiceLogsTest, ExportCancelAndEmptyResultLeaveNoFile)
{
    gw.setHandler([](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        const int limit = request.query.queryItemValue("limit").toInt();
        if (limit == 50)
            return FakeReply::json(200, Json::array());
        if (request.query.queryItemValue("service_name") == "none")
            return FakeReply::json(200, Json::array());
        return FakeReply::json(200, logPage(500)).after(100);
    });
    openLogs(ServiceLogKind::application);
    chooseRange(QDate(2025, 1, 1), QDate(2025, 1, 31));
    exportAs("csv");
    ASSERT_TRUE(waitUntil([&] { return widget<QFrame>("exportProgress")->isVisible(); }));
    widget<QPushButton>("cancelExport")->click();
    ASSERT_TRUE(waitUntil([&] { return !widget<QFrame>("exportProgress")->isVisible(); }));
    EXPECT_EQ(lastSnack(), "Export cancelled; no file was kept.");
    EXPECT_TRUE(QDir(downloads).entryList(QDir::Files).isEmpty());

    widget<QLineEdit>("serviceFilter")->setText("none");
    widget<QPushButton>("applyFilters")->click();
    exportAs("csv");
    ASSERT_TRUE(waitUntil([&] { return widget<StatusBox>("errorBanner")->isVisible(); }));
    EXPECT_EQ(widget<StatusBox>("errorBanner")->text(), "Could not load logs: Exception: No log records match these filters.");
    EXPECT_TRUE(QDir(downloads).entryList(QDir::Files).isEmpty());
}

} // namespace vando::settings::settingstest
