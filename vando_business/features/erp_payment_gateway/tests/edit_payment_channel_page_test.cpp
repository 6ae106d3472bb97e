#include "vando_business/features/erp_payment_gateway/tests/connection_page_fixture.h"

#include "vando_business/features/erp_payment_gateway/provider_connection_pages.h"
#include "test_support/src/hostile_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace vando::gateway::conntest {
namespace {

const QString kRecord = kConnections + "/pc%2F9";

class EditPaymentChannelPageTest : public ConnectionPageTest {
protected:
    EditPaymentChannelPage *open(const FakeReply &reply)
    {
        gw.on("GET", kRecord, reply);
        auto *page = show<EditPaymentChannelPage>(QStringLiteral("pc/9"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QLineEdit *input(QWidget *page, const char *name) { return shown<QLineEdit>(page, name); }
};

TEST_F(EditPaymentChannelPageTest, TheFormTakesTheRecordAsTheServerSpellsIt)
{
    const struct {
        Json record;
        QString environment;
        QString status;
        QString initiator;
        bool mpesa;
    } cases[] = {
        {{{"provider_code", "MPESA"}, {"environment", "production"}, {"credential_config", {{"b2c_initiator_name", "op2"}}}}, "live", "active", "op2", true},
        {{{"provider_code", "mpesa"}, {"environment", "prod"}, {"status", "inactive"},
          {"credential_config", {{"initiator_name", "op1"}, {"b2c_initiator_name", "op2"}}}}, "live", "inactive", "op1", true},
        {{{"provider_code", "stripe"}, {"environment", "staging"}, {"status", "paused"}}, "staging", "paused", "", false},
        {{{"provider_code", "stripe"}, {"credential_config", "not an object"}}, "sandbox", "active", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record.dump());
        gw.reset();
        EditPaymentChannelPage *page = open(FakeReply::json(200, {{"data", c.record}}));
        ASSERT_TRUE(page->hasRecord());
        EXPECT_EQ(page->environment(), c.environment);
        EXPECT_EQ(page->status(), c.status);
        EXPECT_EQ(page->isMpesa(), c.mpesa);
        EXPECT_EQ(input(page, "b2cInitiatorInput") != nullptr, c.mpesa);
        if (c.mpesa) {
            EXPECT_EQ(input(page, "b2cInitiatorInput")->text(), c.initiator);
            EXPECT_EQ(input(page, "b2cPasswordInput")->text(), "");
            EXPECT_EQ(input(page, "b2cPasswordInput")->echoMode(), QLineEdit::Password);
        }
        // A stored value outside the two choices selects neither and goes back unchanged.
        const bool known = c.environment == "sandbox" || c.environment == "live";
        EXPECT_EQ(page->findChild<QAbstractButton *>("environmentChoice_sandbox")->isChecked(), c.environment == "sandbox");
        EXPECT_EQ(page->findChild<QComboBox *>("environmentChoiceDropDown")->currentIndex() >= 0, known);
        EXPECT_EQ(page->body()["environment"], c.environment.toStdString());
        delete page;
    }
}

TEST_F(EditPaymentChannelPageTest, TheUpdateCarriesOnlyTheB2CCredentialsThatWereTyped)
{
    const struct {
        const char *code;
        const char *initiator;
        const char *password;
        Json credentials; // null: not sent
    } cases[] = {
        {"mpesa", "   ", "", nullptr},
        {"mpesa", "", " pw ", {{"initiator_password", "pw"}}},
        {"mpesa", " op ", "pw", {{"initiator_name", "op"}, {"initiator_password", "pw"}}},
        {"stripe", "op", "pw", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code + std::string("/") + c.initiator + "/" + c.password);
        gw.reset();
        EditPaymentChannelPage *page = open(FakeReply::json(200, {{"data", {{"name", "Till"}, {"provider_code", c.code},
                                                                           {"credential_config", {{"initiator_name", "stored"}}}}}}));
        if (QLineEdit *initiator = input(page, "b2cInitiatorInput")) {
            initiator->setText(c.initiator);
            input(page, "b2cPasswordInput")->setText(c.password);
        }
        input(page, "channelNameInput")->setText("  Main till ");
        gw.on("PUT", kRecord, FakeReply::json(200, Json::object()));
        shown<QPushButton>(page, "editChannelSave")->click();
        ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", kRecord) == 1; }));
        const Json sent = gw.requests("PUT", kRecord).first().json();
        Json expected{{"name", "Main till"}, {"environment", "sandbox"}, {"is_default", false}, {"status", "active"}};
        if (!c.credentials.is_null())
            expected["credential_config"] = c.credentials;
        EXPECT_EQ(sent.dump(), expected.dump());
        delete page;
    }
}

TEST_F(EditPaymentChannelPageTest, ABlankNameOrARefusalKeepsTheFormAsTyped)
{
    EditPaymentChannelPage *page = open(FakeReply::json(200, {{"data", {{"name", "Till"}, {"provider_code", "mpesa"}}}}));
    input(page, "channelNameInput")->setText("   ");
    shown<QPushButton>(page, "editChannelSave")->click();
    pumpEvents(50);
    EXPECT_EQ(shown<QLabel>(page, "channelNameProblem")->text(), "Required");
    EXPECT_EQ(gw.count("PUT", kRecord), 0);

    const struct {
        FakeReply reply;
        QString error;
    } cases[] = {
        {FakeReply::json(422, {{"message", "Name taken"}}), "Name taken"},
        {FakeReply::json(500, {{"error", "x"}}), "Request failed"},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        input(page, "channelNameInput")->setText("New name");
        input(page, "b2cPasswordInput")->setText("pw");
        gw.on("PUT", kRecord, c.reply);
        shown<QPushButton>(page, "editChannelSave")->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isSaving() && page->error(); }));
        EXPECT_EQ(page->error(), c.error);
        EXPECT_EQ(shown<QLabel>(page, "connectionErrorText")->text(), c.error);
        EXPECT_EQ(input(page, "channelNameInput")->text(), "New name");
        EXPECT_EQ(input(page, "b2cPasswordInput")->text(), "pw");
    }
}

TEST_F(EditPaymentChannelPageTest, AFailedLoadNeverSavesUntilALoadSucceeds)
{
    gw.on("GET", kRecord, FakeReply::json(500, Json::object()));
    gw.on("GET", kRecord, FakeReply::json(200, {{"data", {{"name", "Till"}, {"provider_code", "stripe"}}}}));
    gw.on("GET", kRecord, FakeReply::json(503, Json::object()));
    auto *page = show<EditPaymentChannelPage>(QStringLiteral("pc/9"));
    ASSERT_TRUE(waitUntil([&] { return page->error().has_value(); }));
    EXPECT_EQ(shown<QLabel>(page, "editChannelLoadError")->text(), "Request failed 500");
    EXPECT_FALSE(shown(page, "editChannelSave"));
    page->_save();
    shown<QPushButton>(page, "editChannelRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return page->hasRecord() && !page->isLoading(); }));
    EXPECT_TRUE(page->canSave());

    // A refresh that fails keeps what was typed and holds Save until a read succeeds.
    input(page, "channelNameInput")->setText("Typed");
    page->_loadChannel();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->error(); }));
    EXPECT_EQ(input(page, "channelNameInput")->text(), "Typed");
    EXPECT_FALSE(page->canSave());
    EXPECT_FALSE(shown<QPushButton>(page, "editChannelSave")->isEnabled());
    page->_save();
    pumpEvents(50);
    EXPECT_EQ(gw.count("PUT", kRecord), 0);
}

TEST_F(EditPaymentChannelPageTest, ServerTextIsShownAsItIsWritten)
{
    const QString hostile = test::kHostileText;
    EditPaymentChannelPage *page = open(FakeReply::json(200, {{"data", {{"name", hostile}, {"provider_code", "mpesa"},
                                                                       {"provider_name", hostile}, {"category", hostile}}}}));
    ASSERT_TRUE(page->hasRecord());
    EXPECT_EQ(test::labelsRenderingMarkup(page), QStringList());
}

} // namespace
} // namespace vando::gateway::conntest
