#include "vando_business/features/auth/tests/auth_page_fixture.h"

#include "vando_business/features/auth/account_profile_page.h"
#include "vando_business/features/auth/password_reset_confirm_page.h"
#include "vando_business/features/auth/payment_return_page.h"
#include "vando_business/features/auth/required_password_change_page.h"
#include "vando_business/features/auth/reset_password_page.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QStackedWidget>

namespace vando::auth::test {
namespace {

// --- Forgotten password ---------------------------------------------------------------------

class ResetPasswordPageTest : public AuthPageTest {
protected:
    std::unique_ptr<ResetPasswordPage> open()
    {
        auto page = std::make_unique<ResetPasswordPage>();
        page->resize(600, 800);
        page->show();
        pumpEvents();
        return page;
    }
};

TEST_F(ResetPasswordPageTest, AsksForTheLinkAndReportsTheAnswer)
{
    struct Case {
        const char *name;
        QString typed;
        std::optional<FakeReply> answer; // none: nothing may be sent
        QString fieldMessage;
        QString error;
        bool sent;
    };
    const QList<Case> cases{
        {"blanks", "   ", {}, "Email is required", "", false},
        {"no at sign", "ada.example.com", {}, "Enter a valid email address", "", false},
        {"accepted, empty body", "  ada@ ", FakeReply::empty(204), "", "", true},
        {"accepted", " ada@acme.example ", FakeReply::json(200, {{"message", "sent"}}), "", "", true},
        {"refused", "ada@acme.example", FakeReply::json(429, {{"message", "Too many requests"}}), "", "Too many requests", false},
        {"no connection", "ada@acme.example", FakeReply::dropped(), "",
         "We couldn't connect to the server. Check your connection and try again.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        if (c.answer)
            gw.on("POST", "/api/v1/auth/password/forgot", *c.answer);
        auto page = open();
        type(page.get(), "email", c.typed);
        pressEnter(page.get(), "email"); // Enter sends nothing
        pumpEvents(20);
        EXPECT_EQ(gw.count("POST", "/api/v1/auth/password/forgot"), 0);
        click(page.get(), "sendResetLink");
        ASSERT_TRUE(waitUntil([&] {
            return !page->isBusy() && page->isSent() == c.sent && errorBox(page.get()) == c.error
                && (!c.answer || gw.count("POST", "/api/v1/auth/password/forgot") >= 1);
        }));
        pumpEvents(20); // nothing more may be sent
        auto *message = child<QLabel>(page.get(), "emailMessage");
        EXPECT_EQ(message->isHidden() ? QString() : message->text(), c.fieldMessage);
        EXPECT_EQ(errorBox(page.get()), c.error);
        EXPECT_EQ(page->isSent(), c.sent);
        if (c.answer) {
            const auto body = gw.requests("POST", "/api/v1/auth/password/forgot").first().json();
            EXPECT_EQ(body, (nlohmann::ordered_json{{"email", c.typed.trimmed().toStdString()}, {"frontend_app", "business"}}));
            EXPECT_FALSE(gw.last()->hasHeader("X-User-Token"));
        } else {
            EXPECT_EQ(gw.count("POST", "/api/v1/auth/password/forgot"), 0);
        }
        if (c.sent) {
            EXPECT_EQ(child<QLabel>(page.get(), "sentTo")->text(), "We sent a password reset link to\n" + c.typed.trimmed());
            click(page.get(), "tryDifferentEmail");
            EXPECT_FALSE(page->isSent());
            EXPECT_EQ(child<QLineEdit>(page.get(), "email")->text(), c.typed);
            EXPECT_EQ(errorBox(page.get()), "");
        } else {
            EXPECT_TRUE(child<QAbstractButton>(page.get(), "sendResetLink")->isEnabled());
        }
    }
}

TEST_F(ResetPasswordPageTest, ASecondPressWhileSendingSendsNothing)
{
    gw.on("POST", "/api/v1/auth/password/forgot", FakeReply::json(200, {}).after(300));
    auto page = open();
    type(page.get(), "email", "ada@acme.example");
    click(page.get(), "sendResetLink");
    click(page.get(), "sendResetLink");
    EXPECT_TRUE(child<BusyButton>(page.get(), "sendResetLink")->spinnerShown());
    ASSERT_TRUE(waitUntil([&] { return page->isSent(); }));
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/password/forgot"), 1);
    setLanguage("fr");
    EXPECT_TRUE(child<QLabel>(page.get(), "sentTo")->text().startsWith("Nous avons envoyé un lien de réinitialisation à\n"));
}

// --- Password link --------------------------------------------------------------------------

TEST(PasswordLinkRules, ValidationAndSignInLocation)
{
    struct Case {
        QString password;
        QString confirmation;
        QString passwordError;
        QString confirmationError;
    };
    const QList<Case> cases{
        {"   ", "", "Password is required", "Please confirm your password"},
        {" 1234567 ", " 1234567 ", "Password must be at least 8 characters", ""},
        {" 12345678 ", " 12345678 ", "", ""},
        {" 12345678 ", "12345678", "", "Passwords do not match"}, // sent as typed, so repeated as typed
        {"12345678", "12345679", "", "Passwords do not match"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PasswordResetConfirmPage::passwordError(c.password), c.passwordError) << c.password.toStdString();
        EXPECT_EQ(PasswordResetConfirmPage::confirmationError(c.password, c.confirmation), c.confirmationError)
            << c.password.toStdString() << "|" << c.confirmation.toStdString();
    }
    EXPECT_EQ(PasswordResetConfirmPage::loginLocation("", ""), "/login");
    EXPECT_EQ(PasswordResetConfirmPage::loginLocation("acme", "ada+1@acme.example"),
              "/login?tenant=acme&email=ada%2B1%40acme.example");
    EXPECT_EQ(PasswordResetConfirmPage::loginLocation("", "a b@x"), "/login?email=a%20b%40x");
}

TEST_F(AuthPageTest, PasswordLinkSendsTheTokenAndLeadsToSignIn)
{
    struct Case {
        const char *name;
        bool isSetup;
        QString tenant;
        FakeReply answer;
        QString error;   // empty: success
        QString signIn;  // the location "Sign In" opens afterwards
    };
    const QList<Case> cases{
        {"setup, tenant from the answer", true, "",
         FakeReply::json(200, {{"data", {{"tenant_code", " acme "}, {"email", "ada+1@acme.example"}}}}), "",
         "/login?tenant=acme&email=ada%2B1%40acme.example"},
        {"reset, the link's tenant wins", false, "kilima",
         FakeReply::json(200, {{"tenant_code", "acme"}, {"email", "ada@acme.example"}}), "",
         "/login?tenant=kilima&email=ada%40acme.example"},
        {"reset, nothing in the answer", false, "", FakeReply::empty(200), "", "/login"},
        {"expired link", false, "", FakeReply::json(400, {{"message", "This link has expired."}}), "This link has expired.", ""},
        {"refused without a message", false, "", FakeReply::json(400, {{"message", ""}}),
         "Failed to reset password. The link may have expired.", ""},
        {"no connection", true, "", FakeReply::dropped(),
         "We couldn't connect to the server. Check your connection and try again.", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        went.clear();
        const QString path = c.isSetup ? "/api/v1/auth/password/setup" : "/api/v1/auth/password/reset";
        gw.on("POST", path, c.answer);
        PasswordResetConfirmPage page("tok+1", c.isSetup, c.tenant);
        page.resize(600, 800);
        page.show();
        pumpEvents();
        EXPECT_EQ(child<QAbstractButton>(&page, "submitPassword")->text(), c.isSetup ? "Set Password" : "Reset Password");
        type(&page, "newPassword", " secret-pw ");
        type(&page, "confirmPassword", " secret-pw ");
        click(&page, "submitPassword");
        click(&page, "submitPassword");
        ASSERT_TRUE(waitUntil([&] {
            return !page.isBusy() && gw.count("POST", path) >= 1 && page.isDone() == c.error.isEmpty()
                && errorBox(&page) == c.error;
        }));
        pumpEvents(20); // the second press must have sent nothing
        const auto sent = gw.requests("POST", path);
        ASSERT_GE(sent.size(), 1);
        EXPECT_EQ(sent.first().json(), (nlohmann::ordered_json{{"token", "tok+1"}, {"password", " secret-pw "}}));
        EXPECT_FALSE(sent.first().hasHeader("X-User-Token"));
        EXPECT_EQ(page.isDone(), c.error.isEmpty());
        EXPECT_EQ(errorBox(&page), c.error);
        if (c.error.isEmpty()) {
            EXPECT_EQ(sent.size(), 1);
            click(&page, "signIn");
            EXPECT_EQ(went, QStringList{c.signIn});
        } else {
            EXPECT_EQ(child<QLineEdit>(&page, "newPassword")->text(), " secret-pw ");
            EXPECT_TRUE(child<QAbstractButton>(&page, "submitPassword")->isEnabled());
        }
    }
}

// --- Change of password ---------------------------------------------------------------------

class PasswordChangeTest : public AuthPageTest {
protected:
    void signInAsAdmin()
    {
        gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin"})));
        ASSERT_EQ(runTask(auth->login("ada", "old")), std::nullopt);
        gw.on("POST", "/api/v1/auth/user/logout", FakeReply::json(200, {}));
    }
};

TEST_F(PasswordChangeTest, ValidatesWithoutTrimmingAndReportsRefusals)
{
    signInAsAdmin();
    struct Case {
        QString current, next, confirmation;
        QString error;
        bool sends;
    };
    const QList<Case> cases{
        {"", "new-pass", "new-pass", "Password is required", false},
        {"old", "", "", "Password is required", false},
        {"old", "new-pass", "", "Passwords do not match", false},
        {"old", " new-pass ", "new-pass", "Passwords do not match", false},
        {"   ", " new-pass ", " new-pass ", "The current password is incorrect.", true},
    };
    gw.on("POST", "/api/v1/auth/password/change", FakeReply::json(400, {{"message", "The current password is incorrect."}}));
    RequiredPasswordChangePage page(true);
    page.show();
    pumpEvents();
    for (const Case &c : cases) {
        gw.clearRequests();
        type(&page, "currentPassword", c.current);
        type(&page, "newPassword", c.next);
        type(&page, "confirmPassword", c.confirmation);
        click(&page, "changePassword");
        ASSERT_TRUE(waitUntil([&] {
            return !page.isBusy() && child<QLabel>(&page, "passwordChangeError")->text() == c.error;
        })) << c.next.toStdString();
        EXPECT_EQ(child<QLabel>(&page, "passwordChangeError")->text(), c.error) << c.next.toStdString();
        EXPECT_EQ(gw.count("POST", "/api/v1/auth/password/change"), c.sends ? 1 : 0);
        if (c.sends) {
            EXPECT_EQ(gw.requests("POST", "/api/v1/auth/password/change").last().json(),
                      (nlohmann::ordered_json{{"current_password", "   "}, {"new_password", " new-pass "}}));
            EXPECT_EQ(child<QLineEdit>(&page, "newPassword")->text(), " new-pass ");
        }
    }
    EXPECT_TRUE(auth->isLoggedIn());
}

TEST_F(PasswordChangeTest, ASuccessfulChangeSignsOutInBothModes)
{
    auto *window = new QWidget;
    window->resize(800, 600);
    VandoSnackHost::install(window);
    struct Case {
        bool isRequired;
        nlohmann::ordered_json answer;
        QString snack;
    };
    const QList<Case> cases{
        {true, {{"message", "Password changed"}, {"data", {{"notification_warning", "Mail is down"}}}},
         "Password changed\nMail is down"},
        {false, {{"message", "Password changed"}, {"data", {{"notification_warning", nullptr}}}}, "Password changed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.isRequired);
        went.clear();
        signInAsAdmin();
        gw.on("POST", "/api/v1/auth/password/change", FakeReply::json(200, c.answer).after(100));
        RequiredPasswordChangePage page(c.isRequired);
        page.show();
        pumpEvents();
        EXPECT_EQ(child<QWidget>(&page, "signOut") != nullptr, c.isRequired);
        type(&page, "currentPassword", "old");
        type(&page, "newPassword", "new-pass");
        type(&page, "confirmPassword", "new-pass");
        click(&page, "changePassword");
        // While busy, nothing can be changed or pressed.
        for (const char *name : {"currentPassword", "newPassword", "confirmPassword", "changePassword"})
            EXPECT_FALSE(child<QWidget>(&page, name)->isEnabled()) << name;
        ASSERT_TRUE(navigated("/login"));
        EXPECT_FALSE(auth->isLoggedIn());
        EXPECT_TRUE(secureStoreEmpty());
        ASSERT_TRUE(VandoSnackHost::appHost()->current());
        EXPECT_EQ(VandoSnackHost::appHost()->current()->message(), c.snack);
        EXPECT_EQ(child<QLineEdit>(&page, "newPassword")->text(), "");
    }
    delete window;
}

TEST_F(PasswordChangeTest, ATransportFailureReturnsToTheFilledForm)
{
    signInAsAdmin();
    gw.on("POST", "/api/v1/auth/password/change", FakeReply::dropped());
    RequiredPasswordChangePage page(false);
    page.show();
    pumpEvents();
    type(&page, "currentPassword", "old");
    type(&page, "newPassword", "new-pass");
    type(&page, "confirmPassword", "new-pass");
    click(&page, "changePassword");
    ASSERT_TRUE(waitUntil([&] { return !page.isBusy() && !child<QLabel>(&page, "passwordChangeError")->text().isEmpty(); }));
    EXPECT_EQ(child<QLabel>(&page, "passwordChangeError")->text(),
              "We couldn't connect to the server. Check your connection and try again.");
    EXPECT_EQ(child<QLineEdit>(&page, "newPassword")->text(), "new-pass");
    EXPECT_TRUE(child<QWidget>(&page, "changePassword")->isEnabled());
    EXPECT_TRUE(auth->isLoggedIn());
}

// --- Account profile ------------------------------------------------------------------------

TEST_F(AuthPageTest, AccountProfileShowsTheAccountOrTheReason)
{
    rolePermissions.insert("team_lead", {"leave.apply"});
    struct Case {
        const char *name;
        QStringList roles;
        FakeReply answer;
        QString error;
        QString phone;
        bool myProfile;
    };
    const QList<Case> cases{
        {"administrator", {"admin"},
         FakeReply::json(200, {{"data", {{"id", "u1"}, {"username", "ada"}, {"email", "ada@acme.example"}}}}), "", "", false},
        {"employee with a numeric phone", {"employee", "team_lead"},
         FakeReply::rawJson(200, R"({"id":"u2","username":"jo","phone_number":254700000001})"), "", "254700000001", true},
        {"numeric id", {"admin"}, FakeReply::json(200, {{"id", 7}}), "Something went wrong. Please try again.", "", false},
        {"refused", {"admin"}, FakeReply::json(403, {{"message", "Forbidden"}}), "Forbidden", "", false},
        {"no connection", {"admin"}, FakeReply::dropped(),
         "We couldn't connect to the server. Check your connection and try again.", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer(c.roles)));
        ASSERT_EQ(runTask(auth->login("ada", "pw")), std::nullopt);
        gw.on("GET", "/api/v1/auth/me", c.answer);
        AccountProfilePage page;
        page.resize(900, 800);
        page.show();
        EXPECT_TRUE(page.isBusy());
        ASSERT_TRUE(waitUntil([&] { return !page.isBusy() && page.errorText().value_or(QString()) == c.error; }));
        EXPECT_EQ(page.errorText().value_or(QString()), c.error);
        if (c.error.isEmpty()) {
            EXPECT_EQ(child<QLineEdit>(&page, "profile_phone_number")->text(), c.phone);
            EXPECT_EQ(child<QWidget>(&page, "myProfile") != nullptr, c.myProfile);
            EXPECT_TRUE(child<QWidget>(&page, "requiredPasswordChangePage"));
            // A refresh rebuilds the embedded form: what was typed there goes.
            type(&page, "newPassword", "half-typed");
            click(&page, "profileRefresh");
            // The form that was typed in goes away with the old view; the rebuilt one is empty.
            ASSERT_TRUE(waitUntil([&] {
                auto *edit = child<QLineEdit>(&page, "newPassword");
                return !page.isBusy() && edit && edit->text().isEmpty();
            }));
            EXPECT_EQ(child<QLineEdit>(&page, "newPassword")->text(), "");
        } else {
            EXPECT_TRUE(child<QWidget>(&page, "profileRetry")->isVisible());
        }
        runTask(auth->logout());
    }
}

// --- Payment return -------------------------------------------------------------------------

TEST(PaymentReturn, GoesOnlyToASafeInApplicationPath)
{
    const QList<std::pair<std::optional<QString>, QString>> cases{
        {std::nullopt, "/tenant-onboarding"},
        {"", "/tenant-onboarding"},
        {"/tenant-onboarding/payment?ref=abc&status=ok", "/tenant-onboarding/payment?ref=abc&status=ok"},
        {"https://evil.example/x", "/tenant-onboarding"},
        {"vando-business://payment-return", "/tenant-onboarding"},
        {"//evil.example/x", "/tenant-onboarding"},
        {"dashboard", "/tenant-onboarding"},
        {"/a/../admin", "/tenant-onboarding"},
        {"/a/%2E%2E/admin", "/tenant-onboarding"},
    };
    for (const auto &[route, target] : cases) {
        EXPECT_EQ(PaymentReturnPage::targetFor(route), target) << route.value_or("none").toStdString();
        // Signed in, what has no safe path goes on to the dashboard instead of onboarding.
        const QString signedInTarget = target == "/tenant-onboarding" ? QStringLiteral("/dashboard") : target;
        EXPECT_EQ(PaymentReturnPage::targetFor(route, true), signedInTarget) << route.value_or("none").toStdString();
    }
}

// Onboarding would hand a signed-in user to the sign-in page, which sends her back to the last
// page she saw, this one: the page must go on to where it ends instead.
TEST_F(AuthPageTest, PaymentReturnWithoutALinkTakesASignedInUserToTheDashboard)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin"})));
    ASSERT_EQ(runTask(auth->login("ada", "pw")), std::nullopt);
    ASSERT_TRUE(auth->isLoggedIn());
    PaymentReturnPage page(std::nullopt);
    page.show();
    ASSERT_TRUE(navigated("/dashboard"));
    EXPECT_EQ(went, QStringList{"/dashboard"});
    gw.on("POST", "/api/v1/auth/user/logout", FakeReply::json(200, {}));
    runTask(auth->logout());
}

TEST_F(AuthPageTest, PaymentReturnMovesOnAfterItsFirstFrameOnly)
{
    {
        PaymentReturnPage page(QStringLiteral("/dashboard?x=1"));
    } // closed before its first frame
    pumpEvents(20);
    EXPECT_TRUE(went.isEmpty());
    PaymentReturnPage page(QStringLiteral("/dashboard?x=1"));
    page.show();
    ASSERT_TRUE(navigated("/dashboard?x=1"));
}

} // namespace
} // namespace vando::auth::test
