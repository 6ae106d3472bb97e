#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/erp_auth/auth_pages.h"
#include "vando_business/features/erp_auth/company_settings_page.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vando::authpages {
namespace {

using test::FakeReply;
using test::pumpEvents;
using test::runTask;
using test::waitUntil;

class AuthAdminTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(1000, 800);
        snacks = VandoSnackHost::install(&host);
        host.show();
        UserDetailPage::setSessionForTests(SessionView{.present = true, .userId = "me", .roles = {"admin"}, .permissions = {"user.unlock"}});
    }
    void TearDown() override
    {
        UserDetailPage::setSessionForTests(std::nullopt);
        FilePicker::setPicker({});
        pumpEvents(20);
        AppServices::clear();
        CoreTest::TearDown();
    }
    template <typename T>
    T *child(QWidget *root, const QString &name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root->findChild<T *>(name);
    }
    QString snackText() const { return snacks && snacks->current() ? snacks->current()->message() : QString(); }

    test::FakeGateway gw;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

TEST(UserTexts, RoleLabelsAndStatuses)
{
    const struct {
        const char *code;
        const char *label;
    } labels[] = {{"", ""}, {" _ _ ", ""}, {"_finance_manager_", "Finance manager"}, {"hR_Lead", "HR Lead"}, {"admin", "Admin"}};
    for (const auto &c : labels)
        EXPECT_EQ(_roleLabel(c.code), c.label) << c.code;
    EXPECT_EQ(roleLabels("admin, finance_manager"), "Admin, Finance manager");
    EXPECT_EQ(roleLabels("admin,checker"), "Admin,checker");
    EXPECT_EQ(roleLabels(""), "");
    EXPECT_EQ(userStatusText(Json{{"is_locked", true}, {"status", false}}), "Locked");
    EXPECT_EQ(userStatusText(Json{{"status", false}}), "Inactive");
    EXPECT_EQ(userStatusText(Json::object()), "Active");
}

TEST(UserTexts, CreatePayloadFollowsThePasswordSetupChoice)
{
    const auto transform = userAddConfig().payloadTransformer;
    const Json byEmail = *transform(Json{{"username", "kim"}, {"password_delivery", "email"}, {"password", "typed-before"}});
    EXPECT_EQ(byEmail, (Json{{"username", "kim"}, {"send_password_setup_link", true}, {"must_change_password", true}}));
    const Json manual = *transform(Json{{"username", "kim"}, {"password_delivery", "manual"}, {"password", "Temp#1234"}});
    EXPECT_EQ(manual, (Json{{"username", "kim"}, {"password", "Temp#1234"}, {"send_password_setup_link", false}, {"must_change_password", true}}));
    const ErpFormConfig edit = userEditConfig("u1");
    EXPECT_EQ(edit.fields.size(), 5);
    EXPECT_FALSE(edit.usePatch);
    EXPECT_FALSE(edit.payloadTransformer);
}

TEST(UserTexts, LoginStatusCases)
{
    const struct {
        Json account;
        const char *startsWith;
    } cases[] = {
        {Json{{"is_locked", true}, {"locked_until", "2026-12-20T10:00:00Z"}}, "Locked until "},
        {Json{{"is_locked", true}}, "Locked by administrator"},
        {Json{{"login_locked_until", "2026-12-20T10:00:00Z"}, {"failed_login_attempts", 5}}, "Temporarily locked after 5 failed attempts — can retry at "},
        {Json{{"login_locked_until", "2026-12-20T10:00:00Z"}}, "Temporarily locked after 0 failed attempts"},
        {Json{{"failed_login_attempts", 1}}, "Active (1 recent failed attempt)"},
        {Json{{"failed_login_attempts", 3.7}}, "Active (3 recent failed attempts)"},
        {Json::object(), "Active"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(UserDetailPage::loginStatus(c.account).startsWith(c.startsWith)) << UserDetailPage::loginStatus(c.account).toStdString();
}

void scriptUser(test::FakeGateway &gw, const Json &account)
{
    gw.on("GET", "/api/v1/auth/users/u%2F1", FakeReply::json(200, {{"data", {{"user", account}}}}));
    gw.on("GET", "/api/v1/auth/users/u%2F1/security", FakeReply::json(200, {{"data", {{"account_suspended", false}}}}));
    gw.on("GET", "/api/v1/auth/user-roles/user/u%2F1/roles",
          FakeReply::json(200, {{"data", {{{"id", "r1"}, {"name", "finance_manager"}}, {{"id", "r2"}, {"name", "employee"}}}}}));
    gw.on("GET", "/api/v1/auth/roles", FakeReply::json(200, {{"data", {{{"id", "r1"}, {"name", "finance_manager"}}, {{"id", "r3"}, {"name", "checker"}}}}}));
    gw.on("GET", "/api/v1/custom-fields*", FakeReply::json(200, {{"data", Json::array()}}));
}

TEST_F(AuthAdminTest, UserDetailShowsTheAccountAndItsActions)
{
    scriptUser(gw, Json{{"id", "u/1"}, {"username", "kim"}, {"email", " "}, {"status", "true"}, {"failed_login_attempts", 2}});
    UserDetailPage page(QString("u/1"), &host);
    ASSERT_TRUE(waitUntil([&] {
        auto *status = child<QLabel>(&page, "userStatus");
        return !page.isLoading() && !page.isRolesLoading() && page.security() && status && status->text() == "Active"
            && child<QWidget>(&page, "roleRemove_0");
    }));
    EXPECT_EQ(child<QLabel>(&page, "userStatus")->text(), "Active");
    EXPECT_EQ(child<QPushButton>(&page, "userUnlock")->text(), "Reset Failed Attempts");
    EXPECT_TRUE(child<QPushButton>(&page, "userSuspension")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&page, "recoverySendReset")->isEnabled()); // an e-mail of blanks
    EXPECT_FALSE(child<QPushButton>(&page, "recoverySetPassword")->isEnabled());
    EXPECT_EQ(gw.requests("GET", "/api/v1/auth/roles").first().query.queryItemValue("exclude_slugs"), "employee,supplier,customer,student,parent,driver");
    // The portal role is locked; the other one can be removed.
    EXPECT_TRUE(child<QWidget>(&page, "roleRemove_0"));
    EXPECT_FALSE(child<QWidget>(&page, "roleRemove_1"));
    ASSERT_EQ(page.addableRoles().size(), 1);
    EXPECT_EQ(json::text(page.addableRoles().first(), "id"), "r3");

    gw.on("POST", "/api/v1/auth/user-roles", FakeReply::json(201, {{"message", "ok"}}));
    page.chooseRole(QString("r3"));
    runTask(page.addRole());
    EXPECT_EQ(gw.requests("POST", "/api/v1/auth/user-roles").first().json(), (Json{{"user_id", "u/1"}, {"role_id", "r3"}}));
    EXPECT_EQ(snackText(), "Role assigned");
    gw.on("DELETE", "/api/v1/auth/user-roles/u%2F1/r%2F9", FakeReply::json(500, {{"message", "Cannot remove"}}));
    runTask(page.removeRole("r/9"));
    EXPECT_EQ(snackText(), "Cannot remove");

    // The closed section shows its heading only; opening it shows its labels and inputs.
    const auto visibleCaptions = [&] {
        QStringList out;
        for (QLabel *l : page.findChildren<QLabel *>())
            if (l->isVisibleTo(&page) && (l->text() == "New Password" || l->text() == "Confirm Password"))
                out << l->text();
        return out;
    };
    EXPECT_TRUE(visibleCaptions().isEmpty());
    child<QPushButton>(&page, "recoveryPanelToggle")->click();
    EXPECT_EQ(visibleCaptions(), (QStringList{"New Password", "Confirm Password"}));
    EXPECT_TRUE(child<QLineEdit>(&page, "recoveryNewPassword")->isVisibleTo(&page));
    child<QLineEdit>(&page, "recoveryNewPassword")->setText("Temp#1234");
    child<QLineEdit>(&page, "recoveryConfirmPassword")->setText("Temp#12345");
    runTask(page.setPassword());
    EXPECT_EQ(page.passwordMessage(), std::optional<QString>("Passwords do not match"));
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/users/u%2F1/set-password"), 0);
}

TEST_F(AuthAdminTest, InformationLabelsStandBesideTheValueFrom400PxAndAboveItBelow)
{
    scriptUser(gw, Json{{"id", "u/1"}, {"username", "kim"}, {"email", "kim@x.io"}});
    UserDetailPage page(QString("u/1"), &host);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && !page.isRolesLoading() && page.security(); }));
    const struct {
        int pageWidth;
        bool beside;
    } cases[] = {{1000, true}, {380, false}};
    for (const auto &c : cases) {
        page.resize(c.pageWidth, 900);
        QLabel *value = child<QLabel>(&page, "userStatus");
        ASSERT_TRUE(value);
        QLabel *label = value->parentWidget()->findChild<QLabel *>("infoLabel");
        ASSERT_TRUE(label);
        // The card's width reaches the row through the scroll area's layout, a few turns later.
        if (c.beside) {
            EXPECT_TRUE(waitUntil([&] { return label->width() == 160 && label->y() == value->y(); }))
                << c.pageWidth << ": label " << label->width() << " at " << label->y() << ", value at " << value->y();
        } else {
            EXPECT_TRUE(waitUntil([&] { return value->y() >= label->y() + label->height(); }))
                << c.pageWidth << ": label at " << label->y() << ", value at " << value->y();
        }
    }
}

// The cards are capped at 720 px on a wider page; their wrapping texts must still get the height
// they need at that width, or the buttons under them are squeezed and their labels cut.
TEST_F(AuthAdminTest, CappedCardsGetTheHeightTheirTextNeeds)
{
    const QString longName = QString("Wanjiru ").repeated(40).trimmed();
    scriptUser(gw, Json{{"id", "u/1"}, {"username", "kim"}, {"first_name", longName}, {"email", "kim@x.io"}, {"failed_login_attempts", 1}});
    UserDetailPage page(QString("u/1"), &host);
    page.resize(1200, 600);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && !page.isRolesLoading() && page.security(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QFrame *> cards = page.findChildren<QFrame *>("userCard");
    ASSERT_EQ(cards.size(), 3);
    // The layouts take the page's width a few turns after it is shown.
    ASSERT_TRUE(waitUntil([&] { return cards.first()->width() == 720; })) << cards.first()->width();
    const auto squeezed = [&] {
        QStringList out;
        for (QFrame *card : cards)
            if (const int needs = card->layout()->totalHeightForWidth(card->width()); card->height() < needs)
                out << card->findChild<QLabel *>()->text() + ": " + QString::number(card->height()) + " < " + QString::number(needs);
        return out;
    };
    EXPECT_TRUE(waitUntil([&] { return squeezed().isEmpty(); }, 2000)) << squeezed().join(", ").toStdString();
}

TEST_F(AuthAdminTest, UserDetailGatesBySessionAndShowsALoadFailure)
{
    UserDetailPage::setSessionForTests(SessionView{.present = true, .userId = "u/1", .roles = {"admin"}, .permissions = {}});
    scriptUser(gw, Json{{"id", "u/1"}, {"is_locked", true}});
    UserDetailPage own(QString("u/1"), &host);
    ASSERT_TRUE(waitUntil([&] {
        auto *suspension = child<QPushButton>(&own, "userSuspension");
        return own.security().has_value() && !own.isLoading() && suspension && !suspension->isEnabled();
    }));
    EXPECT_FALSE(child<QPushButton>(&own, "userSuspension")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&own, "userUnlock"));

    UserDetailPage::setSessionForTests(SessionView{.present = true, .userId = "me", .roles = {"hr_manager"}, .permissions = {"user.unlock"}});
    gw.clearRequests();
    UserDetailPage other(QString("u/1"), &host);
    ASSERT_TRUE(waitUntil([&] {
        auto *unlock = child<QPushButton>(&other, "userUnlock");
        return !other.isRolesLoading() && !other.isLoading() && unlock && unlock->text() == "Unlock Account";
    }));
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/users/u%2F1/security"), 0);
    EXPECT_FALSE(child<QWidget>(&other, "recoverySendReset"));
    EXPECT_EQ(child<QPushButton>(&other, "userUnlock")->text(), "Unlock Account");

    gw.on("GET", "/api/v1/auth/users/gone", FakeReply::json(404, {{"message", "No such user"}}));
    UserDetailPage gone(QString("gone"), &host);
    ASSERT_TRUE(waitUntil([&] { return !gone.isLoading(); }));
    EXPECT_EQ(gone.loadError(), std::optional<QString>("No such user"));
}

// Every action of the page reports its outcome in words: a success without a message names what
// was done, a refusal without one says so plainly, and a request that got no answer says the
// connection failed, never nothing and never "Unknown error".
TEST_F(AuthAdminTest, EveryUserActionSaysWhatHappened)
{
    scriptUser(gw, Json{{"id", "u/1"}, {"username", "kim"}, {"email", "kim@x.io"}, {"is_locked", true}});
    UserDetailPage page(QString("u/1"), &host);
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && !page.isRolesLoading() && page.security(); }));
    const QString connection = ConnectionFailure::sentence();
    const QString wentWrong = "Something went wrong. Please try again.";
    enum Action { reset, temporary, unlock, suspend, addRole, removeRole };
    enum Where { successSnack, errorSnack, passwordLine };
    const struct {
        Action action;
        QByteArray method;
        const char *path;
        FakeReply reply;
        Where where;
        QString shown;
    } cases[] = {
        {reset, "POST", "/api/v1/auth/users/u%2F1/send-password-reset", FakeReply::json(200, Json::object()), successSnack, "Reset link sent"},
        {reset, "POST", "/api/v1/auth/users/u%2F1/send-password-reset", FakeReply::json(200, {{"message", "Link sent to kim@x.io"}}), successSnack,
         "Link sent to kim@x.io"},
        {reset, "POST", "/api/v1/auth/users/u%2F1/send-password-reset", FakeReply::json(403, Json::object()), passwordLine, wentWrong},
        {temporary, "POST", "/api/v1/auth/users/u%2F1/set-password", FakeReply::json(200, {{"message", "  "}}), successSnack, "Temporary password set"},
        {temporary, "POST", "/api/v1/auth/users/u%2F1/set-password", FakeReply::dropped(), passwordLine, connection},
        {unlock, "POST", "/api/v1/auth/users/u%2F1/unlock", FakeReply::json(200, {{"message", ""}}), successSnack, "User unlocked"},
        {unlock, "POST", "/api/v1/auth/users/u%2F1/unlock", FakeReply::json(409, {{"error", "Locked by policy"}}), errorSnack, "Locked by policy"},
        {unlock, "POST", "/api/v1/auth/users/u%2F1/unlock", FakeReply::json(500, Json::object()), errorSnack, wentWrong},
        {unlock, "POST", "/api/v1/auth/users/u%2F1/unlock", FakeReply::dropped(), errorSnack, connection},
        {suspend, "POST", "/api/v1/auth/users/u%2F1/suspend", FakeReply::json(200, {{"data", {{"account_suspended", true}}}}), successSnack,
         "Account suspended"},
        {suspend, "POST", "/api/v1/auth/users/u%2F1/suspend", FakeReply::dropped(), errorSnack, connection},
        {addRole, "POST", "/api/v1/auth/user-roles", FakeReply::dropped(), errorSnack, connection},
        {removeRole, "DELETE", "/api/v1/auth/user-roles/u%2F1/r1", FakeReply::dropped(), errorSnack, connection},
        {removeRole, "DELETE", "/api/v1/auth/user-roles/u%2F1/r1", FakeReply::json(404, Json::object()), errorSnack, wentWrong},
    };
    for (const auto &c : cases) {
        gw.setHandler([method = c.method, path = QString(c.path), reply = c.reply](const test::RecordedRequest &request) -> std::optional<FakeReply> {
            if (request.method == method && request.path == path)
                return reply;
            return std::nullopt;
        });
        snacks->dismiss();
        child<QLineEdit>(&page, "recoveryCurrentPassword")->setText("mine");
        child<QLineEdit>(&page, "recoveryNewPassword")->setText("Temp#1234");
        child<QLineEdit>(&page, "recoveryConfirmPassword")->setText("Temp#1234");
        switch (c.action) {
        case reset: runTask(page.sendPasswordReset()); break;
        case temporary: runTask(page.setPassword()); break;
        case unlock: runTask(page.unlock()); break;
        case suspend: runTask(page.applySuspension("mine", "Stolen laptop")); break;
        case addRole: page.chooseRole(QString("r3")); runTask(page.addRole()); break;
        case removeRole: runTask(page.removeRole("r1")); break;
        }
        const std::string label = std::string(c.path) + " " + std::to_string(c.reply.status);
        if (c.where == passwordLine) {
            EXPECT_EQ(page.passwordMessage().value_or("(nothing)").toStdString(), c.shown.toStdString()) << label;
        } else {
            EXPECT_EQ(snackText().toStdString(), c.shown.toStdString()) << label;
            if (snacks->current()) {
                EXPECT_EQ(snacks->current()->tone(), c.where == successSnack ? SnackTone::success : SnackTone::error) << label;
            }
        }
        ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && !page.isRolesLoading(); })) << label;
    }
    gw.setHandler({});
}

// Names, messages and reasons come from the server and other users: they are shown as written,
// never read as markup (an <img> of a local file would load it).
TEST_F(AuthAdminTest, UserDetailShowsServerTextAsWritten)
{
    const QString hostile = "<img src='file:///etc/hosts'><b>Kim</b>";
    gw.on("GET", "/api/v1/auth/users/u%2F1/security", FakeReply::json(503, {{"message", hostile}}));
    scriptUser(gw, Json{{"id", "u/1"}, {"first_name", hostile}, {"email", "kim@x.io"}});
    UserDetailPage page(QString("u/1"), &host);
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading() && !page.isRolesLoading() && page.securityError(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // earlier drawings of the page
    QStringList markupShown;
    for (QLabel *label : page.findChildren<QLabel *>())
        if (label->text() == hostile && label->textFormat() != Qt::PlainText)
            markupShown << label->objectName();
    EXPECT_TRUE(markupShown.isEmpty()) << markupShown.join(", ").toStdString();
    QStringList shown;
    for (QLabel *label : page.findChildren<QLabel *>())
        if (label->text() == hostile)
            shown << label->objectName();
    EXPECT_EQ(shown.size(), 2) << shown.join(", ").toStdString(); // the first name and the security error
}

// ------------------------------------------------------------------------------------------
// Company settings

void scriptLookups(test::FakeGateway &gw)
{
    gw.on("GET", "/api/v1/lookups/currencies", FakeReply::json(200, {{"data", {{{"code", "KES"}, {"name", "Kenyan Shilling"}}}}}));
    gw.on("GET", "/api/v1/lookups/timezones", FakeReply::json(200, {{"items", {{{"name", "Africa/Nairobi"}}}}}));
    gw.on("GET", "/api/v1/lookups/languages", FakeReply::json(200, Json::array({{{"code", "sw"}, {"name", "Swahili"}}})));
    gw.on("GET", "/api/v1/lookups/countries*", FakeReply::json(200, {{"data", Json::array()}}));
}

TEST_F(AuthAdminTest, CompanySettingsCannotSaveEmptyDefaultsAfterAFailedLoad)
{
    scriptLookups(gw);
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(500, {{"message", "Profile store down"}}));
    CompanySettingsPage page(&host);
    ASSERT_TRUE(waitUntil([&] { return !page.isLoading(); }));
    EXPECT_EQ(page.errorText(), std::optional<QString>("Profile store down"));
    EXPECT_FALSE(child<QPushButton>(&page, "companySave")->isEnabled());
    runTask(page.save());
    EXPECT_EQ(gw.count("PUT", "/api/v1/auth/tenant-profile"), 0);

    gw.on("GET", "/api/v1/auth/tenant-profile",
          FakeReply::json(200, {{"data", {{"name", "Acme"}, {"country", "KE"}, {"currency", "KES"}, {"timezone", "Africa/Nairobi"}, {"language", "sw"}}}}));
    gw.on("PUT", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {}}}));
    child<QPushButton>(&page, "companyRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return page.isLoaded() && !page.isLoading(); }));
    EXPECT_EQ(page.options("currency").size(), 1);
    EXPECT_EQ(page.options("timezone").size(), 0); // a list under "items" is not read
    EXPECT_EQ(page.options("language").first().label, "Swahili (sw)");
    EXPECT_TRUE(child<QPushButton>(&page, "companySave")->isEnabled());
    child<QPushButton>(&page, "company_timezoneClear")->click();
    runTask(page.save());
    const Json sent = gw.requests("PUT", "/api/v1/auth/tenant-profile").first().json();
    EXPECT_EQ(sent["timezone"], "");
    EXPECT_EQ(sent["name"], "Acme");
    EXPECT_EQ(sent.size(), 9u);
    EXPECT_EQ(snackText(), "Company settings saved");
}

TEST_F(AuthAdminTest, CompanyLogoChecksSizeAndAnswer)
{
    scriptLookups(gw);
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(200, {{"data", {{"name", "Acme"}, {"logo_url", "https://x/logo.png"}}}}));
    CompanySettingsPage page(&host);
    ASSERT_TRUE(waitUntil([&] { return page.isLoaded(); }));
    const struct {
        qint64 size;
        const char *error; // nullptr: uploaded
    } sizes[] = {{2097153, "Choose a logo smaller than 2 MB."}, {0, "Logo upload failed"}, {2097152, nullptr}};
    gw.on("PUT", "/api/v1/auth/tenant-profile/logo", FakeReply::json(200, {{"data", {{"logo_url", "https://x/new.png"}}}}));
    for (const auto &c : sizes) {
        FilePicker::setPicker([size = c.size](QWidget *, FilePickRequest) -> QCoro::Task<std::optional<QList<PickedFile>>> {
            co_return QList<PickedFile>{PickedFile{.name = "logo.png", .size = size, .bytes = QByteArray(size, 'x')}};
        });
        runTask(page.changeLogo(false));
        if (c.error) {
            EXPECT_EQ(page.errorText(), std::optional<QString>(c.error));
        } else {
            EXPECT_EQ(page.errorText(), std::nullopt);
            EXPECT_EQ(page.logoUrl(), "https://x/new.png");
        }
    }
    EXPECT_EQ(gw.count("PUT", "/api/v1/auth/tenant-profile/logo"), 1);
    gw.on("DELETE", "/api/v1/auth/tenant-profile/logo", FakeReply::json(200, {{"data", {{"other", 1}}}}));
    runTask(page.changeLogo(true));
    EXPECT_EQ(page.errorText(), std::optional<QString>("Logo response is missing logo_url"));
    EXPECT_EQ(page.logoUrl(), "https://x/new.png");
}

} // namespace
} // namespace vando::authpages

namespace vando::authpages {
namespace {

TEST(UserLists, CellsShowRoleLabelsAndStatus)
{
    const ErpListConfig users = usersListConfig();
    ASSERT_EQ(users.columns.size(), 5);
    EXPECT_EQ(users.columns[3].cellBuilder(Json("admin, hr_manager"), Json::object()).text, "Admin, Hr manager");
    EXPECT_EQ(users.columns[4].cellBuilder(Json(false), Json{{"status", false}}).text, "Inactive");
    EXPECT_EQ(users.addRoute, std::optional<QString>("/auth/users/add"));
    const ErpListConfig roles = rolesListConfig();
    EXPECT_EQ(roles.columns[0].cellBuilder(Json("hr_manager"), Json::object()).text, "Hr manager");
    EXPECT_EQ(roles.columns[0].cellBuilder(Json(nullptr), Json::object()).text, "");
}

} // namespace
} // namespace vando::authpages
