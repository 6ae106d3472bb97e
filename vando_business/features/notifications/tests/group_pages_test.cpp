#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/notifications_pages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QCheckBox>

#include "vando_business/features/notifications/notifications_group_dialogs.h"
#include "vando_business/shared/pickers/phone_field.h"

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
        ASSERT_TRUE(waitUntil([&] { return !went.isEmpty() && snackText().startsWith(QString::fromUtf8(c.snack)); })) << c.snack;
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
    ASSERT_TRUE(waitUntil([sheet] {
        return sheet->findChild<QLabel *>("quickError")->text() == "Failed to create campaign"
            && sheet->findChild<QPushButton *>("quickSubmit")->isEnabled();
    }));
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
    EXPECT_EQ(visible("groupSummary")->findChild<QLabel *>("groupMemberChip")->text(), "1 member");
    EXPECT_EQ(visible("groupSummary")->findChild<QLabel *>("groupSummaryTitle")->text(), "VIP");
    gw.on("DELETE", kGroups + "/g1/members/k1", FakeReply::json(500, {{"message", ""}}));
    visible("memberRow_k1")->findChild<QToolButton *>("memberRemove")->click();
    QDialog *confirm = dialogNamed("confirmDialog");
    ASSERT_TRUE(confirm);
    confirm->findChild<QPushButton *>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Remove failed"; }));
    EXPECT_TRUE(detail->findChild<QPushButton *>("groupSendCampaign")->isEnabled());
}

// A group page whose read answers VIP with Ada and a member the contacts list no longer offers.
class GroupMembersTest : public GroupPagesTest {
protected:
    void SetUp() override
    {
        GroupPagesTest::SetUp();
        gw.on("GET", kGroups + "/g1", FakeReply::json(200, {{"group", {{"id", "g1"}, {"name", "VIP"}, {"description", "Best"}}},
                                                            {"members", Json::array({{{"id", "k1"}, {"name", "Ada"}},
                                                                                     {{"id", "k9"}, {"name", "Gone"}}})}}));
        open(notifications::createContactGroupDetailPage("g1", &host));
        EXPECT_TRUE(waitUntil([this] { return visible("memberRow_k1") != nullptr; }));
    }
    notifications::ManageGroupContactsDialog *openManage()
    {
        EXPECT_TRUE(waitUntil([this] { return click("groupManage"); }));
        return static_cast<notifications::ManageGroupContactsDialog *>(dialogNamed("manageGroupContactsDialog"));
    }
    // The shown child of that name (rows replaced by a search linger hidden until deleted).
    static QWidget *shownIn(QDialog *d, const QString &name)
    {
        test::pumpEvents(10);
        for (auto *w : d->findChildren<QWidget *>(name))
            if (w->isVisibleTo(d))
                return w;
        return nullptr;
    }
    static QStringList shownIds(notifications::ManageGroupContactsDialog *d)
    {
        QStringList ids;
        for (const Json &c : d->shownContacts())
            ids << QString::fromStdString(c["id"].get<std::string>());
        return ids;
    }
    static void tick(QDialog *d, const QString &id, bool on)
    {
        QWidget *row = shownIn(d, "manageRow_" + id);
        ASSERT_TRUE(row) << id.toStdString();
        row->findChild<QCheckBox *>("manageTick")->setChecked(on);
    }
};

TEST_F(GroupMembersTest, ManageSendsTheWholeChosenMembership)
{
    gw.on("GET", kApi + "/notifications/contacts",
          FakeReply::json(200, {{"data", Json::array({{{"id", "k1"}, {"name", "Ada"}, {"email", "ada@x"}},
                                                      {{"id", "k2"}, {"name", "Joanne"}},
                                                      {{"id", "k3"}, {"name", "Bob"}, {"email", "ANNa@x"}, {"phone", "+2547"}},
                                                      {{"id", "k4"}, {"name", ""}}})}}));
    auto *dialog = openManage();
    ASSERT_TRUE(dialog);
    auto *count = dialog->findChild<QLabel *>("manageCount");
    // Members not on offer still count in the selection.
    EXPECT_EQ(count->text(), "2 selected of 4 contacts");
    auto *search = dialog->findChild<QLineEdit *>("manageSearch");
    const struct {
        const char *text;
        QStringList ids;
    } searches[] = {
        {"ann", {"k2", "k3"}},  // a name and an e-mail, any case
        {"ann ", {}},           // not trimmed
        {"+2547", {"k3"}},
        {"", {"k1", "k2", "k3", "k4"}},
    };
    for (const auto &c : searches) {
        search->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(shownIds(dialog), c.ids) << c.text;
    }
    search->setText("ann ");
    EXPECT_TRUE(shownIn(dialog, "manageNone"));
    search->clear();
    // An empty name shows "?".
    ASSERT_TRUE(shownIn(dialog, "manageRow_k4"));
    EXPECT_EQ(shownIn(dialog, "manageRow_k4")->findChild<QLabel *>("avatar")->text(), "?");
    tick(dialog, "k2", true);
    tick(dialog, "k1", false);
    EXPECT_EQ(count->text(), "2 selected of 4 contacts");
    EXPECT_EQ(dialog->selection(), (QStringList{"k9", "k2"}));

    gw.on("PUT", kGroups + "/g1", FakeReply::json(200, {}));
    const int reads = gw.count("GET", kGroups + "/g1");
    dialog->findChild<QPushButton *>("manageSave")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kGroups + "/g1") == reads + 1; }));
    const Json body = gw.requests("PUT", kGroups + "/g1").last().json();
    EXPECT_EQ(body, (Json{{"name", "VIP"}, {"description", "Best"}, {"contact_ids", Json::array({"k9", "k2"})}}));

    // Saving without a change still sends the same ids; Cancel and the close button send nothing.
    dialog = openManage();
    ASSERT_TRUE(dialog);
    dialog->findChild<QPushButton *>("manageSave")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", kGroups + "/g1") == 2; }));
    EXPECT_EQ(gw.requests("PUT", kGroups + "/g1").last().json()["contact_ids"], Json::array({"k1", "k9"}));
    settle();
    for (const char *closer : {"manageCancel", "dialogClose"}) {
        dialog = openManage();
        ASSERT_TRUE(dialog);
        tick(dialog, "k3", true);
        dialog->findChild<QAbstractButton *>(closer)->click();
        settle(50);
        EXPECT_EQ(gw.count("PUT", kGroups + "/g1"), 2) << closer;
    }
}

TEST_F(GroupMembersTest, ManageDialogBuildsItsRowsOnce)
{
    const QList<Json> offered = manyContacts(3000);
    QStringList members;
    for (int i = 0; i < 3000; i += 2)
        members << QStringLiteral("k%1").arg(i);
    auto *dialog = new notifications::ManageGroupContactsDialog(offered, members, &host);
    host.show();
    dialog->show();
    settle();
    auto *search = dialog->findChild<QLineEdit *>("manageSearch");
    const auto shownRows = [dialog] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); // rows a layout is about to show
        qsizetype n = 0;
        for (QWidget *w : dialog->findChildren<QWidget *>())
            if (w->objectName().startsWith(QLatin1String("manageRow_")) && w->isVisibleTo(dialog))
                ++n;
        return n;
    };
    WidgetBirths births;
    for (const char *text : {"1", "12", "123", "CONTACT 1234", "zzz", "c2999@", ""}) {
        search->setText(QString::fromLatin1(text));
        EXPECT_EQ(shownRows(), notifications::filterContacts(offered, QString::fromLatin1(text)).size()) << text;
        EXPECT_EQ(shownIn(dialog, "manageNone") != nullptr, shownRows() == 0) << text;
    }
    tick(dialog, "k1", true);
    tick(dialog, "k0", false);
    EXPECT_EQ(dialog->findChild<QLabel *>("manageCount")->text(), "1500 selected of 3000 contacts");
    EXPECT_EQ(dialog->selection().last(), "k1");
    EXPECT_FALSE(dialog->selection().contains("k0"));
    EXPECT_LT(births.count, 10) << "the rows are built once, when the dialog opens";
    delete dialog;
}

TEST_F(GroupMembersTest, ManageFailuresKeepThePage)
{
    const struct {
        const char *method;
        QString path;
        FakeReply reply;
        const char *snack;
    } cases[] = {
        {"GET", kApi + "/notifications/contacts", FakeReply::json(500, {{"message", ""}}), "Failed to load contacts"},
        {"GET", kApi + "/notifications/contacts", FakeReply::json(403, {{"message", "Denied"}}), "Denied"},
        {"PUT", kGroups + "/g1", FakeReply::json(422, {{"message", ""}}), "Save failed"},
        {"PUT", kGroups + "/g1", FakeReply::dropped(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.snack);
        const int reads = gw.count("GET", kGroups + "/g1");
        // Each scripted answer is used once, in order.
        if (QString(c.method) == "PUT")
            gw.on("GET", kApi + "/notifications/contacts", FakeReply::json(200, Json::array()));
        gw.on(c.method, c.path, c.reply);
        ASSERT_TRUE(waitUntil([this] { return click("groupManage"); }));
        if (QString(c.method) == "PUT") {
            auto *dialog = dialogNamed("manageGroupContactsDialog");
            ASSERT_TRUE(dialog);
            dialog->findChild<QPushButton *>("manageSave")->click();
        }
        ASSERT_TRUE(waitUntil([&] { return snacks->current() && snackTone() == SnackTone::error; }));
        if (*c.snack) {
            EXPECT_EQ(snackText(), c.snack);
        }
        EXPECT_EQ(gw.count("GET", kGroups + "/g1"), reads);
        EXPECT_TRUE(visible("memberRow_k1"));
        snacks->dismiss();
    }
}

TEST_F(GroupMembersTest, AddContactCreatesThenJoinsTheGroup)
{
    const auto openAdd = [this] {
        EXPECT_TRUE(waitUntil([this] { return click("groupAddContact"); }));
        return dialogNamed("addGroupContactDialog");
    };
    // A blank name is refused in the dialog.
    QDialog *dialog = openAdd();
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit *>("addContactName")->setText("   ");
    dialog->findChild<QPushButton *>("addContactSave")->click();
    EXPECT_TRUE(waitUntil([dialog] { return dialog->findChild<QLabel *>("addContactNameError")->isVisibleTo(dialog); }));
    settle(50); // nothing may be sent
    EXPECT_TRUE(dialog->findChild<QLabel *>("addContactNameError")->isVisibleTo(dialog));
    EXPECT_EQ(gw.count("POST", kApi + "/notifications/contacts"), 0);

    // A refused creation keeps the dialog and what was typed.
    gw.on("POST", kApi + "/notifications/contacts", FakeReply::json(422, {{"message", "Email taken"}}));
    dialog->findChild<QLineEdit *>("addContactName")->setText("  Zed ");
    dialog->findChild<QLineEdit *>("addContactEmail")->setText("z@x");
    auto *phone = dialog->findChild<PhoneField *>("addContactPhone");
    ASSERT_TRUE(waitUntil([phone] { return phone->isSeeded(); }));
    phone->chooseCountry("KE");
    phone->typeNumber("711000000");
    dialog->findChild<QCheckBox *>("addContactActive")->setChecked(false);
    dialog->findChild<QPushButton *>("addContactSave")->click();
    auto *error = dialog->findChild<QLabel *>("addContactError");
    ASSERT_TRUE(waitUntil([error] { return error->text() == "Email taken"; }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit *>("addContactName")->text(), "  Zed ");
    EXPECT_EQ(gw.requests("POST", kApi + "/notifications/contacts").last().json(),
              (Json{{"name", "Zed"}, {"email", "z@x"}, {"phone", "+254711000000"}, {"is_active", false}}));
    dialog->findChild<QAbstractButton *>("dialogClose")->click();
    settle(50);

    const struct {
        const char *what;
        FakeReply created;
        FakeReply joined;
        const char *joinedId;
        bool reloads;
        const char *warning;
    } cases[] = {
        {"created inside data", FakeReply::json(201, {{"data", {{"id", "k 7"}}}}), FakeReply::json(200, {}), "k 7", true, ""},
        {"created without an id", FakeReply::json(201, {{"name", "Zed"}}), FakeReply::json(200, {}), "", true, ""},
        {"an answer that is not an object", FakeReply::json(201, Json::array()), FakeReply::json(200, {}), "", false, ""},
        {"joining refused", FakeReply::json(201, {{"id", "k8"}}), FakeReply::json(409, {{"message", "Full"}}), "k8", true,
         "Contact created but could not add to group: Full"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        snacks->dismiss();
        gw.on("POST", kApi + "/notifications/contacts", c.created);
        if (*c.joinedId)
            gw.on("POST", kGroups + "/g1/members", c.joined);
        const int posts = gw.count("POST", kGroups + "/g1/members");
        const int reads = gw.count("GET", kGroups + "/g1");
        dialog = openAdd();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->findChild<QLineEdit *>("addContactName")->text().isEmpty());
        EXPECT_TRUE(dialog->findChild<QCheckBox *>("addContactActive")->isChecked());
        dialog->findChild<QLineEdit *>("addContactName")->setText("Zed");
        dialog->findChild<QPushButton *>("addContactSave")->click();
        // The page deletes the dialog once it has its answer.
        const QPointer<QDialog> closing(dialog);
        ASSERT_TRUE(waitUntil([closing] { return !closing || !closing->isVisible(); }));
        settle(100);
        if (c.reloads) {
            ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kGroups + "/g1") == reads + 1; }));
        } else {
            EXPECT_EQ(gw.count("GET", kGroups + "/g1"), reads);
        }
        if (*c.warning) {
            EXPECT_TRUE(waitUntil([&] { return snackText() == c.warning; }));
        }
        EXPECT_EQ(gw.count("POST", kGroups + "/g1/members"), posts + (*c.joinedId ? 1 : 0));
        if (*c.joinedId) {
            EXPECT_EQ(gw.requests("POST", kGroups + "/g1/members").last().json(), (Json{{"contact_ids", Json::array({c.joinedId})}}));
        }
        if (*c.warning) {
            EXPECT_EQ(snackTone(), SnackTone::warning);
            EXPECT_EQ(snackText(), c.warning);
        }
        settle();
    }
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
    const auto visibleStatus = [sheet](const QString &key) {
        for (auto *card : sheet->findChildren<QWidget *>("importSource_" + key))
            if (card->isVisibleTo(sheet))
                return card->findChild<QLabel *>("importStatus")->text();
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] {
        return synced == 1 && visibleStatus("crm-contacts") == "Synced 1 contacts → group \"CRM Contacts\"";
    }));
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
        // One element that is not a record fails the whole source before anything is sent.
        {"logistics-customers", "/logistics/customers", FakeReply::json(200, {{"data", Json::array({{{"id", 1}, {"name", "Zed"}}, 7})}}), "Error: "},
    };
    for (const auto &c : cases) {
        gw.on("GET", kApi + c.path, c.reply);
        sync(c.key);
        ASSERT_TRUE(waitUntil([&] { return visibleStatus(c.key).startsWith(QString::fromUtf8(c.status)); })) << c.key;
    }
    EXPECT_EQ(synced, 1);
    EXPECT_EQ(gw.count("POST", kApi + "/notifications/contacts/batch-upsert"), 1);
    delete sheet;
}

} // namespace vando::notiftest
