#include "onboarding_test_support.h"

#include "vando_business/features/auth/onboarding_kit.h"
#include "vando_business/features/auth/register_page.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_core/src/errors/connection_failure.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace vando::auth::authtest {

TEST(OpenWebLink, OpensOnlyWebAddresses)
{
    const bool hadEnv = AppEnv::isInstalled();
    AppEnv env = AppEnv::business();
    env.websiteBaseUrl = QStringLiteral("https://vando.example/");
    AppEnv::install(env);
    QList<QUrl> opened;
    setWebLinkOpenerForTests([&](const QUrl &url) { opened.append(url); });
    const std::pair<const char *, const char *> cases[] = {
        {"https://vando.example/legal/terms", "https://vando.example/legal/terms"},
        {" HTTP://vando.example/privacy ", "http://vando.example/privacy"},
        {"/privacy", "https://vando.example/privacy"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"vando-business://payment-return?route=/x", nullptr},
        {"https://", nullptr},
    };
    for (const auto &[link, expected] : cases) {
        opened.clear();
        EXPECT_EQ(openWebLink(QString::fromLatin1(link)), expected != nullptr) << link;
        if (expected) {
            ASSERT_EQ(opened.size(), 1) << link;
            EXPECT_EQ(opened.first(), QUrl(QString::fromLatin1(expected))) << link;
        } else {
            EXPECT_TRUE(opened.isEmpty()) << link;
        }
    }
    setWebLinkOpenerForTests(nullptr);
    if (!hadEnv)
        AppEnv::uninstall();
}

class RegisterPageTest : public OnboardingPagesTest {
protected:
    RegisterPage *open()
    {
        page = std::make_unique<RegisterPage>();
        page->resize(1000, 900);
        page->show();
        EXPECT_TRUE(waitUntil([this] { return !page->isChecking(); }));
        return page.get();
    }
    QLineEdit *box(const char *name) { return child<QLineEdit>(page.get(), QString::fromLatin1(name)); }
    QPushButton *button(const char *name) { return child<QPushButton>(page.get(), QString::fromLatin1(name)); }
    QString message(const char *field)
    {
        QLabel *label = child<QLabel>(page.get(), QString::fromLatin1(field) + QStringLiteral("-message"));
        return label && !label->isHidden() ? label->text() : QString();
    }

    void fillValid()
    {
        box("register-first-name")->setText(" Amina ");
        box("register-last-name")->setText(" Otieno ");
        box("register-email")->setText("  owner@acme.example ");
        box("register-password")->setText(" Secret#24 ");
        box("register-confirm-password")->setText(" Secret#24 ");
        box("register-company")->setText(" Acme Trading ");
        child<PhoneField>(page.get(), "register-phone")->typeNumber("711000000");
        child<QCheckBox>(page.get(), "register-terms")->setChecked(true);
    }

    std::unique_ptr<RegisterPage> page;
};

TEST_F(RegisterPageTest, OpeningChoosesTheViewFromTheDeploymentAndTheStoredSession)
{
    struct Case {
        const char *name;
        bool saas;
        bool session;
        std::optional<FakeReply> records;
        bool ready;
        bool pending;
        QString error;
    };
    const Case cases[] = {
        {"on premises", false, false, std::nullopt, false, false, {}},
        {"hosted, nothing stored", true, false, std::nullopt, false, false, {}},
        {"stored, not provisioned", true, true,
         FakeReply::json(200, {{"data", {{"workspaces", Json::array({Json{{"id", "w1"}, {"erp_provisioned_at", nullptr}}})}}}}),
         false, true, {}},
        {"stored, provisioned", true, true,
         FakeReply::json(200, {{"data", {{"workspaces", Json::array({Json{{"id", "w1"}},
                                                                   Json{{"id", "w2"}, {"erp_provisioned_at", "2026-01-01"}}})}}}}),
         true, false, {}},
        {"stored, status refused", true, true, FakeReply::json(500, {{"message", "Status unavailable"}}), false, true,
         "Status unavailable"},
        {"stored, no connection", true, true, FakeReply::dropped(), false, true,
         "Unable to connect to the server. Please retry."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        DeploymentModeService::resetForTests();
        runTask(TenantOnboardingApi::clear());
        router->go("/register");
        hosted(c.saas);
        if (c.session)
            storeSession({{"email", "owner@acme.example"}});
        if (c.records)
            gw.on("GET", "/api/v1/tenant/workspaces", *c.records);
        page = std::make_unique<RegisterPage>();
        if (!c.saas) {
            EXPECT_TRUE(waitUntil([this] { return location() == "/login"; }));
            EXPECT_TRUE(page->isChecking());
            continue;
        }
        ASSERT_TRUE(waitUntil([this] { return !page->isChecking(); }));
        EXPECT_EQ(page->isWorkspaceReady(), c.ready);
        EXPECT_EQ(page->hasPendingSetup(), c.pending);
        EXPECT_EQ(page->error().value_or(QString()), c.error);
        EXPECT_EQ(button("register-continue-workspace-setup")->isVisibleTo(page.get()), c.pending);
        EXPECT_EQ(gw.count("GET", "/api/v1/tenant/workspaces") > 0, c.session);
        EXPECT_EQ(location(), "/register");
    }

    // The ready view's sign-in forgets the onboarding session.
    ASSERT_TRUE(hasSession());
    gw.reset();
    hosted(true);
    gw.on("GET", "/api/v1/tenant/workspaces",
          FakeReply::json(200, {{"data", {{"workspaces", Json::array({Json{{"erp_provisioned_at", "x"}}})}}}}));
    page = std::make_unique<RegisterPage>();
    ASSERT_TRUE(waitUntil([this] { return page->isWorkspaceReady(); }));
    button("registered-account-login")->click();
    EXPECT_TRUE(waitUntil([this] { return location() == "/login"; }));
    EXPECT_FALSE(hasSession());
}

TEST_F(RegisterPageTest, FieldRulesAndTermsStopBeforeAnyRequest)
{
    open();
    struct Case {
        const char *field;
        const char *text;
        const char *messageOf;
        const char *message;
    };
    const Case cases[] = {
        {"register-password", "1234567", "register-password", "Password"},
        {"register-password", "1234567 ", "register-confirm-password", "Confirm Password"},
        {"register-confirm-password", "Secret#2", "register-confirm-password", "Confirm Password"},
        {"register-email", "owner@acme", "register-email", "Email Address"},
        {"register-email", "own er@acme.example", "register-email", "Email Address"},
        {"register-email", "a@b@c.example", "register-email", "Email Address"},
        {"register-first-name", "   ", "register-first-name", "First Name"},
        {"register-company", "", "register-company", "Divoruza Name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.text);
        fillValid();
        box(c.field)->setText(QString::fromLatin1(c.text));
        button("register-create-account")->click();
        EXPECT_EQ(message(c.messageOf), c.message);
    }
    // A password of exactly eight characters, kept with its blanks, passes.
    fillValid();
    box("register-password")->setText("1234567 ");
    box("register-confirm-password")->setText("1234567 ");
    child<QCheckBox>(page.get(), "register-terms")->setChecked(false);
    button("register-create-account")->click();
    EXPECT_EQ(message("register-password"), "");
    EXPECT_EQ(page->error(), "Please accept the terms and conditions to continue.");
    vando::test::pumpEvents(30);
    EXPECT_EQ(gw.count("POST", "/api/v1/tenant/auth/register"), 0);

    // The terms links open the addresses the server names, when they are web addresses.
    gw.on("GET", "/api/v1/public/marketing/links",
          FakeReply::json(200, {{"terms", "https://vando.example/terms"}, {"privacy", "file:///etc/passwd"}}));
    auto *terms = child<QLabel>(page.get(), "register-terms-text");
    Q_EMIT terms->linkActivated("terms");
    Q_EMIT terms->linkActivated("privacy");
    EXPECT_TRUE(waitUntil([this] { return !opened.isEmpty(); }));
    vando::test::pumpEvents(50);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://vando.example/terms")});
}

TEST_F(RegisterPageTest, EachRegistrationAnswerEndsIdleWithItsOutcome)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *location; // none: the page stays
        QString error;
        bool accountExists;
    };
    const Case cases[] = {
        {"created", FakeReply::json(201, {{"data", {{"token", "t1"}, {"refresh_token", "r1"}, {"user", {{"email", "owner@acme.example"}}}}}}),
         "/tenant-onboarding/workspace", {}, false},
        {"created without a token", FakeReply::json(201, {{"data", {{"user", {{"id", "u"}}}}}}), nullptr,
         "Unable to save your registration session. Please sign in again.", false},
        {"account exists", FakeReply::json(409, {{"message", "Account exists"}, {"code", "account_exists"}}), nullptr,
         "Account exists", true},
        {"refused with an empty message", FakeReply::json(422, {{"message", ""}}), nullptr,
         "We couldn't create your workspace. Please try again.", false},
        {"no connection", FakeReply::dropped(), nullptr, ConnectionFailure::sentence(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(TenantOnboardingApi::clear());
        router->go("/register");
        gw.reset();
        hosted(true);
        gw.on("POST", "/api/v1/tenant/auth/register", FakeReply(c.reply).after(100));
        open();
        fillValid();
        button("register-create-account")->click();
        EXPECT_TRUE(page->isBusy());
        EXPECT_FALSE(button("register-create-account")->isEnabled());
        // A second click and Enter while it runs start nothing.
        button("register-create-account")->click();
        QTest::keyClick(box("register-company"), Qt::Key_Return);
        const QString expectedLocation = c.location ? QString::fromLatin1(c.location) : QStringLiteral("/register");
        ASSERT_TRUE(waitUntil([&] {
            return !page->isBusy() && location() == expectedLocation && page->error().value_or(QString()) == c.error;
        }));
        EXPECT_EQ(location(), expectedLocation);
        // (A connection dropped without an answer may be retried once by the network layer.)
        if (!c.reply.drop) {
            EXPECT_EQ(gw.count("POST", "/api/v1/tenant/auth/register"), 1);
        }
        EXPECT_EQ(page->error().value_or(QString()), c.error);
        EXPECT_EQ(page->accountExists(), c.accountExists);
        EXPECT_EQ(child<QWidget>(page.get(), "continue-setup")->isVisibleTo(page.get()), c.accountExists);
        if (!c.location) {
            EXPECT_FALSE(page->isBusy());
            EXPECT_TRUE(button("register-create-account")->isEnabled());
            EXPECT_EQ(box("register-password")->text(), " Secret#24 ");
        }
    }
    const auto body = gw.requests("POST", "/api/v1/tenant/auth/register").first().json();
    EXPECT_EQ(body, (Json{{"name", "Amina Otieno"}, {"company", "Acme Trading"}, {"email", "owner@acme.example"},
                          {"password", " Secret#24 "}, {"confirm_password", " Secret#24 "}, {"phone", "+254711000000"},
                          {"company_email", "owner@acme.example"}, {"company_phone", "+254711000000"},
                          {"country", ""}, {"currency", "USD"}, {"timezone", "Africa/Nairobi"}, {"field", ""},
                          {"agree_terms", true}}));
}

TEST_F(RegisterPageTest, AnExistingAccountContinuesWithItsCode)
{
    gw.on("POST", "/api/v1/tenant/auth/register", FakeReply::json(409, {{"message", "Exists"}, {"code", "account_exists"}}));
    gw.on("POST", "/api/v1/tenant/auth/login", FakeReply::json(200, {{"data", {{"requires_mfa", true}, {"pending_token", "p-1"}}}}));
    gw.on("POST", "/api/v1/tenant/auth/verify-mfa", FakeReply::json(401, {{"message", ""}}));
    gw.on("POST", "/api/v1/tenant/auth/verify-mfa", FakeReply::json(200, {{"data", {{"token", "t9"}, {"user", {{"email", "owner@acme.example"}}}}}}));
    open();
    fillValid();
    button("register-create-account")->click();
    ASSERT_TRUE(waitUntil([this] { return page->accountExists(); }));

    auto *proceed = button("continue-setup");
    ASSERT_TRUE(proceed);
    EXPECT_EQ(proceed->text(), "Continue setup");
    proceed->click();
    ASSERT_TRUE(waitUntil([&] { return page->pendingMfaToken().has_value() && proceed->text() == "Verify"; }));
    EXPECT_EQ(gw.requests("POST", "/api/v1/tenant/auth/login").first().json(),
              (Json{{"email", "owner@acme.example"}, {"password", " Secret#24 "}}));
    EXPECT_EQ(proceed->text(), "Verify");
    EXPECT_TRUE(box("continue-setup-otp")->isVisibleTo(page.get()));

    box("continue-setup-otp")->setText(" 123456 ");
    proceed->click();
    ASSERT_TRUE(waitUntil([this] { return page->error().has_value() && !page->isBusy(); }));
    EXPECT_EQ(page->error(), "Verification failed");
    EXPECT_EQ(page->pendingMfaToken(), "p-1");

    proceed->click();
    ASSERT_TRUE(waitUntil([this] { return location() == "/tenant-onboarding/workspace"; }));
    EXPECT_EQ(gw.requests("POST", "/api/v1/tenant/auth/verify-mfa").last().json(),
              (Json{{"pending_token", "p-1"}, {"otp", "123456"}}));
    EXPECT_TRUE(hasSession());
    EXPECT_EQ(TenantOnboardingApi::registrationPassword(), " Secret#24 ");

    // The account-exists "Sign in" carries the e-mail address.
    page = std::make_unique<RegisterPage>();
    ASSERT_TRUE(waitUntil([this] { return !page->isChecking(); }));
    box("register-email")->setText(" a+b@acme.example ");
    button("existing-account-login")->click();
    EXPECT_EQ(location(), "/login?email=a%2Bb%40acme.example");
}

TEST_F(RegisterPageTest, TextsFollowTheLanguage)
{
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    runTask(locale.setLocale("fr"));
    open();
    fillValid();
    child<QCheckBox>(page.get(), "register-terms")->setChecked(false);
    button("register-create-account")->click();
    EXPECT_EQ(page->error(), "Veuillez accepter les conditions générales pour continuer.");
    EXPECT_EQ(button("register-create-account")->text(), "Créer le compte");
    runTask(locale.setLocale("sw"));
    EXPECT_TRUE(waitUntil([this] { return button("register-create-account")->text() == "Fungua Akaunti"; }));
    EXPECT_EQ(button("register-create-account")->text(), "Fungua Akaunti");
    box("register-password")->setText("short");
    button("register-create-account")->click();
    EXPECT_EQ(message("register-password"), "Nywila");
    AppServices::clear();
}

} // namespace vando::auth::authtest
