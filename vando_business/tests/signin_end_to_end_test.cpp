#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_auth/src/pages/tenant_select_page.h"
#include "vando_business/core/app/app_startup.h"
#include "vando_business/core/app/vando_business_app.h"
#include "vando_business/core/app_entry/engine_view.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/features/dashboard/main_dashboard.h"
#include "vando_business/features/erp_auth/auth_pages.h"
#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/features/erp_party/persons_pages.h"
#include "vando_business/shared/layout/main_layout.h"
#include "vando_business/shared/widgets/app_header.h"
#include "vando_business/shared/widgets/app_sidebar.h"
#include "vando_business/shared/widgets/command_palette.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_core/src/services/last_route_store.h"
#include "vando_core/src/tenant/tenant_brand.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace vando::signine2e {

using test::runTask;
using test::waitUntil;

// The way in, driven through the real pages: the application started in process against the
// sandbox back end with fresh settings and no gateway known yet.
class SignInEndToEndTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        AppServices::clear();
        LastRouteStore::resetForTests();
        DeploymentModeService::resetForTests();
        TenantBrand::resetForTests();
        ApiClient::instance().resetSessionState();
        AuthController::resetPushStateForTests();
        FirebaseBootstrap::setPlatform(nullptr);
        ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
        env = AppEnv::business();
        env.defaultGatewayUrl.clear();
        env.defaultGatewayName.clear();
    }

    void TearDown() override
    {
        test::pumpEvents(20);
        AppServices::clear();
        CoreTest::TearDown();
    }

public:
    VandoBusinessApp *start()
    {
        startup = std::make_unique<AppStartup>([this](QWidget *root) { view.setRootContent(root); }, env);
        startup->start();
        if (!waitUntil([this] { return startup->isFinished(); }))
            return nullptr;
        app = startup->app();
        if (app)
            waitUntil([this] { return !app->authController()->isCheckingSession(); });
        view.resize(1200, 800);
        view.show();
        test::pumpEvents(20);
        return app;
    }

    bool reaches(const QString &location)
    {
        const bool ok = waitUntil([&] { return app->router()->location() == location; });
        test::pumpEvents(20); // the new page is built on the next turn
        return ok;
    }

    template <typename T = QWidget>
    T *find(const char *name)
    {
        QWidget *page = app->routerView()->currentPage();
        if (!page)
            return nullptr;
        if (page->objectName() == QLatin1String(name))
            return qobject_cast<T *>(page);
        return page->findChild<T *>(QString::fromLatin1(name));
    }

    void type(const char *field, const QString &text)
    {
        auto *edit = find<QLineEdit>(field);
        ASSERT_TRUE(edit) << field;
        edit->setText(text);
    }

    void click(const char *button)
    {
        auto *b = find<QAbstractButton>(button);
        ASSERT_TRUE(b) << button;
        ASSERT_TRUE(b->isEnabled()) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // From a fresh start: the connect page stores the sandbox and leads to sign-in.
    void connectToSandbox()
    {
        ASSERT_TRUE(start());
        ASSERT_EQ(app->router()->location(), "/connect");
        type("serverUrl", server.origin() + QStringLiteral("/api/v1/"));
        click("connectButton");
        ASSERT_TRUE(reaches("/login")) << app->router()->location().toStdString();
        EXPECT_EQ(ServerConfig::instance().gatewayBaseUrl(), server.origin());
    }

    void signIn(const QString &user, const QString &password)
    {
        type("username", QStringLiteral("  ") + user + QStringLiteral(" "));
        type("password", password);
        click("signIn");
    }

    sandbox::SandboxServer server;
    AppEnv env;
    EngineView view;
    std::unique_ptr<AppStartup> startup;
    VandoBusinessApp *app = nullptr;
};

TEST_F(SignInEndToEndTest, AdministratorConnectsAndReachesTheDashboard)
{
    connectToSandbox();
    // A wrong password stays on the page with the server's refusal.
    signIn("admin", "not-the-password");
    ASSERT_TRUE(waitUntil([this] { return find<QWidget>("authErrorBox") && find<QWidget>("authErrorBox")->isVisible(); }));
    EXPECT_EQ(app->router()->location(), "/login");
    EXPECT_EQ(find<QLineEdit>("password")->text(), "not-the-password");

    signIn("admin", "Admin#2024");
    ASSERT_TRUE(reaches("/dashboard")) << app->router()->location().toStdString();
    EXPECT_EQ(app->authController()->activeRole(), "admin");
}

TEST_F(SignInEndToEndTest, EachKindOfDemoUserGetsIn)
{
    struct Case {
        const char *user;
        const char *password;
        const char *firstStop;
        std::function<void(SignInEndToEndTest &)> step;
        const char *lands;
    };
    const QList<Case> cases{
        {"secure.admin", "Secure#2024", "/mfa",
         [](SignInEndToEndTest &t) {
             t.type("mfaCode", " 246810 ");
             t.click("verify");
         },
         "/dashboard"},
        {"multi.manager", "Multi#2024", "/select-tenant",
         [](SignInEndToEndTest &t) {
             auto *page = t.find<VandoTenantSelectPage>("tenantSelectPage");
             ASSERT_TRUE(page);
             ASSERT_EQ(page->tiles().size(), 2);
             QTest::mouseClick(page->tiles().at(1), Qt::LeftButton); // kilima, as administrator
         },
         "/dashboard"},
        {"sam.shifts", "Sam#2024", "/select-employee",
         [](SignInEndToEndTest &t) { t.click("employee_emp-1005"); },
         "/employee/dashboard"},
        {"jane.employee", "Jane#2024", nullptr, nullptr, "/employee/dashboard"},
    };
    connectToSandbox();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        signIn(c.user, c.password);
        if (c.firstStop) {
            ASSERT_TRUE(reaches(c.firstStop)) << app->router()->location().toStdString();
            c.step(*this);
        }
        ASSERT_TRUE(reaches(c.lands)) << app->router()->location().toStdString();
        EXPECT_TRUE(app->authController()->isLoggedIn());
        runTask(app->authController()->logout());
        ASSERT_TRUE(reaches("/login")) << app->router()->location().toStdString();
    }
}

TEST_F(SignInEndToEndTest, AResetLinkOpenedBeforeConnectingKeepsItsToken)
{
    ASSERT_TRUE(start());
    app->router()->go(QStringLiteral("/auth/password-reset?token=tok%2B1&t=acme"));
    ASSERT_EQ(app->router()->location().left(8), "/connect");
    type("serverUrl", server.origin());
    click("connectButton");
    ASSERT_TRUE(reaches("/auth/password-reset?token=tok%2B1&t=acme")) << app->router()->location().toStdString();
    ASSERT_TRUE(find<QWidget>("passwordResetConfirmPage"));
}

// The shell around the signed-in pages, driven as a user would.
class ShellEndToEndTest : public SignInEndToEndTest {
public:
    MainLayout *shell() const { return qobject_cast<MainLayout *>(app->routerView()->shellHost()); }

    QWidget *sidebarRow(const QString &title, int depth) const
    {
        for (QWidget *row : shell()->sidebar()->rows()) {
            if (row->property("navTitle").toString() == title && row->property("navDepth").toInt() == depth)
                return row;
        }
        return nullptr;
    }

    QStringList sidebarGroups() const
    {
        QStringList out;
        for (QLabel *l : shell()->sidebar()->findChildren<QLabel *>("sidebarGroupCaption"))
            out << l->text();
        return out;
    }

    void chooseFromUserMenu(const QString &value)
    {
        QMenu *menu = shell()->header()->buildUserMenu();
        for (QAction *a : menu->actions()) {
            if (a->data().toString() == value)
                a->trigger();
        }
        delete menu;
    }
};

TEST_F(ShellEndToEndTest, AdministratorMovesThroughSidebarAndPaletteAndSignsOut)
{
    connectToSandbox();
    signIn("admin", "Admin#2024");
    ASSERT_TRUE(reaches("/dashboard")) << app->router()->location().toStdString();
    ASSERT_TRUE(shell());
    auto *dashboard = find<dashboard::MainDashboard>("mainDashboard");
    ASSERT_TRUE(dashboard);
    ASSERT_TRUE(waitUntil([&] { return !dashboard->isLoading(); }));
    EXPECT_FALSE(dashboard->modules().isEmpty());
    for (const auto &[module, failure] : dashboard->errors())
        ADD_FAILURE() << module.toStdString() << ": " << failure.toStdString();

    // The record list of employees, from the sidebar: unfold "HRM", then its first page.
    EXPECT_TRUE(sidebarGroups().contains("MASTER DATA"));
    QWidget *hrm = sidebarRow("HRM", 0);
    ASSERT_TRUE(hrm);
    QTest::mouseClick(hrm, Qt::LeftButton);
    QWidget *employees = sidebarRow("Employees", 1);
    ASSERT_TRUE(employees);
    QTest::mouseClick(employees, Qt::LeftButton);
    QWidget *all = sidebarRow("All Employees", 2);
    ASSERT_TRUE(all);
    QTest::mouseClick(all, Qt::LeftButton);
    ASSERT_TRUE(reaches("/hrm/employees")) << app->router()->location().toStdString();
    ASSERT_TRUE(shell()->sidebar()->activeRow());
    EXPECT_EQ(shell()->sidebar()->activeRow()->property("navTitle").toString(), "All Employees");

    // The palette finds a page by its words and opens it.
    QTest::keyClick(app->routerView()->currentPage(), Qt::Key_K, Qt::ControlModifier);
    auto *palette = view.findChild<CommandPaletteDialog *>();
    ASSERT_TRUE(palette);
    QTest::keyClicks(palette->queryField(), "add branch");
    ASSERT_FALSE(palette->results().isEmpty());
    QTest::keyClick(palette->queryField(), Qt::Key_Return);
    ASSERT_TRUE(reaches("/hrm/branches/add")) << app->router()->location().toStdString();

    // A person created through its form, from the register the sidebar opens, and found again
    // in that register by search.
    QWidget *masterData = sidebarRow("Master Data", 0);
    ASSERT_TRUE(masterData);
    QTest::mouseClick(masterData, Qt::LeftButton);
    QWidget *persons = sidebarRow("Persons", 1);
    ASSERT_TRUE(persons);
    QTest::mouseClick(persons, Qt::LeftButton);
    ASSERT_TRUE(reaches("/party/persons")) << app->router()->location().toStdString();
    auto *list = find<party::PartyListPage>("personsListPage");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading(); }));
    click("personsAdd");
    ASSERT_TRUE(reaches("/party/persons/add")) << app->router()->location().toStdString();
    type("person_first_name", "Grace");
    type("person_last_name", "Wanjiru");
    type("person_email", "grace.e2e@example.com");
    // The form scrolls; its button is pressed as a keyboard user would, wherever it stands.
    auto *submit = find<QPushButton>("personSubmit");
    ASSERT_TRUE(submit && submit->isEnabled());
    submit->click();
    ASSERT_TRUE(reaches("/party/persons")) << app->router()->location().toStdString();
    list = find<party::PartyListPage>("personsListPage");
    ASSERT_TRUE(list);
    type("personsSearch", "Wanjiru");
    ASSERT_TRUE(waitUntil([&] {
        return !list->isLoading() && list->rows().size() == 1 && party::partyapi::personName(list->rows()[0]) == "Grace Wanjiru";
    })) << list->rows().size();
    EXPECT_EQ(party::partyapi::textOf(list->rows()[0], "email_primary"), "grace.e2e@example.com");

    chooseFromUserMenu("logout");
    ASSERT_TRUE(reaches("/login")) << app->router()->location().toStdString();
    EXPECT_FALSE(app->authController()->isLoggedIn());
}

TEST_F(ShellEndToEndTest, AnEmployeeSeesOnlyTheEntriesTheirRoleAllows)
{
    connectToSandbox();
    signIn("jane.employee", "Jane#2024");
    ASSERT_TRUE(reaches("/employee/dashboard")) << app->router()->location().toStdString();
    app->router()->go("/dashboard");
    ASSERT_TRUE(reaches("/dashboard")) << app->router()->location().toStdString();
    ASSERT_TRUE(shell());
    const QStringList groups = sidebarGroups();
    EXPECT_TRUE(groups.contains("MAIN"));
    EXPECT_FALSE(groups.contains("MASTER DATA"));
    EXPECT_FALSE(groups.contains("ADMINISTRATION"));
    for (const nav::NavCommand &c : nav::visibleNavCommands())
        EXPECT_FALSE(c.route.startsWith("/auth/users")) << c.route.toStdString();
}

// The users list, a user's page and a role given there, against the sandbox's account store.
TEST_F(ShellEndToEndTest, AdministratorFindsAUserAndGivesThemARole)
{
    connectToSandbox();
    signIn("admin", "Admin#2024");
    ASSERT_TRUE(reaches("/dashboard")) << app->router()->location().toStdString();
    app->router()->go("/auth/users");
    ASSERT_TRUE(reaches("/auth/users"));
    auto *list = find<ErpListPage>("erpListPage");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading(); }));
    EXPECT_FALSE(list->errorText().has_value());
    QStringList usernames;
    for (const Json &row : list->visibleRows())
        usernames << QString::fromStdString(row.value("username", std::string()));
    EXPECT_TRUE(usernames.contains("jane.employee")) << usernames.join(',').toStdString();

    app->router()->go("/auth/users/usr-jane");
    ASSERT_TRUE(reaches("/auth/users/usr-jane"));
    auto *page = find<authpages::UserDetailPage>("userDetailPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->isRolesLoading(); }));
    EXPECT_EQ(page->account().value("email", std::string()), "jane.employee@acme.example");
    const qsizetype before = page->assignedRoles().size();
    ASSERT_GT(before, 0);

    auto *choice = page->findChild<QComboBox *>("roleChoice");
    ASSERT_TRUE(choice);
    const int hr = choice->findData(QStringLiteral("hr_manager"));
    ASSERT_GE(hr, 0);
    Q_EMIT choice->activated(hr);
    // The card is rebuilt on the choice; the old button may still await deletion.
    QPushButton *add = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QPushButton *b : page->findChildren<QPushButton *>("roleAdd"))
            if (b->isEnabled())
                add = b;
        return add != nullptr;
    }));
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page->isRolesLoading() && page->assignedRoles().size() == before + 1; }));
}

} // namespace vando::signine2e
