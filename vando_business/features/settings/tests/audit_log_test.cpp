#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/audit_log_page.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::runTask;
using test::waitUntil;

namespace {
Json auditRows(int count, int from = 0)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"id", "a" + std::to_string(from + i)}, {"action", "update"}, {"module", "crm"}});
    return rows;
}
} // namespace

TEST_F(SettingsPageTest, AuditQueryAnswerAndMappings)
{
    AuditFilters filters{.module = "crm", .search = "  late invoice ", .range = std::make_pair(QDate(2025, 3, 1), QDate(2025, 3, 31))};
    EXPECT_EQ(AuditLogPage::filterQuery(filters), "&module=crm&q=late+invoice&from=2025-03-01&to=2025-03-31");
    EXPECT_EQ(AuditLogPage::filterQuery({.action = "a&b=c", .search = "   "}), "&action=a%26b%3Dc");
    EXPECT_EQ(AuditLogPage::filterQuery({}), "");

    const AuditPage wrapped = AuditLogPage::readPage(
        Json{{"logs", auditRows(2)}, {"modules", {"crm", "hr-payroll"}}, {"actions", {"CREATE", "LOGIN"}}});
    EXPECT_EQ(wrapped.rows.size(), 2);
    EXPECT_EQ(*wrapped.modules, (QStringList{"crm", "hr-payroll"}));
    EXPECT_EQ(*wrapped.actions, (QStringList{"CREATE", "LOGIN"}));
    EXPECT_TRUE(AuditLogPage::readPage(Json{{"data", 5}, {"logs", auditRows(3)}}).rows.isEmpty());
    EXPECT_EQ(AuditLogPage::readPage(Json::array({1, "x", {{"id", "1"}}})).rows.size(), 1);
    EXPECT_FALSE(AuditLogPage::readPage(auditRows(1)).modules.has_value());
    EXPECT_EQ(AuditLogPage::moduleLabel("hr-payroll"), "Hr payroll");

    const struct {
        const char *action;
        QColor colour;
        const char *icon;
    } actions[] = {
        {"create", palette::green, "add_circle_outline"}, {"LOGIN", palette::purple, "login"},
        {"Reverse", palette::deepOrange, "undo"},         {"ARCHIVE", palette::grey, "history"},
        {"", palette::grey, "history"},
    };
    for (const auto &a : actions) {
        EXPECT_EQ(AuditLogPage::actionColor(a.action), a.colour) << a.action;
        EXPECT_EQ(AuditLogPage::actionIcon(a.action), a.icon) << a.action;
    }
    EXPECT_EQ(AuditLogPage::exportFileName(QDate(2025, 3, 1), QDate(2025, 3, 31), "csv"), "audit-log_20250301_to_20250331.csv");
    EXPECT_EQ(AuditLogPage::exportFileName(QDate(2025, 3, 1), QDate(2025, 3, 31), "jsonl"), "audit-log_20250301_to_20250331.jsonl");

    const struct {
        const char *name;
        Json list;
        int days;
        bool archive;
        const char *email;
    } retention[] = {
        {"empty", Json::array(), 365, true, ""},
        {"zero days", Json::array({{{"key", "audit_retention_days"}, {"value", "0"}}}), 365, true, ""},
        {"negative", Json::array({{{"key", "audit_retention_days"}, {"value", -4}}}), 365, true, ""},
        {"numeric days", Json::array({{{"key", "audit_retention_days"}, {"value", 730}}}), 730, true, ""},
        {"yes", Json::array({{{"key", "audit_archive_to_documents"}, {"value", "YES"}}}), 365, true, ""},
        {"bool true", Json::array({{{"key", "audit_archive_to_documents"}, {"value", true}}}), 365, true, ""},
        {"no", Json::array({{{"key", "audit_archive_to_documents"}, {"value", "no"}}}), 365, false, ""},
        {"later wins",
         Json::array({{{"key", "audit_archive_email"}, {"value", "a@b.co"}}, {{"key", "audit_archive_email"}, {"value", "c@d.io"}}}),
         365, true, "c@d.io"},
    };
    for (const auto &r : retention) {
        const AuditRetention read = AuditLogPage::readRetention(r.list);
        EXPECT_EQ(read.days, r.days) << r.name;
        EXPECT_EQ(read.archive, r.archive) << r.name;
        EXPECT_EQ(read.email, r.email) << r.name;
    }
}

TEST_F(SettingsPageTest, AuditListPagesFiltersAndLoadMoreOnePageAtATime)
{
    gw.on("GET", "/api/v1/settings/audit-log/retention", FakeReply::json(200, Json::array()));
    gw.setHandler([](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.path != "/api/v1/settings/audit-log")
            return std::nullopt;
        const int page = request.query.queryItemValue("page").toInt();
        if (page == 1)
            return FakeReply::json(200, {{"data", {{"logs", auditRows(50)}, {"modules", {"crm", "hr-payroll"}}}}});
        // The second page answers slowly so that a second press arrives while it loads.
        return FakeReply::json(200, auditRows(page == 2 ? 50 : 10, page * 100)).after(page == 2 ? 200 : 0);
    });
    open(&AuditLogPage::create);
    auto *more = widget<QPushButton>("loadMore");
    ASSERT_TRUE(waitUntil([&] { return more->isVisible(); }));
    EXPECT_EQ(page->findChildren<QFrame *>("auditRow").size(), 50);
    auto *modules = widget<QComboBox>("moduleFilter");
    EXPECT_EQ(modules->count(), 3);
    EXPECT_EQ(modules->itemText(2), "Hr payroll");

    more->click();
    EXPECT_FALSE(more->isEnabled());
    more->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("auditRow").size() == 100; }));
    EXPECT_EQ(gw.count("GET", "/api/v1/settings/audit-log"), 2);
    ASSERT_TRUE(waitUntil([&] { return more->isEnabled(); }));
    more->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("auditRow").size() == 110; }));
    EXPECT_FALSE(more->isVisible());

    // A filter reloads from page 1 with the filter in the query; blanks in search add no "q".
    widget<QLineEdit>("search")->setText("   ");
    EXPECT_TRUE(widget<QPushButton>("clearFilters")->isVisible());
    modules->setCurrentIndex(1);
    Q_EMIT modules->activated(1);
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/settings/audit-log") == 4; }));
    EXPECT_EQ(gw.requests("GET", "/api/v1/settings/audit-log").last().target, "/api/v1/settings/audit-log?page=1&limit=50&module=crm");
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("auditRow").size() == 50; }));
}

TEST_F(SettingsPageTest, AuditRowsAndDetail)
{
    gw.on("GET", "/api/v1/settings/audit-log/retention", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/settings/audit-log",
          FakeReply::json(200, Json::array({{{"action", "login"}},
                                            {{"action", "DELETE"}, {"status", "FAILED"}, {"resource", "crm"}, {"module", "crm"},
                                             {"actor_email", "ops@x.io"}, {"actor_id", "123456789"},
                                             {"user_agent", "Mozilla/5.0"}, {"changes", "{\"a\":1}"}}})));
    open(&AuditLogPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("auditRow").size() == 2; }));
    const QList<QFrame *> rows = page->findChildren<QFrame *>("auditRow");
    EXPECT_EQ(rows[0]->findChild<QLabel *>("rowActor")->text(), "System");
    EXPECT_EQ(rows[0]->findChild<QLabel *>("statusChip")->text(), "success");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("rowActor")->text(), "ops@x.io");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("statusChip")->text(), "failed");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("resourceChip"), nullptr);
    EXPECT_NE(rows[1]->findChild<QLabel *>("moduleChip"), nullptr);
    EXPECT_FALSE(widget<QPushButton>("loadMore")->isVisible());

    // Only "action": every other row shows the dash, without copy buttons or changes.
    QWidget *detail = AuditLogPage::openDetail(page, Json{{"action", "login"}});
    EXPECT_EQ(detail->findChild<QLabel *>("detailAction")->text(), "LOGIN");
    EXPECT_EQ(detail->findChild<QLabel *>("statusBadge")->text(), "SUCCESS");
    EXPECT_EQ(detail->findChild<QLabel *>("value_action")->text(), "login");
    EXPECT_EQ(detail->findChild<QLabel *>("value_actor_name")->text(), QString::fromUtf8("—"));
    EXPECT_EQ(detail->findChild<QToolButton *>("copy_action"), nullptr);
    EXPECT_EQ(detail->findChild<QWidget *>("changesBox"), nullptr);
    delete detail;

    detail = AuditLogPage::openDetail(page, Json{{"action", "x"}, {"status", "Error"}, {"actor_id", "12345678"},
                                                 {"resource_id", "123456789"}, {"changes", "{\"a\":1}"}});
    EXPECT_EQ(detail->findChild<QLabel *>("statusBadge")->text(), "ERROR");
    EXPECT_EQ(detail->findChild<QToolButton *>("copy_actor_id"), nullptr);
    ASSERT_NE(detail->findChild<QToolButton *>("copy_resource_id"), nullptr);
    detail->findChild<QToolButton *>("copy_resource_id")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "123456789");
    EXPECT_EQ(lastSnack(), "Resource ID copied");
    detail->findChild<QToolButton *>("copyChanges")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "{\"a\":1}");
    delete detail;
}

TEST_F(SettingsPageTest, AuditDetailClosesOnAClickOutsideButNotInside)
{
    gw.on("GET", "/api/v1/settings/audit-log/retention", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/settings/audit-log", FakeReply::json(200, Json::array()));
    open(&AuditLogPage::create);
    QPointer<QWidget> detail = AuditLogPage::openDetail(page, Json{{"action", "login"}, {"actor_name", "Ada"}});
    ASSERT_TRUE(waitUntil([&] { return detail && detail->isVisible(); }));
    auto *inside = detail->findChild<QLabel *>("value_actor_name");
    QTest::mouseClick(inside, Qt::LeftButton);
    test::pumpEvents(3);
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->isVisible()) << "a click inside keeps it open";

    // A click on the page behind it reaches whatever is on top there.
    QWidget *under = host.childAt(QPoint(5, 5));
    ASSERT_TRUE(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&host, QPoint(5, 5)));
    EXPECT_TRUE(waitUntil([&] { return !detail || !detail->isVisible(); }));
}

TEST_F(SettingsPageTest, AuditRetentionValidatesAndSaves)
{
    gw.on("GET", "/api/v1/settings/audit-log", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/settings/audit-log/retention",
          FakeReply::json(200, Json::array({{{"key", "audit_retention_days"}, {"value", "730"}},
                                            {{"key", "audit_archive_to_documents"}, {"value", "0"}}})));
    gw.on("PUT", "/api/v1/settings/audit-log/retention", FakeReply::json(422, {{"message", ""}}));
    gw.on("PUT", "/api/v1/settings/audit-log/retention", FakeReply::json(200, Json::object()));
    open(&AuditLogPage::create);
    auto *days = widget<QLineEdit>("retentionDays");
    auto *save = widget<QPushButton>("retentionSave");
    ASSERT_TRUE(waitUntil([&] { return days->text() == "730" && save->isEnabled(); }));
    EXPECT_EQ(widget<QLabel>("retentionCardSubtitle")->text(), QString::fromUtf8("Keep 730 days · no archive · no email"));

    const struct {
        const char *days;
        const char *email;
        const char *error;
    } refused[] = {
        {"", "", "Retention days must be a positive integer"},
        {"0", "", "Retention days must be a positive integer"},
        {"-5", "", "Retention days must be a positive integer"},
        {"99999", "", "Retention days must be at most 36500"},
        {"30", "ops@nodot", "Archive email is not a valid address"},
    };
    for (const auto &r : refused) {
        days->setText(r.days);
        widget<QLineEdit>("archiveEmail")->setText(r.email);
        save->click();
        EXPECT_EQ(widget<StatusBox>("retentionError")->text(), r.error) << r.days;
    }
    test::pumpEvents(20);
    EXPECT_EQ(gw.count("PUT", "/api/v1/settings/audit-log/retention"), 0);

    days->setText(" 0730 ");
    widget<QLineEdit>("archiveEmail")->setText(" ops@x.io ");
    save->click();
    ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
    EXPECT_EQ(widget<StatusBox>("retentionError")->text(), "Save failed");
    save->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", "/api/v1/settings/audit-log/retention") == 2 && save->isEnabled(); }));
    EXPECT_EQ(lastSnack(), "Retention settings saved. Next run applies within 24h.");
    const Json body = gw.requests("PUT", "/api/v1/settings/audit-log/retention").last().json();
    EXPECT_EQ(body["settings"][0].dump(),
              R"({"key":"audit_retention_days","value":"730","data_type":"integer","description":"Days to keep audit_trails rows before archive + delete"})");
    EXPECT_EQ(body["settings"][1]["value"], "false");
    EXPECT_EQ(body["settings"][2]["value"], "ops@x.io");
}

// Before a load has succeeded the card holds only the defaults (365 days): saving them would
// overwrite the tenant's real retention, so Save waits, with the reason and Reload, for a load.
TEST_F(SettingsPageTest, AuditRetentionNeverSavesOverAFailedLoad)
{
    const QString path = "/api/v1/settings/audit-log/retention";
    gw.on("GET", "/api/v1/settings/audit-log", FakeReply::json(200, Json::array()));
    gw.on("PUT", path, FakeReply::json(200, Json::object()));
    const struct {
        const char *name;
        FakeReply reply;
        const char *shown;
    } failures[] = {
        {"refused", FakeReply::json(503, {{"message", "Settings store down"}}), "Failed to load retention settings: Settings store down. "},
        {"lost connection", FakeReply::dropped(), "Failed to load retention settings. "},
        {"no list of settings", FakeReply::json(200, Json::object()), "Failed to load retention settings. "},
    };
    // A lost connection is tried again by the client: each load gets its answer however often it asks.
    auto answer = std::make_shared<FakeReply>(failures[0].reply);
    gw.setHandler([answer, path](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.method == "GET" && request.path == path)
            return *answer;
        return std::nullopt;
    });
    open(&AuditLogPage::create);
    auto *days = widget<QLineEdit>("retentionDays");
    auto *save = widget<QPushButton>("retentionSave");
    auto *reload = widget<QPushButton>("retentionReload");
    for (const auto &f : failures) {
        const int asked = gw.count("GET", path);
        if (&f != failures) {
            *answer = f.reply;
            reload->click();
        }
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", path) > asked && reload->isEnabled(); })) << f.name;
        EXPECT_TRUE(widget<StatusBox>("retentionError")->text().startsWith(f.shown)) << f.name << ": "
                                                                                    << widget<StatusBox>("retentionError")->text().toStdString();
        EXPECT_FALSE(widget<StatusBox>("retentionError")->isHidden()) << f.name;
        EXPECT_EQ(widget<QLabel>("retentionCardSubtitle")->text().toStdString(), "Failed to load retention settings") << f.name;
        EXPECT_FALSE(save->isEnabled()) << f.name;
        EXPECT_FALSE(days->isEnabled()) << f.name;
        save->click();
    }
    test::pumpEvents(20);
    EXPECT_EQ(gw.count("PUT", path), 0);

    *answer = FakeReply::json(200, Json::array({{{"key", "audit_retention_days"}, {"value", "2555"}}}));
    reload->click();
    ASSERT_TRUE(waitUntil([&] { return days->text() == "2555" && save->isEnabled(); }));
    EXPECT_TRUE(widget<StatusBox>("retentionError")->isHidden());
    save->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", path) == 1; }));
    EXPECT_EQ(gw.requests("PUT", path).last().json()["settings"][0]["value"], "2555");
    gw.setHandler({});
}

TEST_F(SettingsPageTest, AuditExportSavesTheServerFileAsSent)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    const QByteArray file = "id,action\n1,CREATE\n";
    gw.on("GET", "/api/v1/settings/audit-log", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/settings/audit-log/retention", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/settings/audit-log/export", FakeReply::empty(204));
    gw.on("GET", "/api/v1/settings/audit-log/export", FakeReply::text(200, file, "text/csv"));
    open(&AuditLogPage::create);
    widget<QPushButton>("exportCardHeader")->click();
    auto *download = widget<QPushButton>("exportDownload");
    download->click();
    ASSERT_TRUE(waitUntil([&] { return widget<StatusBox>("exportError")->isVisible(); }));
    EXPECT_EQ(widget<StatusBox>("exportError")->text(), "Export failed (204)");

    widget<QPushButton>("format_jsonl")->click();
    EXPECT_TRUE(widget<QLabel>("exportCardSubtitle")->text().endsWith("JSONL"));
    widget<QPushButton>("format_csv")->click();
    download->click();
    ASSERT_TRUE(waitUntil([&] { return lastSnack().startsWith("Saved to "); }));
    const test::RecordedRequest request = gw.requests("GET", "/api/v1/settings/audit-log/export").last();
    EXPECT_EQ(request.query.queryItemValue("format"), "csv");
    const QString from = request.query.queryItemValue("from").remove('-');
    const QString to = request.query.queryItemValue("to").remove('-');
    const QString path = lastSnack().mid(9).section(" (", 0, 0);
    EXPECT_TRUE(path.endsWith("audit-log_" + from + "_to_" + to + ".csv")) << path.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), file);
    saved.remove();
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace vando::settings::settingstest
