#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/notifications_pages.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/pickers/phone_field.h"

#include <QApplication>
#include <QDialog>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace vando::notiftest {

const QString kContacts = kApi + "/notifications/contacts";

class ContactPagesTest : public NotifTest {
protected:
    void TearDown() override
    {
        FilePicker::setPicker({});
        NotifTest::TearDown();
    }
    QWidget *open(QWidget *page)
    {
        page->resize(1100, 800);
        host.show();
        page->show();
        settle();
        return page;
    }
    QString labelOf(const QString &name)
    {
        auto *l = qobject_cast<QLabel *>(visible(name));
        return l ? l->text() : QString();
    }
};

TEST(ContactSearch, MatchesAnyFieldAnyCaseUntrimmed)
{
    const QList<Json> all = {Json{{"name", "Head office"}, {"email", "ho@x"}}, Json{{"name", "Ada"}, {"phone", "+254 700"}},
                             Json{{"email", "bob@x"}}};
    const struct {
        const char *search;
        int count;
    } cases[] = {{"", 3}, {"OFF", 1}, {" ", 2}, {"@X", 2}, {"254", 1}, {"zzz", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(notifications::filterContacts(all, QString::fromLatin1(c.search)).size(), c.count) << c.search;
}

TEST_F(ContactPagesTest, ListRowsExportAndImport)
{
    gw.on("GET", kContacts, FakeReply::json(200, {{"data", Json::array({{{"id", "k1"}, {"email", "a@x"}}, {{"id", "k2"}, {"name", "Bo"}, {"is_active", true}}})}}));
    open(notifications::createContactsListPage(&host));
    ASSERT_TRUE(waitUntil([this] { return visible("contactRow_k1") != nullptr; }));
    EXPECT_EQ(visible("contactRow_k1")->findChild<QLabel *>("contactSubtitle")->text(), "a@x");
    EXPECT_EQ(visible("contactRow_k1")->findChild<QLabel *>("contactStatus")->text(), "Inactive");
    EXPECT_EQ(visible("contactRow_k2")->findChild<QLabel *>("contactStatus")->text(), "Active");
    tap(visible("contactRow_k2"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went.last(), "/notifications/contacts/k2/edit");

    QStandardPaths::setTestModeEnabled(true);
    gw.on("GET", kContacts + "/export", FakeReply::text(200, QByteArray(1536, 'x'), "text/csv"));
    ASSERT_TRUE(click("contactsExport"));
    ASSERT_TRUE(waitUntil([this] { return snackText().startsWith("Export saved (1.5 KB) → "); })) << snackText().toStdString();
    gw.on("GET", kContacts + "/export", FakeReply::empty(204));
    ASSERT_TRUE(click("contactsExport"));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Export failed"; }));

    // A cancelled file choice sends nothing; a refused import shows the message and keeps the list.
    FilePicker::setPicker([](QWidget *, FilePickRequest) -> QCoro::Task<std::optional<QList<PickedFile>>> { co_return std::nullopt; });
    ASSERT_TRUE(click("contactsImport"));
    settle(50);
    EXPECT_EQ(gw.count("POST", kContacts + "/import"), 0);
    FilePicker::setPicker([](QWidget *, FilePickRequest) -> QCoro::Task<std::optional<QList<PickedFile>>> {
        co_return QList<PickedFile>{PickedFile{.name = "c.csv", .size = 10, .path = {}, .bytes = QByteArray("name\nAda\n")}};
    });
    gw.on("POST", kContacts + "/import", FakeReply::json(422, {{"message", "Row 2: bad phone"}}));
    const int loads = gw.count("GET", kContacts);
    ASSERT_TRUE(click("contactsImport"));
    ASSERT_TRUE(waitUntil([this] { return labelOf("contactsImportResult") == "Row 2: bad phone"; }));
    EXPECT_EQ(gw.count("GET", kContacts), loads);
    gw.on("POST", kContacts + "/import", FakeReply::json(200, {}));
    ASSERT_TRUE(click("contactsImport"));
    ASSERT_TRUE(waitUntil([this] { return labelOf("contactsImportResult") == "Import successful"; }));
    ASSERT_TRUE(waitUntil([this, loads] { return gw.count("GET", kContacts) == loads + 1; }));
}

TEST_F(ContactPagesTest, AnImportUnderWayHoldsExportAndTemplate)
{
    gw.on("GET", kContacts, FakeReply::json(200, {{"data", Json::array()}}));
    open(notifications::createContactsListPage(&host));
    ASSERT_TRUE(waitUntil([this] { return visible("contactsEmpty") != nullptr; }));
    FilePicker::setPicker([](QWidget *, FilePickRequest) -> QCoro::Task<std::optional<QList<PickedFile>>> {
        co_return QList<PickedFile>{PickedFile{.name = "c.csv", .size = 10, .path = {}, .bytes = QByteArray("name\nAda\n")}};
    });
    gw.on("POST", kContacts + "/import", FakeReply::json(200, {}).after(1000));
    ASSERT_TRUE(click("contactsImport"));
    ASSERT_TRUE(waitUntil([this] { return gw.count("POST", kContacts + "/import") == 1; }));
    const char *const held[] = {"contactsExport", "contactsTemplate", "contactsImport"};
    for (const char *name : held)
        EXPECT_FALSE(find<QPushButton>(name)->isEnabled()) << name;
    EXPECT_EQ(find<QPushButton>("contactsImport")->text(), "Importing…");
    ASSERT_TRUE(waitUntil([this] { return labelOf("contactsImportResult") == "Import successful"; }));
    for (const char *name : held)
        EXPECT_TRUE(find<QPushButton>(name)->isEnabled()) << name;
    EXPECT_EQ(gw.count("GET", kContacts + "/export"), 0);

    QStandardPaths::setTestModeEnabled(true);
    gw.on("GET", kContacts + "/template/download", FakeReply::text(200, QByteArray(2048, 'x'), "text/csv"));
    ASSERT_TRUE(click("contactsTemplate"));
    ASSERT_TRUE(waitUntil([this] { return snackText().startsWith("Template saved (2.0 KB) → "); })) << snackText().toStdString();
}

TEST_F(ContactPagesTest, EditFormThatFailedToLoadCannotSave)
{
    gw.on("GET", kContacts + "/k%2F1/groups", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", kContacts + "/k%2F1", FakeReply::json(500, {{"message", "Down"}}));
    open(notifications::createContactForm(QStringLiteral("k/1"), &host));
    ASSERT_TRUE(waitUntil([this] { return labelOf("contactError") == "Down"; }));
    EXPECT_FALSE(qobject_cast<QPushButton *>(visible("contactSave"))->isEnabled());
    EXPECT_TRUE(waitUntil([this] { return labelOf("contactNoGroups") == "Not in any group"; }));

    gw.on("GET", kContacts + "/k%2F1", FakeReply::json(200, {{"data", {{"id", "k/1"}, {"name", "Ada"}, {"is_active", true}}}}));
    ASSERT_TRUE(click("contactRetry"));
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<QLineEdit *>(visible("contactName")) &&
                                          qobject_cast<QLineEdit *>(visible("contactName"))->text() == "Ada"; }));
    gw.on("PUT", kContacts + "/k%2F1", FakeReply::json(422, {{"message", ""}}));
    ASSERT_TRUE(click("contactSave"));
    ASSERT_TRUE(waitUntil([this] { return labelOf("contactError") == "Save failed"; }));
    EXPECT_EQ(gw.requests("PUT", kContacts + "/k%2F1").last().json(),
              (Json{{"name", "Ada"}, {"email", ""}, {"phone", ""}, {"is_active", true}}));
}

TEST_F(ContactPagesTest, AddFormRequiresAName)
{
    open(notifications::createContactForm(std::nullopt, &host));
    qobject_cast<QLineEdit *>(visible("contactName"))->setText("  ");
    ASSERT_TRUE(click("contactSave"));
    EXPECT_TRUE(waitUntil([this] { return visible("contactNameError") != nullptr; }));
    settle(); // nothing may be sent
    EXPECT_TRUE(visible("contactNameError"));
    EXPECT_EQ(gw.count("POST", kContacts), 0);
    qobject_cast<QLineEdit *>(visible("contactName"))->setText(" Ada ");
    auto *phone = qobject_cast<PhoneField *>(visible("contactPhone"));
    ASSERT_TRUE(phone);
    ASSERT_TRUE(waitUntil([phone] { return phone->isSeeded(); }));
    phone->chooseCountry("TZ");
    phone->typeNumber("0754 123 456");
    gw.on("POST", kContacts, FakeReply::json(201, {}));
    ASSERT_TRUE(click("contactSave"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went.last(), "/notifications/contacts");
    EXPECT_EQ(gw.requests("POST", kContacts).last().json(),
              (Json{{"name", "Ada"}, {"email", ""}, {"phone", "+255754123456"}, {"is_active", true}}));
}

TEST_F(ContactPagesTest, AddToGroupOffersOnlyTheOtherGroups)
{
    const QString groups = kApi + "/notifications/contact-groups";
    gw.on("GET", kContacts + "/k1", FakeReply::json(200, {{"id", "k1"}, {"name", "Ada"}, {"phone", "+254711000000"}}));
    gw.on("GET", kContacts + "/k1/groups", FakeReply::json(200, {{"data", Json::array({{{"id", "g1"}, {"name", "VIP"}, {"description", "Best"}}})}}));
    open(notifications::createContactForm(QStringLiteral("k1"), &host));
    ASSERT_TRUE(waitUntil([this] { return visible("contactGroup_g1") != nullptr; }));
    EXPECT_EQ(visible("contactGroup_g1")->findChild<QLabel *>("contactGroupDescription")->text(), "Best");
    auto *phone = qobject_cast<PhoneField *>(visible("contactPhone"));
    ASSERT_TRUE(waitUntil([phone] { return phone && phone->countryCode() == "KE" && phone->nationalNumber() == "711000000"; }));

    const auto dialog = [] {
        QDialog *found = nullptr;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == "addToGroupDialog" && d->isVisible())
                found = d;
        return found;
    };
    // The dialog opens once the groups have come from the server.
    const auto awaitDialog = [&dialog] {
        QDialog *found = nullptr;
        waitUntil([&] { return (found = dialog()) != nullptr; });
        return found;
    };
    // Already in every group: a notice and no dialog.
    gw.on("GET", groups, FakeReply::json(200, {{"data", Json::array({{{"id", "g1"}, {"name", "VIP"}}})}}));
    ASSERT_TRUE(click("contactAddToGroup"));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "This contact is already in all groups"; }));
    settle(50);
    EXPECT_FALSE(dialog());
    gw.on("GET", groups, FakeReply::json(404, {{"message", ""}}));
    ASSERT_TRUE(click("contactAddToGroup"));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Failed to load groups"; }));

    gw.on("GET", groups, FakeReply::json(200, {{"data", Json::array({{{"id", "g1"}, {"name", "VIP"}},
                                                                      {{"id", "g 2"}, {"name", "Drivers"}},
                                                                      {{"id", "g3"}, {"name", "Staff"}, {"member_count", 4}}})}}));
    // Dismissed: nothing is sent.
    ASSERT_TRUE(click("contactAddToGroup"));
    QDialog *choice = awaitDialog();
    ASSERT_TRUE(choice);
    EXPECT_FALSE(choice->findChild<QWidget *>("addToGroupOption_g1"));
    EXPECT_EQ(choice->findChild<QWidget *>("addToGroupOption_g 2")->findChild<QLabel *>("addToGroupCount")->text(), "0 members");
    EXPECT_EQ(choice->findChild<QWidget *>("addToGroupOption_g3")->findChild<QLabel *>("addToGroupCount")->text(), "4 members");
    choice->reject();
    settle(50);
    EXPECT_EQ(gw.count("POST", groups + "/g%202/members"), 0);

    // Chosen: the contact joins and the section reloads from the server.
    gw.on("POST", groups + "/g%202/members", FakeReply::json(200, {}));
    const int reloads = gw.count("GET", kContacts + "/k1/groups");
    ASSERT_TRUE(click("contactAddToGroup"));
    choice = awaitDialog();
    ASSERT_TRUE(choice);
    choice->findChild<QPushButton *>("addToGroupOption_g 2")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kContacts + "/k1/groups") == reloads + 1; }));
    EXPECT_EQ(gw.requests("POST", groups + "/g%202/members").last().json(), (Json{{"contact_ids", Json::array({"k1"})}}));
}

} // namespace vando::notiftest
