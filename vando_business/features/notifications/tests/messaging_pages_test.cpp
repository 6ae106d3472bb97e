#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/notif_trash_dialog.h"
#include "vando_business/features/notifications/notifications_pages.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vando::notiftest {

using test::runTask;

const QString kCampaigns = kApi + "/notifications/campaigns";
const QString kCatalog = kApi + "/notifications/channels/catalog";

// Waits for the named dialog and presses one of its buttons.
bool pressIn(const QString &dialogName, const QString &button)
{
    QDialog *found = nullptr;
    waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == dialogName && d->isVisible())
                found = d;
        return found != nullptr;
    });
    if (!found)
        return false;
    auto *b = found->findChild<QPushButton *>(button);
    if (!b)
        return false;
    b->click();
    test::pumpEvents(10);
    return true;
}

class MessagingPagesTest : public NotifTest {
protected:
    QWidget *show(QWidget *page)
    {
        page->resize(1100, 800);
        host.show();
        page->show();
        page->raise();
        settle();
        return page;
    }
    void choose(const QString &combo, const QString &value)
    {
        auto *box = qobject_cast<QComboBox *>(visible(combo));
        ASSERT_TRUE(box) << combo.toStdString();
        box->setCurrentIndex(box->findData(value));
        Q_EMIT box->activated(box->currentIndex());
        settle();
    }
    bool shownLabel(const QString &name) { return visible(name) != nullptr; }
    QString text(const QString &name)
    {
        auto *l = qobject_cast<QLabel *>(visible(name));
        return l ? l->text() : QString();
    }
};

TEST_F(MessagingPagesTest, SendPageChecksAndBody)
{
    show(notifications::createSendNotificationPage(&host));
    EXPECT_FALSE(visible("sendProvider"));
    EXPECT_FALSE(visible("sendSubject"));
    ASSERT_TRUE(click("sendSubmit"));
    EXPECT_TRUE(waitUntil([this] {
        return text("sendChannelError") == "Required" && text("sendRecipientError") == "Required"
            && text("sendMessageError") == "Required";
    }));
    settle(); // nothing may be sent
    for (const char *e : {"sendChannelError", "sendRecipientError", "sendMessageError"})
        EXPECT_EQ(text(e), "Required") << e;
    EXPECT_EQ(gw.requests().size(), 0);

    gw.on("GET", kCatalog, FakeReply::json(200, {{"data", {{"email_providers", Json::array({{{"id", 5}, {"custom_name", "Mailer"}}})},
                                                           {"instant_message_channels", Json::array({{{"id", "w1"}}})}}}}));
    choose("sendChannel", "email");
    ASSERT_TRUE(waitUntil([this] { return visible("sendProvider") != nullptr; }));
    auto *provider = qobject_cast<QComboBox *>(visible("sendProvider"));
    EXPECT_EQ(provider->itemText(1), "Mailer");
    qobject_cast<QLineEdit *>(visible("sendRecipient"))->setText("  a@b.c ");
    qobject_cast<QLineEdit *>(visible("sendSubject"))->setText("   ");
    qobject_cast<QPlainTextEdit *>(visible("sendMessage"))->setPlainText(" Hi ");
    choose("sendProvider", "");
    gw.on("POST", kApi + "/notifications/notifications", FakeReply::json(202, {{"status", "queued"}}));
    ASSERT_TRUE(click("sendSubmit"));
    ASSERT_TRUE(waitUntil([this] { return shownLabel("sendSuccess"); }));
    EXPECT_EQ(text("sendSuccess"), "Notification sent successfully.") << "202 is a success";
    const Json body = gw.requests("POST", kApi + "/notifications/notifications").last().json();
    EXPECT_EQ(body, (Json{{"channel", "email"}, {"recipient", "a@b.c"}, {"message", "Hi"}}));

    // Instant channels listed: a channel must be chosen before sending.
    choose("sendChannel", "instant");
    ASSERT_TRUE(waitUntil([this] { return visible("sendProvider") != nullptr; }));
    gw.clearRequests();
    ASSERT_TRUE(click("sendSubmit"));
    EXPECT_TRUE(waitUntil([this] { return text("sendProviderError") == "Please select a channel"; }));
    settle(); // nothing may be sent
    EXPECT_EQ(text("sendProviderError"), "Please select a channel");
    EXPECT_EQ(gw.requests().size(), 0);
    choose("sendProvider", "w1");
    gw.on("POST", kApi + "/notifications/notifications", FakeReply::json(422, {{"message", ""}}));
    ASSERT_TRUE(click("sendSubmit"));
    ASSERT_TRUE(waitUntil([this] { return shownLabel("sendError"); }));
    EXPECT_EQ(text("sendError"), "Failed (422)");
    EXPECT_EQ(gw.requests("POST", kApi + "/notifications/notifications").last().json()["provider_id"], "w1");
    EXPECT_EQ(qobject_cast<QLineEdit *>(visible("sendRecipient"))->text(), "  a@b.c ") << "the form keeps what was typed";
}

TEST_F(MessagingPagesTest, SendPagePushRecipients)
{
    show(notifications::createSendNotificationPage(&host));
    gw.on("GET", kCatalog, FakeReply::json(500, {}));
    gw.on("GET", kApi + "/notifications/push/tokens/recipients",
          FakeReply::json(200, {{"data", Json::array({{{"user_id", "u1"}}, 3})}}));
    choose("sendChannel", "push");
    ASSERT_TRUE(waitUntil([this] {
        auto *shown = qobject_cast<QComboBox *>(visible("sendPushUser"));
        return shown && shown->count() >= 1;
    }));
    auto *users = qobject_cast<QComboBox *>(visible("sendPushUser"));
    ASSERT_EQ(users->count(), 1);
    EXPECT_EQ(users->itemText(0), "u1 (0 tokens)");
    choose("sendPushUser", "u1");
    EXPECT_TRUE(waitUntil([this] { return qobject_cast<QLineEdit *>(visible("sendRecipient"))->text() == "u1"; }));
    EXPECT_EQ(qobject_cast<QLineEdit *>(visible("sendRecipient"))->text(), "u1");

    choose("sendPushType", "device_token");
    EXPECT_TRUE(waitUntil([this] {
        return !visible("sendPushUser") && qobject_cast<QLineEdit *>(visible("sendRecipient"))->text().isEmpty();
    }));
    EXPECT_FALSE(visible("sendPushUser"));
    EXPECT_TRUE(qobject_cast<QLineEdit *>(visible("sendRecipient"))->text().isEmpty());
    qobject_cast<QLineEdit *>(visible("sendRecipient"))->setText("tok");
    choose("sendChannel", "sms");
    EXPECT_EQ(qobject_cast<QLineEdit *>(visible("sendRecipient"))->text(), "tok");
    ASSERT_TRUE(waitUntil([this] { return shownLabel("sendProviderNotice"); }));
    qobject_cast<QPlainTextEdit *>(visible("sendMessage"))->setPlainText("m");
    gw.on("POST", kApi + "/notifications/notifications", FakeReply::json(201, {}));
    ASSERT_TRUE(click("sendSubmit"));
    ASSERT_TRUE(waitUntil([this] { return shownLabel("sendSuccess"); }));
    EXPECT_FALSE(gw.requests("POST", kApi + "/notifications/notifications").last().json().contains("recipient_type"));
}

TEST_F(MessagingPagesTest, CampaignListRowsAndActions)
{
    gw.on("GET", kCampaigns, FakeReply::json(200, {{"data", Json::array({{{"id", "c/1"}, {"name", "Promo"}, {"channel", "sms"},
                                                                          {"total_recipients", 10}, {"sent_count", 3}, {"failed_count", 1}},
                                                                         {{"id", "c2"}, {"name", "Done"}, {"status", "completed"}}})}}));
    auto *list = qobject_cast<ErpListPage *>(show(notifications::createCampaignsListPage(&host)));
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([this, list] { return visible("campaignRow_c/1") != nullptr && list->customValuesReady(); }));
    auto *first = visible("campaignRow_c/1");
    EXPECT_EQ(first->findChild<QLabel *>("campaignSubtitle")->text(), "SMS · 3/10 sent · 1 failed");
    EXPECT_EQ(first->findChild<QLabel *>("campaignStatus")->text(), "draft");
    EXPECT_TRUE(first->findChild<QWidget *>("campaignSend"));
    auto *second = visible("campaignRow_c2");
    EXPECT_EQ(second->findChild<QLabel *>("campaignSubtitle")->text(), " · 0/0 sent · 0 failed");
    EXPECT_FALSE(second->findChild<QWidget *>("campaignSend"));
    EXPECT_TRUE(second->findChild<QWidget *>("campaignView"));

    // Dismissed confirmation sends nothing; a confirmed send reports and reloads.
    first->findChild<QAbstractButton *>("campaignSend")->click();
    ASSERT_TRUE(pressIn("confirmDialog", "confirmCancel"));
    EXPECT_EQ(gw.count("POST", kCampaigns + "/c%2F1/send"), 0);
    gw.on("POST", kCampaigns + "/c%2F1/send", FakeReply::json(202, {}));
    visible("campaignRow_c/1")->findChild<QAbstractButton *>("campaignSend")->click();
    ASSERT_TRUE(pressIn("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([this] {
        return gw.count("GET", kCampaigns) == 2 && snackText() == "Campaign queued — sending in background";
    }));
    EXPECT_EQ(snackText(), "Campaign queued — sending in background");

    settle(50);
    ASSERT_TRUE(waitUntil([this] { return visible("campaignRow_c/1") != nullptr; }));
    gw.on("DELETE", kCampaigns + "/c%2F1", FakeReply::json(409, {{"message", ""}}));
    visible("campaignRow_c/1")->findChild<QAbstractButton *>("campaignDelete")->click();
    ASSERT_TRUE(pressIn("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Delete failed"; }));
    EXPECT_EQ(snackTone(), SnackTone::error);

    tap(visible("campaignRow_c2"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went.last(), "/notifications/campaigns/c2");

    // The trash dialog reloads the list when it closes, restored or not.
    gw.on("GET", kApi + "/notifications/trash/campaigns", FakeReply::json(200, Json::array()));
    const int loads = gw.count("GET", kCampaigns);
    ASSERT_TRUE(click("campaignsTrash"));
    QDialog *trash = nullptr;
    ASSERT_TRUE(waitUntil([&trash] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == "notifTrashDialog" && d->isVisible())
                trash = d;
        return trash != nullptr;
    }));
    trash->findChild<QAbstractButton *>("trashClose")->click();
    ASSERT_TRUE(waitUntil([this, loads] { return gw.count("GET", kCampaigns) == loads + 1; }));
}

TEST_F(MessagingPagesTest, TrashDialogRestoresAndPurges)
{
    const QString trash = kApi + "/notifications/trash/contacts";
    gw.on("GET", trash, FakeReply::json(200, {{"data", Json::array({{{"id", "a b"}, {"label", "Ada"}, {"deleted_by", "root"},
                                                                      {"deleted_at", "2024-05-06T10:00:00Z"}},
                                                                     {{"id", "2"}}})}}));
    auto *dialog = new notifications::NotifTrashDialog("contacts", "Contacts Trash", &host);
    dialog->show();
    ASSERT_TRUE(waitUntil([dialog] { return dialog->findChild<QWidget *>("trashRow_a b") != nullptr; }));
    settle();
    EXPECT_TRUE(dialog->findChild<QWidget *>("trashRow_2")->findChild<QLabel *>() != nullptr);
    QStringList texts;
    for (auto *l : dialog->findChild<QWidget *>("trashRow_a b")->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("By root on 2024-05-06"));
    QStringList second;
    for (auto *l : dialog->findChild<QWidget *>("trashRow_2")->findChildren<QLabel *>())
        second << l->text();
    EXPECT_TRUE(second.contains("(unnamed)"));

    gw.on("PATCH", trash + "/a%20b/restore", FakeReply::json(200, {}));
    runTask(dialog->restore("a b"));
    EXPECT_TRUE(waitUntil([&] { return gw.count("GET", trash) == 2; })) << "the list reloads after a restore";
    EXPECT_EQ(gw.count("PATCH", trash + "/a%20b/restore"), 1);
    EXPECT_EQ(gw.count("GET", trash), 2);

    gw.on("GET", trash, FakeReply::json(200, Json::array()));
    gw.on("DELETE", trash + "/2", FakeReply::json(500, {{"message", "Locked"}}));
    dialog->findChild<QWidget *>("trashRow_2")->findChild<QPushButton *>("trashPurge")->click();
    ASSERT_TRUE(pressIn("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([this] { return gw.count("DELETE", kApi + "/notifications/trash/contacts/2") == 1; }));
    ASSERT_TRUE(waitUntil([dialog] {
        auto *s = dialog->findChild<QLabel *>("trashStatus");
        return s && s->text() == "Trash is empty";
    }));
}

TEST_F(MessagingPagesTest, WizardStepsAndCreation)
{
    gw.on("GET", kApi + "/notifications/contacts", FakeReply::json(200, {{"data", Json::array({{{"id", "k1"}, {"name", "Ada"}, {"email", "a@x"}}})}}));
    gw.on("GET", kApi + "/notifications/contact-groups", FakeReply::json(200, Json::array({{{"id", "g1"}, {"name", "VIP"}, {"member_count", 4}}})));
    gw.on("GET", kCatalog, FakeReply::json(200, {{"sms_channels", Json::array({{{"id", "s1"}, {"name", "Main"}}})}}));
    show(notifications::createCampaignAddPage(&host));
    ASSERT_TRUE(click("wizardPrimary"));
    EXPECT_EQ(text("wizardError"), "Select a channel");

    choose("wizardChannel", "push");
    ASSERT_TRUE(waitUntil([this] { return gw.count("GET", kCatalog) == 1; }));
    settle(50);
    EXPECT_FALSE(visible("wizardProvider"));
    EXPECT_FALSE(visible("wizardNoProviders"));
    choose("wizardChannel", "sms");
    ASSERT_TRUE(waitUntil([this] { return visible("wizardProvider") != nullptr; }));
    choose("wizardProvider", "s1");
    ASSERT_TRUE(click("wizardPrimary"));
    EXPECT_FALSE(shownLabel("wizardError"));

    // Blank name and message fail on the message step.
    qobject_cast<QLineEdit *>(visible("wizardName"))->setText("   ");
    ASSERT_TRUE(click("wizardPrimary"));
    EXPECT_TRUE(waitUntil([this] {
        return text("wizardNameError") == "Name is required" && text("wizardMessageError") == "Message is required";
    }));
    EXPECT_EQ(text("wizardNameError"), "Name is required");
    EXPECT_EQ(text("wizardMessageError"), "Message is required");
    qobject_cast<QLineEdit *>(visible("wizardName"))->setText(" Promo ");
    qobject_cast<QPlainTextEdit *>(visible("wizardMessage"))->setPlainText(" Hello {{name}} ");
    ASSERT_TRUE(click("wizardPrimary"));
    settle();

    // Recipients: nothing chosen is refused at submission.
    ASSERT_TRUE(waitUntil([this] { return visible("wizardGroup_g1") != nullptr; }));
    ASSERT_TRUE(click("wizardPrimary"));
    settle();
    ASSERT_TRUE(click("wizardPrimary"));
    EXPECT_EQ(text("wizardError"), "Select at least one contact or group");
    EXPECT_EQ(gw.count("POST", kCampaigns), 0);
    ASSERT_TRUE(click("wizardBack"));
    settle();
    ASSERT_TRUE(click("wizardGroup_g1"));
    settle();
    ASSERT_TRUE(click("wizardPrimary"));
    settle();

    // A refused creation keeps the wizard on review with the button usable again.
    gw.on("POST", kCampaigns, FakeReply::json(422, {{"message", ""}}));
    ASSERT_TRUE(click("wizardPrimary"));
    ASSERT_TRUE(waitUntil([this] {
        auto *primary = qobject_cast<QPushButton *>(visible("wizardPrimary"));
        return text("wizardError") == "Failed to create campaign" && primary && primary->isEnabled();
    }));
    EXPECT_TRUE(qobject_cast<QPushButton *>(visible("wizardPrimary"))->isEnabled());

    // A send that fails after the creation still leads to the new campaign.
    gw.on("POST", kCampaigns, FakeReply::json(201, {{"data", {{"id", "n/1"}}}}));
    gw.on("POST", kCampaigns + "/n%2F1/send", FakeReply::json(500, {}));
    ASSERT_TRUE(click("wizardPrimary"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went.last(), "/notifications/campaigns/n%2F1");
    EXPECT_EQ(gw.count("POST", kCampaigns + "/n%2F1/send"), 1);
    const Json body = gw.requests("POST", kCampaigns).last().json();
    EXPECT_EQ(body, (Json{{"name", "Promo"}, {"channel", "sms"}, {"provider_id", "s1"}, {"subject", ""},
                          {"message", "Hello {{name}}"}, {"contact_ids", Json::array()}, {"group_ids", Json::array({"g1"})}}));
}

TEST_F(MessagingPagesTest, WizardScheduleWithoutTimeSendsNoTime)
{
    gw.setFallback(FakeReply::json(200, Json::array()));
    gw.on("GET", kApi + "/notifications/contacts", FakeReply::json(200, Json::array({{{"id", "k1"}, {"name", "Ada"}}})));
    show(notifications::createCampaignAddPage(&host));
    choose("wizardChannel", "email");
    ASSERT_TRUE(click("wizardPrimary"));
    settle();
    qobject_cast<QLineEdit *>(visible("wizardName"))->setText("N");
    qobject_cast<QLineEdit *>(visible("wizardSubject"))->setText("S");
    qobject_cast<QPlainTextEdit *>(visible("wizardMessage"))->setPlainText("M");
    ASSERT_TRUE(click("wizardPrimary"));
    ASSERT_TRUE(waitUntil([this] { return visible("wizardContact_k1") != nullptr; }));
    ASSERT_TRUE(click("wizardContact_k1"));
    settle();
    ASSERT_TRUE(click("wizardPrimary"));
    settle();
    qobject_cast<QRadioButton *>(visible("wizardSchedule"))->setChecked(true);
    EXPECT_TRUE(waitUntil([this] {
        auto *primary = qobject_cast<QPushButton *>(visible("wizardPrimary"));
        return visible("wizardPickTime") && primary && primary->text() == "Schedule";
    }));
    EXPECT_TRUE(visible("wizardPickTime"));
    EXPECT_EQ(qobject_cast<QPushButton *>(visible("wizardPrimary"))->text(), "Schedule");
    gw.on("POST", kCampaigns, FakeReply::json(200, {{"ok", true}}));
    ASSERT_TRUE(click("wizardPrimary"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went.last(), "/notifications/campaigns/");
    const Json body = gw.requests("POST", kCampaigns).last().json();
    EXPECT_FALSE(body.contains("scheduled_at"));
    EXPECT_EQ(body["contact_ids"], Json::array({"k1"}));
    EXPECT_EQ(gw.requests().last().method, "POST") << "no send request without an id";
}

TEST_F(MessagingPagesTest, DetailPollingNeverOverlapsAndStopsWithThePage)
{
    notifications::setCampaignPollPeriodForTests(40);
    const QString one = kCampaigns + "/c1";
    gw.on("GET", one + "/recipients", FakeReply::json(200, Json::array({{{"recipient", "+2547"}, {"status", "failed"},
                                                                         {"error_message", "Bad number"}}})));
    gw.on("GET", one, FakeReply::json(200, {{"data", {{"id", "c1"}, {"status", "sending"}, {"sent_count", 1}}}}));
    show(notifications::createCampaignDetailPage("c1", &host));
    ASSERT_TRUE(waitUntil([this] { return text("infoSent") == "1"; }));
    EXPECT_EQ(text("infoTotal"), "0 recipients");
    EXPECT_FALSE(visible("detailSend"));

    // A slow tick: the ticks that come meanwhile send nothing.
    gw.on("GET", one, FakeReply::json(200, {{"status", "sending"}, {"sent_count", 2}}).after(300));
    gw.clearRequests();
    ASSERT_TRUE(waitUntil([this] { return text("infoSent") == "2"; }));
    // Ticks come every 40 ms while the answer takes 300: overlapping polls would pile up.
    EXPECT_LE(gw.count("GET", one), 2) << "polls never overlap";

    gw.on("GET", one, FakeReply::json(200, {{"status", "completed"}, {"sent_count", 5}}));
    ASSERT_TRUE(waitUntil([this] { return text("infoStatus") == "completed"; }));
    EXPECT_GE(gw.count("GET", one + "/recipients"), 1) << "a finished campaign reloads once";
    settle(200);
    gw.clearRequests();
    settle(200);
    EXPECT_EQ(gw.count("GET", one), 0) << "polling stopped";

    notifications::setCampaignPollPeriodForTests(0);
}

// The colours of a page come from the theme it is built in, and follow a change of theme while
// it is shown: its card, its captions and its status chips.
TEST_F(MessagingPagesTest, ADetailPageFollowsTheTheme)
{
    struct LightAgain {
        ~LightAgain() { VandoTheme::apply(VandoTheme::light()); }
    } lightAgain;
    VandoTheme::apply(VandoTheme::light());
    const QString one = kCampaigns + "/c1";
    gw.on("GET", one + "/recipients", FakeReply::json(200, Json::array({{{"contact_name", "Ada"}, {"recipient", "+2547"}, {"status", "sent"}}})));
    gw.on("GET", one, FakeReply::json(200, {{"data", {{"id", "c1"}, {"name", "Promo"}, {"status", "completed"}, {"sent_count", 1}}}}));
    show(notifications::createCampaignDetailPage("c1", &host));
    ASSERT_TRUE(waitUntil([this] { return visible("recipientsCard") != nullptr; }));

    const auto colours = [this] {
        QStringList out;
        out << visible("campaignInfo")->styleSheet();
        for (auto *l : visible("recipientRow")->findChildren<QLabel *>())
            out << l->styleSheet();
        return out.join(QLatin1Char('\n'));
    };
    const auto expected = [] {
        const VandoPalette &p = VandoTheme::current().palette;
        return QStringList{p.card.name(), p.textSecondary.name(), VandoTheme::chipColors(notifications::kNotifGreen).text.name()};
    };
    for (const bool dark : {false, true, false}) {
        VandoTheme::apply(dark ? VandoTheme::dark() : VandoTheme::light());
        for (const QString &colour : expected())
            EXPECT_TRUE(waitUntil([&] { return colours().contains(colour); })) << "dark " << dark << " " << colour.toStdString();
    }
    // Headings are larger than the text they head, however the application's font is sized.
    QLabel *heading = nullptr;
    for (auto *l : visible("campaignInfo")->findChildren<QLabel *>())
        if (l->text() == "Campaign Info")
            heading = l;
    ASSERT_TRUE(heading);
    EXPECT_GT(QFontInfo(heading->font()).pixelSize(), QFontInfo(visible("infoName")->font()).pixelSize());
}

TEST_F(MessagingPagesTest, DetailPageClosedWhilePollingSendsNothingMore)
{
    notifications::setCampaignPollPeriodForTests(30);
    const QString one = kCampaigns + "/c9";
    gw.on("GET", one + "/recipients", FakeReply::json(200, Json::array()));
    gw.on("GET", one, FakeReply::json(200, {{"status", "sending"}}));
    auto *page = show(notifications::createCampaignDetailPage("c9", &host));
    ASSERT_TRUE(waitUntil([this, one] { return gw.count("GET", one) >= 3; }));
    delete page;
    settle(50);
    gw.clearRequests();
    settle(200);
    EXPECT_EQ(gw.requests().size(), 0);
    notifications::setCampaignPollPeriodForTests(0);
}

TEST_F(MessagingPagesTest, DetailNotFoundAndFailedSend)
{
    gw.on("GET", kCampaigns + "/x", FakeReply::json(404, {{"message", "nope"}}));
    gw.on("GET", kCampaigns + "/x/recipients", FakeReply::json(404, {}));
    show(notifications::createCampaignDetailPage("x", &host));
    ASSERT_TRUE(waitUntil([this] { return text("detailError") == "Campaign not found"; }));
    EXPECT_FALSE(visible("detailSend"));

    gw.on("GET", kCampaigns + "/f", FakeReply::json(200, {{"id", "f"}, {"status", "failed"}}));
    gw.on("GET", kCampaigns + "/f/recipients", FakeReply::json(200, Json::array()));
    gw.on("POST", kCampaigns + "/f/send", FakeReply::json(500, {{"message", ""}}));
    auto *page = show(notifications::createCampaignDetailPage("f", &host));
    ASSERT_TRUE(waitUntil([page] {
        auto *b = page->findChild<QPushButton *>("detailSend");
        return b && b->isVisible();
    }));
    page->findChild<QPushButton *>("detailSend")->click();
    ASSERT_TRUE(pressIn("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Failed"; }));
    EXPECT_TRUE(page->findChild<QPushButton *>("detailSend")->isEnabled());
}

} // namespace vando::notiftest

namespace vando::notiftest {

TEST_F(MessagingPagesTest, LogChipsTakeTheChannelAndStatusColours)
{
    gw.on("GET", kApi + "/notifications/notifications", FakeReply::json(200, {{"data", Json::array()}}));
    auto *page = qobject_cast<ErpListPage *>(show(notifications::createNotificationsListPage(&host)));
    ASSERT_TRUE(page);
    const QList<ErpColumn> columns = page->tableColumns();
    const auto cell = [&columns](const char *key, const Json &value) {
        for (const ErpColumn &c : columns)
            if (c.key == QLatin1String(key))
                return c.cellBuilder(value, Json{{key, value}});
        ADD_FAILURE() << key;
        return ErpCell{};
    };
    // Exact, lower-case values only; anything else keeps its text in the quiet tone.
    const struct {
        const char *key;
        Json value;
        const char *text;
        QColor tone;
    } cases[] = {
        {"channel", "email", "EMAIL", notifications::kNotifBlue},
        {"channel", "sms", "SMS", notifications::kNotifPurple},
        {"channel", "instant", "INSTANT", notifications::kNotifTeal},
        {"channel", "EMAIL", "EMAIL", notifications::kNotifBlueGrey},
        {"channel", "push", "PUSH", notifications::kNotifBlueGrey},
        {"channel", "", "—", notifications::kNotifBlueGrey},
        {"status", "sent", "sent", notifications::kNotifGreen},
        {"status", "failed", "failed", notifications::kNotifRed},
        {"status", "pending", "pending", notifications::kNotifOrange},
        {"status", "delivered", "delivered", notifications::kNotifGrey},
        {"status", "Sent", "Sent", notifications::kNotifGrey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
        const ErpCell shown = cell(c.key, c.value);
        const VandoTheme::ChipColors chip = VandoTheme::chipColors(c.tone);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.foreground, chip.text);
        EXPECT_EQ(shown.badge, chip.fill);
    }
    delete page;
}

} // namespace vando::notiftest

namespace vando::notiftest {

TEST_F(MessagingPagesTest, WizardTicksKeepTheContactRows)
{
    Json contacts = Json::array();
    for (const Json &c : manyContacts(3000))
        contacts.push_back(c);
    gw.on("GET", kApi + "/notifications/contacts", FakeReply::json(200, {{"data", contacts}}));
    gw.on("GET", kApi + "/notifications/contact-groups", FakeReply::json(200, Json::array({{{"id", "g1"}, {"name", "VIP"}, {"member_count", 4}}})));
    gw.on("GET", kCatalog, FakeReply::json(200, Json::object()));
    show(notifications::createCampaignAddPage(&host));
    choose("wizardChannel", "sms");
    ASSERT_TRUE(click("wizardPrimary"));
    qobject_cast<QLineEdit *>(visible("wizardName"))->setText("Promo");
    qobject_cast<QPlainTextEdit *>(visible("wizardMessage"))->setPlainText("Hello");
    ASSERT_TRUE(click("wizardPrimary"));
    ASSERT_TRUE(waitUntil([this] { return visible("wizardContact_k2999") != nullptr; }));

    WidgetBirths births;
    for (const char *id : {"wizardContact_k7", "wizardContact_k2999", "wizardContact_k0", "wizardGroup_g1", "wizardContact_k7"})
        ASSERT_TRUE(click(id)) << id;
    settle();
    EXPECT_LT(births.count, 10) << "a tick changes its row and the count, nothing else";
    EXPECT_EQ(text("wizardRecipientCount"), "2 contacts · 1 groups selected");

    ASSERT_TRUE(click("wizardPrimary"));
    ASSERT_TRUE(waitUntil([this] { return !text("reviewRecipients").isEmpty(); }));
    EXPECT_EQ(text("reviewRecipients"), "2 contacts · 1 groups");
    gw.on("POST", kCampaigns, FakeReply::json(201, {{"id", "c9"}}));
    gw.on("POST", kCampaigns + "/c9/send", FakeReply::json(200, {}));
    ASSERT_TRUE(click("wizardPrimary"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    const Json body = gw.requests("POST", kCampaigns).last().json();
    EXPECT_EQ(body["contact_ids"], Json::array({"k2999", "k0"}));
    EXPECT_EQ(body["group_ids"], Json::array({"g1"}));
}

} // namespace vando::notiftest
