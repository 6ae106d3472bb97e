#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/email_templates_page.h"
#include "vando_business/features/notifications/in_app_notification_panel.h"
#include "vando_business/features/notifications/in_app_notifications_page.h"
#include "vando_business/features/notifications/notifications_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>

namespace vando::notiftest {

// Renders the views into PNGs for review when VANDO_SCREENSHOTS names a folder; skipped otherwise.
class NotifScreenshots : public NotifTest {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        NotifTest::SetUp();
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, Qt::white);
        host.setPalette(pal);
        host.setAutoFillBackground(true);
    }
    void save(QWidget *widget, const QString &name)
    {
        settle(150);
        EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
    }
    Json inbox() const
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto at = [&now](int minutes) { return now.addSecs(-60 * minutes).toString(Qt::ISODate); };
        return Json::array({
            {{"id", "1"}, {"type", "machine_down"}, {"entity_id", "m12"}, {"title", "Machine M-12 stopped"},
             {"message", "Spindle fault reported on line 2."}, {"category", "alert"}, {"is_read", false}, {"created_at", at(4)}},
            {{"id", "2"}, {"type", "low_stock"}, {"entity_id", "p7"}, {"title", "Stock alert"},
             {"message", "Cement 50kg is below its reorder level."}, {"category", "task"}, {"is_read", false}, {"created_at", at(95)}},
            {{"id", "3"}, {"type", "invoice_overdue"}, {"entity_id", "inv42"}, {"title", "Invoice INV-0042 overdue"},
             {"message", "Acme Ltd has not paid invoice INV-0042."}, {"category", "payment"}, {"is_read", true}, {"created_at", at(60 * 30)}},
            {{"id", "4"}, {"type", "payroll_reminder"}, {"title", "Payroll reminder"},
             {"message", "March payroll closes on Friday."}, {"category", "system"}, {"is_read", true}, {"created_at", at(60 * 24 * 9)}},
        });
    }
    QString folder;
};

TEST_F(NotifScreenshots, PanelAndInbox)
{
    gw.on("GET", kApi + "/notifications/in-app/me", FakeReply::json(200, {{"data", inbox()}}));
    gw.on("GET", kApi + "/notifications/in-app/me/unread-count", FakeReply::json(200, {{"unread_count", 2}}));
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    controller->syncPolling(true);
    host.resize(900, 640);
    auto *bell = new QPushButton(QStringLiteral("🔔"), &host);
    bell->setGeometry(820, 12, 40, 40);
    host.show();
    notifications::showNotificationPanel(bell);
    ASSERT_TRUE(waitUntil([this] { return host.findChildren<notifications::InAppNotificationTile *>().size() >= 4; }));
    save(&host, "notification_panel");

    for (auto *w : host.findChildren<QWidget *>(QStringLiteral("notificationPanelBarrier")))
        w->hide();
    auto *page = new notifications::InAppNotificationsPage(&host);
    page->setGeometry(0, 0, 900, 640);
    page->setAutoFillBackground(true);
    page->show();
    page->raise();
    ASSERT_TRUE(waitUntil([page] { return page->findChildren<notifications::InAppNotificationTile *>().size() >= 4; }));
    save(page, "notifications_inbox");
}

TEST_F(NotifScreenshots, CampaignWizardAndTemplatePreview)
{
    gw.on("GET", kApi + "/notifications/contacts",
          FakeReply::json(200, {{"data", Json::array({{{"id", "k1"}, {"name", "Ada Lovelace"}, {"email", "ada@example.com"}, {"phone", "+254700000001"}},
                                                      {{"id", "k2"}, {"name", "Bob Otieno"}, {"phone", "+254700000002"}}})}}));
    gw.on("GET", kApi + "/notifications/contact-groups",
          FakeReply::json(200, {{"data", Json::array({{{"id", "g1"}, {"name", "VIP customers"}, {"member_count", 12}},
                                                      {{"id", "g2"}, {"name", "Drivers"}, {"member_count", 5}}})}}));
    gw.on("GET", kApi + "/notifications/channels/catalog",
          FakeReply::json(200, {{"sms_channels", Json::array({{{"id", "s1"}, {"name", "Africa's Talking"}}})}}));
    host.resize(1000, 720);
    auto *wizard = notifications::createCampaignAddPage(&host);
    wizard->setGeometry(0, 0, 1000, 720);
    host.show();
    wizard->show();
    settle(50);
    auto *channel = qobject_cast<QComboBox *>(visible("wizardChannel"));
    channel->setCurrentIndex(channel->findData("sms"));
    Q_EMIT channel->activated(channel->currentIndex());
    ASSERT_TRUE(waitUntil([this] { return visible("wizardProvider") != nullptr; }));
    click("wizardPrimary");
    settle();
    qobject_cast<QLineEdit *>(visible("wizardName"))->setText("March promotion");
    qobject_cast<QPlainTextEdit *>(visible("wizardMessage"))->setPlainText("Hello {{name}}, enjoy 10% off all orders this week.");
    click("wizardPrimary");
    ASSERT_TRUE(waitUntil([this] { return visible("wizardGroup_g1") != nullptr; }));
    click("wizardGroup_g1");
    settle();
    click("wizardContact_k2");
    settle(50);
    save(wizard, "campaign_wizard_recipients");
    click("wizardPrimary");
    save(wizard, "campaign_wizard_review");
    delete wizard;

    gw.on("GET", kApi + "/notifications/email-templates",
          FakeReply::json(200, Json::array({{{"key", "welcome"}, {"name", "Welcome"}, {"category", "Accounts"},
                                             {"subject", "Welcome to {{company}}"}, {"body", "<h1>Welcome</h1>"},
                                             {"variables", Json::array({"name", "company"})}, {"sample_data", {{"name", "Ada"}}},
                                             {"has_override", true}, {"active", true}, {"enabled", true}}})));
    gw.on("POST", kApi + "/notifications/email-templates/welcome/preview",
          FakeReply::json(200, {{"data", {{"subject", "Welcome to Demo Ltd"},
                                          {"html", "<div style='font-family:sans-serif'><h1 style='color:#5F63F2'>Welcome, Ada</h1>"
                                                   "<p>Your account at <b>Demo Ltd</b> is ready.</p>"
                                                   "<img src='https://cdn.example.com/logo.png' width='48' height='48'>"
                                                   "<script>alert('x')</script><iframe src='https://evil.example'></iframe>"
                                                   "<p><a href='https://example.com/start'>Get started</a></p></div>"}}}}));
    auto *templates = new notifications::EmailTemplatesPage(&host);
    templates->setGeometry(0, 0, 1000, 720);
    templates->show();
    ASSERT_TRUE(waitUntil([templates] { return !templates->isBusy() && templates->selectedKey(); }));
    click("templatePreview");
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&dialog] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == "templatePreviewDialog" && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    dialog->resize(620, 520);
    save(dialog, "email_template_preview");
    dialog->accept();
}

} // namespace vando::notiftest

namespace vando::notiftest {

TEST_F(NotifScreenshots, GroupManageDialogAndNarrowLog)
{
    gw.on("GET", kApi + "/notifications/contact-groups/g1",
          FakeReply::json(200, {{"group", {{"id", "g1"}, {"name", "Nairobi drivers"}, {"description", "Everyone who drives the city routes"}}},
                                {"members", Json::array({{{"id", "k1"}, {"name", "Amina Wanjiru"}, {"email", "amina@example.com"}, {"phone", "+254711000001"}},
                                                         {{"id", "k2"}, {"name", "Brian Otieno"}, {"phone", "+254711000002"}}})}}));
    gw.on("GET", kApi + "/notifications/contacts",
          FakeReply::json(200, {{"data", Json::array({{{"id", "k1"}, {"name", "Amina Wanjiru"}, {"email", "amina@example.com"}, {"phone", "+254711000001"}},
                                                      {{"id", "k2"}, {"name", "Brian Otieno"}, {"phone", "+254711000002"}},
                                                      {{"id", "k3"}, {"name", "Chloé Martin"}, {"email", "chloe@example.fr"}},
                                                      {{"id", "k4"}, {"name", "Daudi Mwangi"}, {"email", "daudi@example.com"}, {"phone", "+255754000004"}},
                                                      {{"id", "k5"}, {"name", ""}, {"email", "noname@example.com"}}})}}));
    host.resize(1000, 720);
    auto *page = notifications::createContactGroupDetailPage("g1", &host);
    page->setGeometry(0, 0, 1000, 720);
    host.show();
    page->show();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("memberRow_k2") != nullptr; }));
    settle(100);
    ASSERT_TRUE(click("groupManage"));
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&dialog] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == "manageGroupContactsDialog" && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    for (auto *row : dialog->findChildren<QWidget *>("manageRow_k4"))
        if (auto *box = row->findChild<QAbstractButton *>("manageTick"))
            box->setChecked(true);
    settle(150);
    QPixmap shot = page->grab();
    const QPixmap over = dialog->grab();
    {
        QPainter painter(&shot);
        painter.fillRect(shot.rect(), QColor(0, 0, 0, 80));
        painter.drawPixmap((shot.width() - over.width()) / 2, (shot.height() - over.height()) / 2, over);
    }
    EXPECT_TRUE(shot.save(folder + "/group_manage_dialog.png"));
    dialog->reject();
    settle();
    delete page;

    gw.on("GET", kApi + "/notifications/notifications",
          FakeReply::json(200, {{"data", Json::array({{{"id", "n1"}, {"channel", "email"}, {"status", "sent"}, {"recipient", "amina@example.com"},
                                                       {"subject", "Your March payslip"}, {"created_at", "2026-03-28T09:15:00Z"}},
                                                      {{"id", "n2"}, {"channel", "sms"}, {"status", "failed"}, {"recipient", "+254711000002"},
                                                       {"message", "Route 12 starts at 6:30 tomorrow."}, {"created_at", "2026-03-28T08:02:00Z"}},
                                                      {{"id", "n3"}, {"channel", "whatsapp"}, {"status", "pending"}, {"recipient", "+255754000004"},
                                                       {"message", "Your delivery is on its way."}, {"created_at", "2026-03-27T17:40:00Z"}}})}}));
    host.resize(480, 820);
    auto *log = notifications::createNotificationsListPage(&host);
    log->setGeometry(0, 0, 480, 820);
    log->show();
    ASSERT_TRUE(waitUntil([this] { return visible("notification-card-n3") != nullptr; }));
    save(log, "notification_log_narrow");
}

} // namespace vando::notiftest
