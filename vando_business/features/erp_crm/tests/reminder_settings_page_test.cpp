#include "vando_business/core/services/app_date_format.h"
#include "vando_business/features/erp_crm/reminder_settings_page.h"
#include "vando_business/features/erp_crm/tests/crm_activity_fixture.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::crm::acttest {
namespace {

const QString kSettings = QStringLiteral("/api/v1/crm/settings/notifications/");
const QString kCatalogue = QStringLiteral("/api/v1/notifications/channels/catalog");

const Json kCatalogueBody{{"data",
                           {{"email_providers", {{{"id", "em-1"}, {"name", "Mailgun"}}, {{"id", "em-2"}, {"name", "SES"}}}},
                            {"sms_channels", {{{"id", "sms-1"}, {"name", "Africa's Talking"}}}}}}};

class RemindersSettingsTest : public CrmActivityTest {
protected:
    CrmRemindersSettingsPage *open(const FakeReply &settings, const FakeReply &catalogue = FakeReply::json(200, kCatalogueBody))
    {
        gw.on("GET", kSettings, settings);
        gw.on("GET", kCatalogue, catalogue);
        auto *page = show<CrmRemindersSettingsPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QStringList ticked(CrmRemindersSettingsPage *page)
    {
        QStringList out;
        for (const char *key : {"email", "sms", "im", "push", "in_app"})
            if (page->findChild<QCheckBox *>(QStringLiteral("remindersChannel_") + key)->isChecked())
                out << key;
        return out;
    }
    static void untick(CrmRemindersSettingsPage *page, const QString &key, bool on = false)
    {
        auto *box = page->findChild<QCheckBox *>(QStringLiteral("remindersChannel_") + key);
        ASSERT_TRUE(box);
        if (box->isChecked() != on)
            box->click();
    }
};

TEST_F(RemindersSettingsTest, DigestTimesAreReadLeniently)
{
    const struct {
        std::optional<QString> text;
        const char *time;
    } cases[] = {
        {std::nullopt, "08:00"}, {QStringLiteral(""), "08:00"},   {QStringLiteral("0730"), "08:00"},  {QStringLiteral("7:5"), "07:05"},
        {QStringLiteral("07:30:00"), "07:30"}, {QStringLiteral("25:75"), "23:59"}, {QStringLiteral("ab:cd"), "08:00"},
        {QStringLiteral("-3:10"), "00:10"}, {QStringLiteral("18:x"), "18:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CrmRemindersSettingsPage::_fmtHHmm(CrmRemindersSettingsPage::_parseHHmm(c.text)), c.time) << c.text.value_or("none").toStdString();
}

TEST_F(RemindersSettingsTest, TheStoredSettingsFillTheForm)
{
    const QString tenantZone = AppDateFormat::instance().tenantTimezone();
    const struct {
        Json stored;
        QStringList ticked;
        Json channelsSent;
        const char *digest;
        QString zone;
        const char *leadTime;
        bool digestOn;
    } cases[] = {
        {Json::object(), {"email"}, {"email"}, "08:00", tenantZone, "1", false},
        {{{"delivery_channels", Json::array()}, {"timezone", "   "}, {"daily_digest_time", "7:5"}}, {"email"}, {"email"}, "07:05", tenantZone, "1", false},
        {{{"delivery_channels", {"sms", "fax"}}, {"timezone", " Africa/Nairobi "}, {"daily_digest_time", "nocolon"},
          {"followup_lead_time_hours", 2.5}, {"daily_digest_enabled", true}},
         {"sms"}, {"sms", "fax"}, "08:00", "Africa/Nairobi", "2.5", true},
        // A value of an unexpected type takes that key's default; the rest still loads.
        {{{"notifications_enabled", "yes"}, {"delivery_channels", "push"}, {"followup_lead_time_hours", nullptr}, {"daily_digest_enabled", true}},
         {"email"}, {"email"}, "08:00", tenantZone, "1", true},
    };
    for (const auto &c : cases) {
        CrmRemindersSettingsPage *page = open(FakeReply::json(200, {{"data", c.stored}}));
        EXPECT_EQ(ticked(page), c.ticked) << c.stored.dump();
        EXPECT_EQ(page->saveBody()["delivery_channels"].dump(), c.channelsSent.dump());
        EXPECT_EQ(page->findChild<QLabel *>("remindersDigestTime")->text(), c.digest);
        EXPECT_EQ(page->findChild<QLineEdit *>("remindersTimezone")->text(), c.zone);
        EXPECT_EQ(page->findChild<QLineEdit *>("remindersLeadTime")->text(), c.leadTime);
        EXPECT_EQ(page->findChild<QCheckBox *>("reminders_daily_digest_enabled")->isChecked(), c.digestOn);
        EXPECT_TRUE(page->findChild<QCheckBox *>("remindersEnabled")->isChecked());
        EXPECT_TRUE(page->findChild<QPushButton *>("remindersSave")->isEnabled());
        delete page;
    }
}

TEST_F(RemindersSettingsTest, AtLeastOneChannelStaysChosen)
{
    CrmRemindersSettingsPage *page = open(FakeReply::json(200, {{"data", {{"delivery_channels", {"email"}}}}}));
    untick(page, "email");
    EXPECT_EQ(ticked(page), QStringList{"email"});
    untick(page, "sms", true);
    untick(page, "email");
    EXPECT_EQ(ticked(page), QStringList{"sms"});
    untick(page, "in_app", true);
    untick(page, "im", true);
    EXPECT_EQ(page->channels(), (QStringList{"sms", "in_app", "im"}));
}

TEST_F(RemindersSettingsTest, SavingSendsTheWholeRecordAndShowsTheStoredOne)
{
    const Json stored{{"delivery_channels", {"email", "fax"}},
                      {"email_provider_id", "em-gone"},
                      {"sms_provider_id", "sms-1"},
                      {"default_recipient_email", "ops@acme.test"},
                      {"default_recipient_phone", "+254712000111"},
                      {"timezone", "Africa/Nairobi"}};
    CrmRemindersSettingsPage *page = open(FakeReply::json(200, {{"data", stored}}));
    // A provider the catalogue does not list shows no choice but is kept.
    EXPECT_EQ(page->findChild<QComboBox *>("remindersEmailProvider")->currentIndex(), -1);
    EXPECT_EQ(page->findChild<QComboBox *>("remindersSmsProvider")->currentText(), "Africa's Talking");
    auto *sms = page->findChild<QComboBox *>("remindersSmsProvider");
    sms->setCurrentIndex(0);
    Q_EMIT sms->activated(0);
    page->findChild<QLineEdit *>("remindersLeadTime")->setText("2.5");
    page->findChild<QLineEdit *>("remindersStaleDays")->setText(" -3 ");
    page->findChild<QLineEdit *>("remindersClosingDays")->setText("abc");
    page->findChild<QLineEdit *>("remindersTimezone")->setText("   ");
    page->findChild<QCheckBox *>("reminders_stale_lead_enabled")->click();
    page->setDigestTime(QTime(6, 5));
    gw.on("PUT", kSettings, FakeReply::json(200, {{"data", stored}}));
    const int loads = gw.count("GET", kSettings);
    page->findChild<QPushButton *>("remindersSave")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", kSettings) == 1 && !page->isSaving(); }));
    const Json expected{{"notifications_enabled", true},
                        {"delivery_channels", {"email", "fax"}},
                        {"email_provider_id", "em-gone"},
                        {"sms_provider_id", ""},
                        {"im_provider_id", ""},
                        {"followup_due_enabled", true},
                        {"stale_lead_enabled", false},
                        {"opportunity_closing_enabled", true},
                        {"daily_digest_enabled", false},
                        {"followup_lead_time_hours", 1},
                        {"stale_lead_threshold_days", -3},
                        {"opportunity_closing_days", 7},
                        {"daily_digest_time", "06:05"},
                        {"timezone", ""},
                        {"default_recipient_email", "ops@acme.test"},
                        {"default_recipient_phone", "+254712000111"},
                        {"default_recipient_im", ""}};
    EXPECT_EQ(gw.requests("PUT", kSettings).last().json().dump(), expected.dump());
    EXPECT_EQ(gw.count("GET", kSettings), loads + 1);
    EXPECT_EQ(page->successText(), QStringLiteral("Reminder settings saved."));
    EXPECT_TRUE(page->findChild<QLabel *>("remindersSuccess")->isVisibleTo(page));
    // The form shows what the server holds again.
    EXPECT_EQ(page->findChild<QLineEdit *>("remindersTimezone")->text(), "Africa/Nairobi");
    EXPECT_EQ(page->findChild<QLineEdit *>("remindersLeadTime")->text(), "1");
}

TEST_F(RemindersSettingsTest, ARefusedOrLostSaveShowsWhyAndKeepsTheEdits)
{
    const struct {
        FakeReply reply;
        QString error;
    } cases[] = {
        {FakeReply::json(422, {{"message", "timezone is not a known zone"}}), "timezone is not a known zone"},
        {FakeReply::json(500, {{"message", kHostileText}}), kHostileText},
        {FakeReply::dropped(), "We couldn't connect to the server. Check your connection and try again."},
    };
    for (const auto &c : cases) {
        CrmRemindersSettingsPage *page = open(FakeReply::json(200, {{"data", {{"timezone", "UTC"}}}}));
        page->findChild<QLineEdit *>("remindersTimezone")->setText("Mars/Olympus");
        page->findChild<QLineEdit *>("remindersStaleDays")->setText("30");
        gw.on("PUT", kSettings, c.reply);
        const int loads = gw.count("GET", kSettings);
        page->findChild<QPushButton *>("remindersSave")->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
        EXPECT_EQ(page->errorText(), c.error);
        auto *line = page->findChild<QLabel *>("remindersError");
        EXPECT_EQ(line->text(), c.error);
        EXPECT_TRUE(line->isVisibleTo(page));
        EXPECT_EQ(line->textFormat(), Qt::PlainText);
        EXPECT_FALSE(page->successText().has_value());
        EXPECT_EQ(gw.count("GET", kSettings), loads);
        EXPECT_EQ(page->findChild<QLineEdit *>("remindersTimezone")->text(), "Mars/Olympus");
        EXPECT_EQ(page->findChild<QLineEdit *>("remindersStaleDays")->text(), "30");
        EXPECT_TRUE(page->findChild<QPushButton *>("remindersSave")->isEnabled());
        EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
        delete page;
    }
}

TEST_F(RemindersSettingsTest, AFailedLoadNeverSavesUntilARetryLoads)
{
    const struct {
        FakeReply reply;
        const char *reason;
    } cases[] = {
        {FakeReply::json(500, {{"message", "Settings store is down"}}), "Settings store is down"},
        {FakeReply::json(403, {{"message", "Forbidden"}}), "Forbidden"},
        {FakeReply::dropped(), "We couldn't connect to the server. Check your connection and try again."},
    };
    for (const auto &c : cases) {
        CrmRemindersSettingsPage *page = open(c.reply);
        EXPECT_TRUE(page->hasLoadFailed());
        auto *save = page->findChild<QPushButton *>("remindersSave");
        EXPECT_FALSE(save->isEnabled());
        EXPECT_TRUE(page->findChild<QLabel *>("remindersError")->text().endsWith(c.reason));
        auto *retry = page->findChild<QPushButton *>("remindersRetry");
        ASSERT_TRUE(retry->isVisibleTo(page));
        runTask(page->_save());
        EXPECT_EQ(gw.count("PUT", kSettings), 0);
        gw.on("GET", kSettings, FakeReply::json(200, {{"data", {{"stale_lead_threshold_days", 21}}}}));
        retry->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->hasLoadFailed(); }));
        EXPECT_TRUE(save->isEnabled());
        EXPECT_FALSE(retry->isVisibleTo(page));
        EXPECT_FALSE(page->findChild<QLabel *>("remindersError")->isVisibleTo(page));
        EXPECT_EQ(page->findChild<QLineEdit *>("remindersStaleDays")->text(), "21");
        delete page;
    }
    // Nothing stored yet: the defaults may be saved.
    CrmRemindersSettingsPage *page = open(FakeReply::json(404, {{"message", "Not found"}}), FakeReply::json(500, Json::object()));
    EXPECT_FALSE(page->hasLoadFailed());
    EXPECT_TRUE(page->findChild<QPushButton *>("remindersSave")->isEnabled());
    EXPECT_EQ(page->findChild<QComboBox *>("remindersEmailProvider")->count(), 1);
}

TEST_F(RemindersSettingsTest, TheDigestTimeIsPickedOnTheClock)
{
    CrmRemindersSettingsPage *page = open(FakeReply::json(200, {{"data", {{"daily_digest_time", "09:15"}}}}));
    const struct {
        QTime picked;
        bool accept;
        const char *shown;
    } cases[] = {{QTime(18, 45), true, "18:45"}, {QTime(6, 0), false, "18:45"}, {QTime(0, 5), true, "00:05"}};
    for (const auto &c : cases) {
        page->findChild<QToolButton *>("remindersPickTime")->click();
        auto *dialog = qobject_cast<TimePickerDialog *>(openDialog("timePickerDialog"));
        ASSERT_TRUE(dialog);
        dialog->setSelectedTime(c.picked);
        c.accept ? dialog->accept() : dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return page->findChild<QLabel *>("remindersDigestTime")->text() == c.shown; })) << c.shown;
    }
    EXPECT_EQ(page->saveBody()["daily_digest_time"], "00:05");
}

} // namespace
} // namespace vando::crm::acttest
