#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/notifications_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::notiftest {

const QString kGroups = kApi + "/notifications/contact-groups";
const QString kCampaignsPath = kApi + "/notifications/campaigns";

class GroupPagesTest : public NotifTest {
protected:
    QWidget *open(QWidget *page)
    {
        page->resize(1000, 800);
        host.show();
        page->show();
        settle();
        return page;
    }
    QDialog *dialogNamed(const QString &name)
    {
        QDialog *found = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                    found = d;
            return found != nullptr;
        });
        return found;
    }
    // Fills the quick sheet for an SMS send-now campaign and submits it.
    void submitQuick(QDialog *sheet)
    {
        ASSERT_TRUE(waitUntil([sheet] { return sheet->findChild<QComboBox *>("quickChannel")->isVisible(); }));
        auto *channel = sheet->findChild<QComboBox *>("quickChannel");
        channel->setCurrentIndex(channel->findData("sms"));
        Q_EMIT channel->activated(channel->currentIndex());
        sheet->findChild<QPlainTextEdit *>("quickMessage")->setPlainText(" Hello {{name}} ");
        sheet->findChild<QPushButton *>("quickSubmit")->click();
    }
};

TEST(ImportedContacts, RowsBecomeContactsBySource)
{
    const struct {
        const char *source;
        Json row;
        const char *name;
        const char *email;
    } cases[] = {
        {"hrm-employees", {{"id", 7}, {"first_name", " Ann "}, {"work_email", "ann@x"}}, "Ann", "ann@x"},
        {"hrm-employees", {{"id", 8}}, "", ""},
        {"lms-students", {{"full_name", nullptr}, {"name", "Ben"}, {"email", "b@x"}}, "Ben", "b@x"},
        {"crm-contacts", {{"name", ""}, {"full_name", "Cara"}}, "", ""},
        {"crm-contacts", {{"full_name", "Dan"}}, "Dan", ""},
        {"logistics-drivers", {{"full_name", "Eve"}, {"phone", 2547}}, "Eve", ""},
    };
    for (const auto &c : cases) {
        const Json contact = notifications::extractImportedContact(QString::fromLatin1(c.source), c.row);
        EXPECT_EQ(contact["name"], c.name) << c.row.dump();
        EXPECT_EQ(contact["email"], c.email) << c.row.dump();
        EXPECT_EQ(contact["source"], c.source);
        EXPECT_EQ(contact.size(), 5u);
    }
    EXPECT_EQ(notifications::extractImportedContact("hrm-employees", Json{{"id", 7}})["source_id"], "7");
    EXPECT_EQ(notifications::extractImportedContact("logistics-drivers", Json{{"phone", 2547}})["phone"], "2547");
}

TEST_F(GroupPagesTest, QuickCampaignReportsASendThatFailed)
{
    gw.on("GET", kApi + "/notifications/channels/catalog", FakeReply::json(200, {{"sms_channels", Json::array({{{"id", "s1"}, {"name", "Main"}}})}}));
    const struct {
        FakeReply send;
        SnackTone tone;
        const char *snack;
    } cases[] = {
        {FakeReply::json(202, {}), SnackTone::success, "Campaign queued — sending to \"VIP\" in background"},
        {FakeReply::json(402, {{"message", "Wallet empty"}}), SnackTone::warning, "Campaign created but not sent: Wallet empty"},
        {FakeReply::dropped(), SnackTone::warning, "Campaign created but not sent: "},
    };
    for (const auto &c : cases) {
        went.clear();
        gw.on("POST", kCampaignsPath, FakeReply::json(201, {{"data", {{"id", "q 1"}}}}));
        gw.on("POST", kCampaignsPath + "/q%201/send", c.send);
        auto *sheet = notifications::createQuickCampaignSheet("g/1", "VIP", &host);
        host.show();
        sheet->open();
        submitQuick(sheet);
        ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); })) << c.snack;
        EXPECT_EQ(went.last(), "/notifications/campaigns/q%201");
        EXPECT_EQ(snackTone(), c.tone) << c.snack;
        EXPECT_TRUE(snackText().startsWith(QString::fromUtf8(c.snack))) << snackText().toStdString();
        const Json body = gw.requests("POST", kCampaignsPath).last().json();
        EXPECT_EQ(body["group_ids"], Json::array({"g/1"}));
        EXPECT_EQ(body["message"], "Hello {{name}}");
        EXPECT_EQ(body["provider_id"], "");
        EXPECT_FALSE(body.contains("scheduled_at"));
        delete sheet;
    }

    // A refused creation keeps the sheet open with the message.
    gw.on("POST", kCampaignsPath, FakeReply::json(422, {{"message", ""}}));
    auto *sheet = notifications::createQuickCampaignSheet("g1", "VIP", &host);
    sheet->open();
    went.clear();
    submitQuick(sheet);
    ASSERT_TRUE(waitUntil([sheet] { return sheet->findChild<QLabel *>("quickError")->text() == "Failed to create campaign"; }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->findChild<QPushButton *>("quickSubmit")->isEnabled());
    EXPECT_TRUE(went.isEmpty());
    delete sheet;
}

TEST_F(GroupPagesTest, GroupsListAndDetail)
{
    gw.on("GET", kGroups, FakeReply::json(200, {{"data", Json::array({{{"id", "g1"}, {"name", "VIP"}, {"member_count", 1}},
                                                                       {{"id", "g2"}, {"name", "Drivers"}}})}}));
    open(notifications::createContactGroupsListPage(&host));
    ASSERT_TRUE(waitUntil([this] { return visible("groupRow_g1") != nullptr; }));
    EXPECT_EQ(visible("groupRow_g1")->findChild<QLabel *>("groupMembers")->text(), "1 member");
    EXPECT_EQ(visible("groupRow_g2")->findChild<QLabel *>("groupMembers")->text(), "0 members");

    // A blank name creates nothing.
    ASSERT_TRUE(click("groupsNew"));
    QDialog *dialog = dialogNamed("newGroupDialog");
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit *>("newGroupName")->setText("   ");
    dialog->findChild<QPushButton *>("newGroupCreate")->click();
    settle(50);
    EXPECT_EQ(gw.count("POST", kGroups), 0);

    gw.on("GET", kGroups + "/g1", FakeReply::json(200, {{"data", {{"group", {{"id", "g1"}, {"name", "VIP"}}},
                                                                  {"members", Json::array({{{"id", "k1"}, {"name", "Ada"}}})}}}}));
    tap(visible("groupRow_g1"));
    ASSERT_TRUE(waitUntil([this] { return !pushed.isEmpty(); }));
    EXPECT_EQ(pushed.last(), "/notifications/contact-groups/g1");

    auto *detail = open(notifications::createContactGroupDetailPage("g1", &host));
    ASSERT_TRUE(waitUntil([this] { return visible("memberRow_k1") != nullptr; }));
    EXPECT_EQ(qobject_cast<QLabel *>(visible("groupSummary"))->text(), "VIP  ·  1 member");
    gw.on("DELETE", kGroups + "/g1/members/k1", FakeReply::json(500, {{"message", ""}}));
    visible("memberRow_k1")->findChild<QToolButton *>("memberRemove")->click();
    QDialog *confirm = dialogNamed("confirmDialog");
    ASSERT_TRUE(confirm);
    confirm->findChild<QPushButton *>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Remove failed"; }));
    EXPECT_TRUE(detail->findChild<QPushButton *>("groupSendCampaign")->isEnabled());
}

TEST_F(GroupPagesTest, ImportSheetSyncsEachSource)
{
    int synced = 0;
    auto *sheet = notifications::createImportFromModuleSheet([&synced] { ++synced; }, &host);
    host.show();
    sheet->open();
    settle();
    const auto statusOf = [sheet](const QString &key) {
        return sheet->findChild<QWidget *>("importSource_" + key)->findChild<QLabel *>("importStatus")->text();
    };
    const auto sync = [sheet](const QString &key) {
        for (auto *card : sheet->findChildren<QWidget *>("importSource_" + key))
            if (card->isVisibleTo(sheet))
                card->findChild<QPushButton *>("importSync")->click();
    };
    EXPECT_EQ(statusOf("crm-contacts"), "Group: CRM Contacts");

    gw.on("GET", kApi + "/crm/contacts", FakeReply::json(200, {{"data", Json::array({{{"id", 1}, {"name", "Ada"}}, {{"id", 2}, {"name", ""}}})}}));
    gw.on("POST", kApi + "/notifications/contacts/batch-upsert", FakeReply::json(200, {{"message", "ok"}}));
    sync("crm-contacts");
    ASSERT_TRUE(waitUntil([&] { return synced == 1; }));
    settle();
    const auto visibleStatus = [sheet](const QString &key) {
        for (auto *card : sheet->findChildren<QWidget *>("importSource_" + key))
            if (card->isVisibleTo(sheet))
                return card->findChild<QLabel *>("importStatus")->text();
        return QString();
    };
    EXPECT_EQ(visibleStatus("crm-contacts"), "Synced 1 contacts → group \"CRM Contacts\"");
    EXPECT_EQ(gw.requests("POST", kApi + "/notifications/contacts/batch-upsert").last().json()["group_name"], "CRM Contacts");

    const struct {
        const char *key;
        const char *path;
        FakeReply reply;
        const char *status;
    } cases[] = {
        {"hrm-employees", "/hrm/employees", FakeReply::json(403, {{"message", "No access"}}), "Fetch failed: No access"},
        {"lms-students", "/lms/students", FakeReply::json(200, Json::array()), "No records found"},
        {"lms-parents", "/lms/parents", FakeReply::json(200, Json::array({{{"id", 1}}})), "No usable records"},
        {"logistics-drivers", "/logistics/drivers", FakeReply::dropped(), "Error: "},
    };
    for (const auto &c : cases) {
        gw.on("GET", kApi + c.path, c.reply);
        sync(c.key);
        ASSERT_TRUE(waitUntil([&] { return visibleStatus(c.key).startsWith(QString::fromUtf8(c.status)); })) << c.key;
    }
    EXPECT_EQ(synced, 1);
    delete sheet;
}

} // namespace vando::notiftest
