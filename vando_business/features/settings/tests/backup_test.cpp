#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/backup_settings_page.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::waitUntil;

TEST_F(SettingsPageTest, BackupListScheduleAndSignedInDownload)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_EQ(BackupSettingsPage::formatDate("2026-06-15"), "Jun 15, 2026  00:00");
    EXPECT_EQ(BackupSettingsPage::formatDate("soon"), "soon");

    gw.on("GET", "/api/v1/settings/backup",
          FakeReply::json(200, {{"auto_backup", true}, {"retention_days", 14},
                                {"backups", Json::array({{{"id", "b1"}, {"document_id", "doc/1"}, {"status", "completed"},
                                                          {"filename", "../../etc/tenant.sql.gz"}, {"size_mb", 12.5}},
                                                         {{"id", "b2"}, {"status", "pending"}, {"document_id", "d2"}},
                                                         {{"id", "b3"}, {"status", "failed"}}})}}));
    gw.on("GET", "/api/v1/media/documents/doc%2F1/download", FakeReply::text(200, "DUMP", "application/gzip"));
    gw.on("PUT", "/api/v1/settings/backup", FakeReply::json(200, Json::object()));
    gw.on("DELETE", "/api/v1/settings/backup/b2", FakeReply::json(200, Json::object()));
    open(&BackupSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("backupRow").size() == 3; }));
    const QList<QFrame *> rows = page->findChildren<QFrame *>("backupRow");
    EXPECT_NE(rows[0]->findChild<QLabel *>("latestLabel"), nullptr);
    EXPECT_EQ(rows[0]->findChild<QToolButton *>("deleteBackup"), nullptr);
    EXPECT_EQ(rows[1]->findChild<QToolButton *>("downloadBackup"), nullptr);
    EXPECT_NE(rows[2]->findChild<QToolButton *>("deleteBackup"), nullptr);
    EXPECT_TRUE(rows[2]->findChild<QLabel *>("backupDetail")->text().startsWith(QString::fromUtf8("? MB • ")));
    EXPECT_EQ(widget<QLineEdit>("retentionDays")->text(), "14");

    rows[0]->findChild<QToolButton *>("downloadBackup")->click();
    ASSERT_TRUE(waitUntil([&] { return lastSnack().startsWith("Saved to "); }));
    EXPECT_EQ(gw.count("GET", "/api/v1/media/documents/doc%2F1/download"), 1);
    const QString path = lastSnack().mid(9);
    EXPECT_EQ(QFileInfo(path).fileName(), "tenant.sql.gz");
    EXPECT_EQ(QFileInfo(path).dir(), QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    QFile::remove(path);

    for (const char *typed : {"abc", "0", "5000"}) {
        widget<QLineEdit>("retentionDays")->setText(typed);
        widget<QPushButton>("saveSchedule")->click();
        EXPECT_TRUE(widget<StatusBox>("messageBox")->text().startsWith("Retention must be")) << typed;
    }
    test::pumpEvents(20);
    EXPECT_EQ(gw.count("PUT", "/api/v1/settings/backup"), 0);
    widget<QLineEdit>("retentionDays")->setText(" 45 ");
    widget<QPushButton>("saveSchedule")->click();
    ASSERT_TRUE(waitUntil([&] { return widget<StatusBox>("messageBox")->text() == "Settings saved"; }));
    EXPECT_EQ(gw.requests("PUT", "/api/v1/settings/backup").last().json().dump(), R"({"auto_backup":true,"frequency":"daily","retention_days":45})");

    page->findChildren<QFrame *>("backupRow")[1]->findChild<QToolButton *>("deleteBackup")->click();
    QDialog *confirm = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "confirmDialog" && w->isVisible())
                confirm = qobject_cast<QDialog *>(w);
        return confirm != nullptr;
    }));
    confirm->findChild<QPushButton *>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/settings/backup") == 2; }));
    EXPECT_EQ(gw.count("DELETE", "/api/v1/settings/backup/b2"), 1);
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(SettingsPageTest, BackupHostedCardAndFailedLoad)
{
    gw.on("GET", "/api/v1/settings/backup", FakeReply::json(200, {{"backup_enabled", false}}));
    open(&BackupSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return widget<QLabel>("deploymentLabel")->isVisible(); }));
    EXPECT_EQ(widget<QLabel>("deploymentLabel")->text(), "Deployment: onprem");
    delete page;
    page = nullptr;

    gw.reset();
    gw.on("GET", "/api/v1/settings/backup", FakeReply::json(200, {{"auto_backup", "yes"}}));
    open(&BackupSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return widget<QPushButton>("saveSchedule")->isVisible(); }));
    EXPECT_FALSE(widget<QPushButton>("saveSchedule")->isEnabled());
}

} // namespace vando::settings::settingstest
