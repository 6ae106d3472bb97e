#include "vando_business/features/auth/tests/auth_page_fixture.h"

#include "vando_auth/src/pages/tenant_select_page.h"
#include "vando_business/features/auth/auth_pages.h"
#include "vando_business/features/auth/login_page.h"
#include "vando_business/features/auth/mfa_page.h"
#include "vando_business/features/auth/server_connection_page.h"
#include "vando_business/features/auth/tenant_select_page.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/storage/prefs_store.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QMessageBox>

namespace vando::auth::test {
namespace {

// --- Server connection ----------------------------------------------------------------------

TEST(ServerConnectionUrl, NormalisesWhatTheUserTyped)
{
    const QList<std::pair<QString, QString>> cases{
        {"  erp.example.com:7009 ", "https://erp.example.com:7009"},
        {"HTTP://localhost:7009/", "HTTP://localhost:7009"},
        {"https://erp.example.com/api/v1/", "https://erp.example.com"},
        {"https://erp.example.com/API", "https://erp.example.com"},
        {"https://erp.example.com/api/v12//", "https://erp.example.com"},
        {"https://erp.example.com/api/v", "https://erp.example.com/api/v"},
        {"https://erp.example.com/gateway/", "https://erp.example.com/gateway"},
        {"https://erp.example.com/x/api", "https://erp.example.com/x"},
        {"   ", ""},
    };
    for (const auto &[typed, normalised] : cases)
        EXPECT_EQ(ServerConnectionPage::normalizeUrl(typed), normalised) << typed.toStdString();
}

class ServerConnectionPageTest : public AuthPageTest {
protected:
    void SetUp() override
    {
        AuthPageTest::SetUp();
        runTask(ServerConfig::instance().clear());
    }
    std::unique_ptr<ServerConnectionPage> open()
    {
        auto page = std::make_unique<ServerConnectionPage>([this] { ++connected; });
        page->resize(800, 700);
        page->show();
        pumpEvents();
        return page;
    }
    int connected = 0;
};

TEST_F(ServerConnectionPageTest, StoresOnlyAGatewayThatAnswersTheProbe)
{
    struct Case {
        const char *name;
        QString typed;
        std::optional<FakeReply> probe; // none: nothing may be sent
        QString fieldMessage;
        QString error;
        bool stored;
    };
    const QString origin = gw.origin();
    const QList<Case> cases{
        {"blank", "   ", {}, "Server URL is required", "", false},
        {"unparsable", "https://exa mple.com", {}, "Enter a valid URL (e.g. http://192.168.1.10:7009)", "", false},
        {"http on the local network", "http://192.168.1.10:7009", {},
         "", "Gateway URLs must use HTTPS. HTTP is allowed only for localhost development.", false},
        {"user name before the host", "https://ada@erp.example.com", {},
         "", "Enter a valid Gateway URL without credentials, query, or fragment.", false},
        {"a query", "https://erp.example.com?x=1", {},
         "", "Enter a valid Gateway URL without credentials, query, or fragment.", false},
        {"answers 204", origin, FakeReply::empty(204),
         "", "Server returned status 204. This does not look like a Vando ERP gateway.", false},
        {"connection dropped", origin, FakeReply::dropped(),
         "", "We couldn't connect to the server. Check your connection and try again.", false},
        {"answers 200 under /api/v1/", origin + "/api/v1/", FakeReply::json(200, {{"status", "ok"}}), "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(ServerConfig::instance().clear());
        gw.reset();
        if (c.probe)
            gw.on("GET", "/health", *c.probe);
        connected = 0;
        auto page = open();
        type(page.get(), "serverUrl", c.typed);
        click(page.get(), "connectButton");
        ASSERT_TRUE(waitUntil([&] {
            return !page->isBusy() && errorBox(page.get()) == c.error && connected == (c.stored ? 1 : 0)
                && (!c.probe || gw.count("GET", "/health") >= 1);
        }));
        pumpEvents(20); // nothing more may be sent or handed over
        auto *message = child<QLabel>(page.get(), "serverUrlMessage");
        EXPECT_EQ(message->isHidden() ? QString() : message->text(), c.fieldMessage);
        EXPECT_EQ(errorBox(page.get()), c.error);
        // Qt repeats a GET once on a dropped connection; the page itself sends one probe.
        if (c.probe)
            EXPECT_GE(gw.count("GET", "/health"), 1);
        else
            EXPECT_EQ(gw.count("GET", "/health"), 0);
        if (c.probe) {
            EXPECT_EQ(gw.last()->header("Accept"), "application/json");
            EXPECT_FALSE(gw.last()->hasHeader("X-User-Token"));
        }
        EXPECT_EQ(connected, c.stored ? 1 : 0);
        EXPECT_EQ(runTask(PrefsStore::instance().getString(ServerConfig::kPreferenceKey)),
                  c.stored ? std::optional<QString>(origin) : std::nullopt);
        // Whatever happened, the field keeps what the user typed.
        EXPECT_EQ(child<QLineEdit>(page.get(), "serverUrl")->text(), c.typed);
        EXPECT_TRUE(child<QAbstractButton>(page.get(), "connectButton")->isEnabled());
    }
}

TEST_F(ServerConnectionPageTest, OneProbeAtATimeAndNoHandOverAfterClosing)
{
    gw.on("GET", "/health", FakeReply::json(200, {}).after(300));
    auto page = open();
    type(page.get(), "serverUrl", gw.origin());
    click(page.get(), "connectButton");
    pressEnter(page.get(), "serverUrl");
    auto *button = child<BusyButton>(page.get(), "connectButton");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "Connecting...");
    page.reset(); // closed while the probe runs
    ASSERT_TRUE(waitUntil([&] {
        return runTask(PrefsStore::instance().getString(ServerConfig::kPreferenceKey)) == std::optional<QString>(gw.origin());
    }));
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", "/health"), 1);
    EXPECT_EQ(connected, 0);
}

TEST_F(ServerConnectionPageTest, ShowsTheStoredGatewayAndFollowsTheLanguage)
{
    runTask(ServerConfig::instance().setGatewayUrl(gw.origin()));
    auto page = open();
    EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>(page.get(), "serverUrl")->text() == gw.origin(); }));
    EXPECT_EQ(child<QLineEdit>(page.get(), "serverUrl")->text(), gw.origin());
    setLanguage("sw");
    EXPECT_EQ(child<QAbstractButton>(page.get(), "connectButton")->text(), "Unganisha");
    EXPECT_TRUE(child<QLabel>(page.get(), "connectDescription")->text().startsWith("Weka URL ya seva yako"));
    setLanguage("fr");
    EXPECT_EQ(child<QAbstractButton>(page.get(), "connectButton")->text(), "Se connecter");
    EXPECT_FALSE(child<QWidget>(page.get(), "useNamedServer")) << "the default build names no gateway";
}

TEST(AfterConnect, HandsBackOnlyAPasswordLink)
{
    const QList<std::pair<std::optional<QString>, QString>> cases{
        {std::nullopt, "/login"},
        {"/auth/password-reset?token=a%2Bb&t=acme", "/auth/password-reset?token=a%2Bb&t=acme"},
        {"/auth/password-setup?token=x", "/auth/password-setup?token=x"},
        {"/dashboard", "/login"},
        {"https://evil.example/auth/password-reset", "/login"},
        {"//evil.example/auth/password-reset", "/login"},
    };
    for (const auto &[returnTo, next] : cases)
        EXPECT_EQ(afterConnectLocation(returnTo), next) << returnTo.value_or("none").toStdString();
}

// --- Sign-in --------------------------------------------------------------------------------

class LoginPageTest : public AuthPageTest {
protected:
    void SetUp() override
    {
        AuthPageTest::SetUp();
        rolePermissions.insert("team_lead", {"leave.apply"});
        rolePermissions["admin"] << "leave.apply";
    }
    std::unique_ptr<LoginPage> open(PageArgs args = {})
    {
        auto page = std::make_unique<LoginPage>(args);
        page->resize(600, 800);
        page->show();
        pumpEvents(); // laid out before anything is clicked
        return page;
    }
    void signIn(LoginPage *page, const QString &user, const QString &password)
    {
        type(page, "username", user);
        type(page, "password", password);
        click(page, "signIn");
    }
};

TEST_F(LoginPageTest, SendsTheUserOnByTheControllersAnswer)
{
    nlohmann::ordered_json memberships = nlohmann::ordered_json::array();
    memberships.push_back({{"tenant_id", "acme"}, {"name", "Acme"}, {"slug", "acme"}});
    memberships.push_back({{"tenant_id", "kilima"}, {"name", "Kilima"}});
    struct Case {
        const char *name;
        FakeReply answer;
        QString tenantHint;
        QString location; // empty: stays with `error`
        QString error;
    };
    const QList<Case> cases{
        {"administrator", FakeReply::json(200, sessionAnswer({"admin"})), "", "/dashboard", ""},
        {"organisation choice", FakeReply::json(409, {{"tenant_selection_required", true}, {"tenant_memberships", memberships}}),
         "", "/select-tenant", ""},
        {"organisation choice with a hint", FakeReply::json(409, {{"tenant_selection_required", true}, {"tenant_memberships", memberships}}),
         "acme & co", "/select-tenant?tenant=acme%20%26%20co", ""},
        {"second factor", FakeReply::json(202, {{"mfa_token", "m1"}, {"allowed_methods", {"totp"}}}), "", "/mfa", ""},
        {"employee user", FakeReply::json(200, sessionAnswer({"employee", "team_lead"})), "", "/employee/dashboard", ""},
        {"administrator who is also an employee", FakeReply::json(200, sessionAnswer({"admin", "employee"})), "",
         "/dashboard", ""},
        {"refused", FakeReply::json(401, {{"message", "Invalid username or password"}}), "", "",
         "Invalid username or password"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(auth->logout());
        went.clear();
        gw.on("POST", "/api/v1/auth/user/login", c.answer);
        PageArgs args;
        if (!c.tenantHint.isEmpty())
            args.set("tenant", c.tenantHint);
        auto page = open(args);
        signIn(page.get(), "  ada ", " pass word ");
        ASSERT_TRUE(waitUntil([&] {
            return !page->isSubmitting() && gw.count("POST", "/api/v1/auth/user/login") >= 1
                && (c.location.isEmpty() ? errorBox(page.get()) == c.error : went.contains(c.location));
        }));
        pumpEvents(20); // no other navigation may follow
        const auto body = gw.requests("POST", "/api/v1/auth/user/login").last().json();
        EXPECT_EQ(body["username"], "ada");
        EXPECT_EQ(body["password"], " pass word ") << "a password is sent exactly as typed";
        EXPECT_FALSE(body.contains("tenant_id"));
        if (c.location.isEmpty()) {
            EXPECT_TRUE(went.isEmpty());
            EXPECT_EQ(errorBox(page.get()), c.error);
            EXPECT_EQ(child<QLineEdit>(page.get(), "password")->text(), " pass word ");
        } else {
            EXPECT_EQ(went, QStringList{c.location});
        }
    }
}

TEST_F(LoginPageTest, EmptyFieldsSendNothing)
{
    const QList<std::pair<QString, QString>> cases{{"   ", "pw"}, {"ada", ""}};
    auto page = open();
    for (const auto &[user, password] : cases) {
        signIn(page.get(), user, password);
        EXPECT_TRUE(waitUntil([&] { return errorBox(page.get()) == "Please enter your username and password."; }));
        EXPECT_EQ(errorBox(page.get()), "Please enter your username and password.");
    }
    setLanguage("fr");
    signIn(page.get(), "", "");
    EXPECT_EQ(errorBox(page.get()), "Veuillez saisir votre nom d’utilisateur et votre mot de passe.");
    pumpEvents(20);
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/login"), 0);
}

TEST_F(LoginPageTest, OneSignInAtATimeWhateverIsPressed)
{
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(401, {{"message", "no"}}).after(300));
    auto page = open();
    signIn(page.get(), "ada", "pw");
    pressEnter(page.get(), "password");
    pressEnter(page.get(), "password");
    QTest::mouseDClick(child<QWidget>(page.get(), "signIn"), Qt::LeftButton);
    EXPECT_TRUE(child<BusyButton>(page.get(), "signIn")->spinnerShown());
    ASSERT_TRUE(waitUntil([&] {
        return !page->isSubmitting() && !child<BusyButton>(page.get(), "signIn")->isBusy()
            && !errorBox(page.get()).isEmpty();
    }));
    pumpEvents(50); // the presses while it ran must have sent nothing
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/login"), 1);
    EXPECT_FALSE(child<BusyButton>(page.get(), "signIn")->isBusy());
}

TEST_F(LoginPageTest, LockoutAddsTheRetryTimeInTheActiveLanguage)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(14, 5));
    const QDateTime otherDay(QDate(2031, 3, 9), QTime(9, 30));
    EXPECT_EQ(LoginPage::formatLockout(today, now), "14:05");
    EXPECT_EQ(LoginPage::formatLockout(otherDay, now), "Mar 9, 2031 09:30");

    const QString until = today.toUTC().toString(Qt::ISODate);
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(423, {{"message", "Too many attempts"}, {"locked_until", until.toStdString()}}));
    struct Case {
        const char *tag;
        QString line;
    };
    const QList<Case> cases{{"en", "You can try again at 14:05."},
                            {"fr", "Vous pourrez réessayer à 14:05."},
                            {"sw", "Unaweza kujaribu tena saa 14:05."}};
    for (const Case &c : cases) {
        setLanguage(c.tag);
        auto page = open();
        signIn(page.get(), "ada", "pw");
        ASSERT_TRUE(waitUntil([&] { return !page->isSubmitting() && !errorBox(page.get()).isEmpty(); })) << c.tag;
        EXPECT_EQ(errorBox(page.get()), "Too many attempts\n" + c.line) << c.tag;
    }
}

TEST_F(LoginPageTest, FillsTheAddressOnceAndKeepsTyping)
{
    PageArgs args;
    args.set("email", " owner@acme.example ");
    args.set("tenant", "acme");
    auto page = open(args);
    EXPECT_EQ(child<QLineEdit>(page.get(), "username")->text(), "owner@acme.example");
    EXPECT_EQ(page->tenantHint(), "acme");
    PageArgs later;
    later.set("email", "other@acme.example");
    page->setRouteArgs(later);
    EXPECT_EQ(child<QLineEdit>(page.get(), "username")->text(), "owner@acme.example");
    type(page.get(), "username", "typed");
    setLanguage("sw");
    EXPECT_EQ(child<QLineEdit>(page.get(), "username")->text(), "typed");
    EXPECT_EQ(child<QAbstractButton>(page.get(), "signIn")->text(), "Ingia");
}

TEST_F(LoginPageTest, BrandPanelAboveNineHundredAndAccountLinkOnHostedServers)
{
    gw.on("GET", "/api/v1/auth/settings/preferences", FakeReply::json(200, {{"data", {{"deployment_mode", "saas"}}}}));
    auto page = open();
    for (const auto &[width, shown] : QList<std::pair<int, bool>>{{900, false}, {901, true}}) {
        page->resize(width, 700);
        EXPECT_TRUE(waitUntil([&, shown = shown] { return page->pageLayout()->isBrandPanelShown() == shown; })) << width;
        EXPECT_EQ(page->pageLayout()->isBrandPanelShown(), shown) << width;
    }
    ASSERT_TRUE(waitUntil([&] {
        return page->isHosted().has_value() && !child<QWidget>(page.get(), "createAccount")->isHidden();
    }));
    EXPECT_EQ(page->isHosted(), std::optional<bool>(true));
    EXPECT_FALSE(child<QWidget>(page.get(), "createAccount")->isHidden());
}

TEST_F(LoginPageTest, ChangeServerForgetsTheGatewayOnlyWhenConfirmed)
{
    runTask(ServerConfig::instance().setGatewayUrl(gw.origin()));
    auto page = open();
    for (const char *answer : {"cancelChangeServer", "confirmChangeServer"}) {
        click(page.get(), "changeServer");
        auto *dialog = page->findChild<QMessageBox *>("changeServerDialog");
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->informativeText().contains(gw.origin()));
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(answer), Qt::LeftButton);
        pumpEvents(50);
    }
    ASSERT_TRUE(navigated("/connect"));
    pumpEvents(20); // no second navigation
    EXPECT_EQ(went, QStringList{"/connect"});
    EXPECT_EQ(runTask(PrefsStore::instance().getString(ServerConfig::kPreferenceKey)), std::nullopt);
}

// --- Second factor --------------------------------------------------------------------------

TEST_F(AuthPageTest, MfaPageVerifiesTheTrimmedCodeOnce)
{
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(202, {{"mfa_token", "m1"}, {"allowed_methods", {"totp", "email"}}}));
    runTask(auth->login("ada", "pw"));
    ASSERT_TRUE(auth->mfaRequired());
    MfaPage page;
    page.show();
    EXPECT_EQ(child<QLabel>(&page, "mfaMethods")->text(), "Enter the code from: totp, email");

    type(&page, "mfaCode", "   ");
    click(&page, "verify");
    EXPECT_EQ(errorBox(&page), "Please enter the verification code.");

    gw.on("POST", "/api/v1/auth/mfa/verify", FakeReply::json(400, {{"message", "Invalid code"}}));
    type(&page, "mfaCode", " 12 34 ");
    click(&page, "verify");
    ASSERT_TRUE(waitUntil([&] { return !page.isVerifying() && errorBox(&page) == "Invalid code"; }));
    EXPECT_EQ(errorBox(&page), "Invalid code");
    EXPECT_EQ(gw.last()->json()["code"], "12 34");
    EXPECT_EQ(gw.last()->json()["mfa_token"], "m1");

    gw.on("POST", "/api/v1/auth/mfa/verify", FakeReply::json(200, sessionAnswer({"admin"})).after(200));
    click(&page, "verify");
    pressEnter(&page, "mfaCode");
    ASSERT_TRUE(navigated("/dashboard"));
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/mfa/verify"), 2);
    setLanguage("sw");
    EXPECT_EQ(child<QAbstractButton>(&page, "verify")->text(), "Thibitisha");
}

// --- Organisation choice --------------------------------------------------------------------

TEST_F(AuthPageTest, OrganisationChooserSignsInForTheTappedOrganisation)
{
    std::unique_ptr<QWidget> empty(TenantSelectPage::create());
    empty->show();
    EXPECT_TRUE(child<QLabel>(empty.get(), "noOrganisations")->isVisible());

    nlohmann::ordered_json memberships = nlohmann::ordered_json::array();
    memberships.push_back({{"tenant_id", "acme"}, {"name", "Acme Trading"}, {"slug", "acme"}});
    memberships.push_back({{"tenant_id", "kilima"}, {"name", "Kilima Farms"}, {"slug", ""}});
    gw.on("POST", "/api/v1/auth/user/login",
          FakeReply::json(409, {{"tenant_selection_required", true}, {"tenant_memberships", memberships}}));
    runTask(auth->login("ada", "pw"));
    EXPECT_TRUE(waitUntil([&] { return !child<QLabel>(empty.get(), "noOrganisations")->isVisible(); }));
    EXPECT_FALSE(child<QLabel>(empty.get(), "noOrganisations")->isVisible());

    struct Case {
        const char *name;
        int tile;
        FakeReply answer;
        QString location;
    };
    const QList<Case> cases{
        {"refused", 0, FakeReply::json(403, {{"message", "Not a member any more"}}), ""},
        {"second factor", 1, FakeReply::json(202, {{"mfa_token", "m2"}}), "/mfa"},
        {"signed in", 0, FakeReply::json(200, sessionAnswer({"admin"})), "/dashboard"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each attempt starts from a fresh organisation-choice answer.
        gw.on("POST", "/api/v1/auth/user/login",
              FakeReply::json(409, {{"tenant_selection_required", true}, {"tenant_memberships", memberships}}));
        runTask(auth->login("ada", "pw"));
        went.clear();
        gw.clearRequests();
        std::unique_ptr<QWidget> widget(TenantSelectPage::create());
        auto *page = qobject_cast<VandoTenantSelectPage *>(widget.get());
        page->show();
        ASSERT_EQ(page->tiles().size(), 2);
        EXPECT_TRUE(page->tiles()[0]->findChild<QLabel *>("tenantHandle"));
        EXPECT_FALSE(page->tiles()[1]->findChild<QLabel *>("tenantHandle"));
        FakeReply delayed = c.answer;
        gw.on("POST", "/api/v1/auth/user/login", delayed.after(200));
        QTest::mouseClick(page->tiles()[c.tile], Qt::LeftButton);
        QTest::mouseClick(page->tiles()[c.tile], Qt::LeftButton); // a second tap while it runs
        ASSERT_TRUE(waitUntil([&] {
            return !page->isSigningIn() && gw.count("POST", "/api/v1/auth/user/login") >= 1
                && (c.location.isEmpty() || went.contains(c.location));
        }));
        pumpEvents(50); // the second tap must have sent nothing
        const auto sent = gw.requests("POST", "/api/v1/auth/user/login");
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].json()["tenant_id"], c.tile == 0 ? "acme" : "kilima");
        EXPECT_EQ(sent[0].json()["password"], "pw");
        // The brand is applied before the sign-in and stays when it fails (a completed sign-in
        // brings the session's own brand).
        if (c.location != "/dashboard") {
            EXPECT_EQ(TenantBrand::tenantName(), c.tile == 0 ? "Acme Trading" : "Kilima Farms");
        }
        if (c.location.isEmpty())
            EXPECT_TRUE(went.isEmpty());
        else
            EXPECT_EQ(went, QStringList{c.location});
    }
}

// Signed in with no organisation to choose, the chooser is a dead end: it goes on instead, and
// only then.
TEST_F(AuthPageTest, OrganisationChooserSendsASignedInUserWithNothingToChooseOn)
{
    {
        std::unique_ptr<QWidget> signedOut(TenantSelectPage::create());
        signedOut->show();
        pumpEvents(20);
        EXPECT_TRUE(child<QLabel>(signedOut.get(), "noOrganisations")->isVisible());
        EXPECT_TRUE(went.isEmpty());
    }
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, sessionAnswer({"admin"})));
    ASSERT_EQ(runTask(auth->login("ada", "pw")), std::nullopt);
    ASSERT_TRUE(auth->isLoggedIn());
    EXPECT_TRUE(went.isEmpty());
    std::unique_ptr<QWidget> page(TenantSelectPage::create());
    page->show();
    ASSERT_TRUE(navigated("/dashboard"));
    EXPECT_EQ(went, QStringList{"/dashboard"});
    gw.on("POST", "/api/v1/auth/user/logout", FakeReply::json(200, {}));
    runTask(auth->logout());
}

} // namespace
} // namespace vando::auth::test
