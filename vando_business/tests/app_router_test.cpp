#include "test_support/src/run_task.h"
#include "vando_business/core/pages/guarded_page.h"
#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/pages/placeholder_page.h"
#include "vando_business/core/pages/routed_page.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/route_guards.h"
#include "vando_business/core/router/router_pages.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/tests/router_test_support.h"
#include "vando_business/features/feature_pages.h"
#include "vando_core/src/env/app_env.h"
#include "vando_ui/src/kit/page_shell.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <QCoro/QCoroSignal>
#include <QTest>

#include <cstdio>

namespace vando {
namespace {

using vando::test::adminState;
using vando::test::employeeState;
using vando::test::pumpEvents;
using vando::test::runTask;
using vando::test::signedInAs;
using vando::test::signedOutState;
using vando::test::waitUntil;

// A registered page that records what it was built with.
class ProbePage : public QLabel, public RoutedPage {
public:
    explicit ProbePage(const PageArgs &args) : args(args) { setObjectName("probe"); }
    void setRouteArgs(const PageArgs &a) override
    {
        args = a;
        ++updates;
    }
    PageArgs args;
    int updates = 0;
};

struct RouterFixture : ::testing::Test {
    StaticSignInSource signIn{adminState()};
    AppRouter router{appRouteTable(), &signIn};

    void setState(const SignInSnapshot &s) { signIn.setSnapshot(s); }
};

TEST_F(RouterFixture, PushAnswersWhenThePushedPagePops)
{
    router.go("/hrm/employees");
    QSignalSpy moves(&router, &AppRouter::locationChanged);
    std::optional<QVariant> answer;
    auto waiter = [&]() -> QCoro::Task<> { answer = co_await router.push("/hrm/employees/7"); };
    auto task = waiter();
    EXPECT_EQ(router.location(), "/hrm/employees/7");
    EXPECT_EQ(router.stack().size(), 2);
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves.first().first().toString(), "/hrm/employees/7");
    EXPECT_FALSE(answer);

    router.pop(QStringLiteral("saved"));
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->toString(), "saved");
    EXPECT_EQ(router.location(), "/hrm/employees");
    EXPECT_FALSE(router.canPop());
    router.pop(QStringLiteral("ignored")); // the last page never pops
    EXPECT_EQ(router.location(), "/hrm/employees");
}

TEST_F(RouterFixture, AGoSweepsPushedPagesAndAnswersThemEmpty)
{
    router.go("/hrm/employees");
    std::optional<QVariant> answer;
    auto waiter = [&]() -> QCoro::Task<> { answer = co_await router.push("/hrm/employees/add"); };
    auto task = waiter();
    router.go("/crm/leads");
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->isValid());
    EXPECT_EQ(router.stack().size(), 1);
}

TEST_F(RouterFixture, APushIsRedirectedLikeAnyNavigation)
{
    setState(signedInAs("employee"));
    router.go("/employee/me");
    auto task = router.push("/hrm/employees");
    EXPECT_EQ(router.location(), "/dashboard");
    router.pop(7);
    EXPECT_EQ(runTask(std::move(task)).toInt(), 7);
}

TEST_F(RouterFixture, RejudgesTheOpenPageWhenTheSignInStateChanges)
{
    router.go("/hrm/employees");
    EXPECT_EQ(router.location(), "/hrm/employees");
    setState(signedInAs("employee"));
    EXPECT_EQ(router.location(), "/dashboard");

    SignInSnapshot out = signedOutState();
    out.lastRoute = QStringLiteral("/crm/leads");
    out.lastRouteRestorable = true;
    setState(out);
    EXPECT_EQ(router.location(), "/login");
    EXPECT_GE(signIn.forgetCount(), 1);
    EXPECT_FALSE(signIn.snapshot().lastRoute);

    // The next sign-in does not return to the previous session's page.
    setState(adminState());
    EXPECT_EQ(router.location(), "/dashboard");
}

TEST_F(RouterFixture, EmployeeChoiceTakesEffectOnTheOpenPage)
{
    SignInSnapshot s = signedInAs("employee");
    s.employeeSelectionRequired = true;
    setState(s);
    router.go("/employee/me");
    EXPECT_EQ(router.location(), "/select-employee");
    s.employeeSelectionRequired = false;
    setState(s);
    EXPECT_EQ(router.location(), "/employee/dashboard");
}

TEST(AppRouterStart, RestoresTheSessionThenLandsOnTheRememberedRoute)
{
    SignInSnapshot s = signedOutState();
    s.isCheckingSession = true;
    StaticSignInSource signIn(s);
    AppRouter router(appRouteTable(), &signIn);
    EXPECT_EQ(router.location(), "/login");
    EXPECT_EQ(router.top().resolution.pageKey, kSessionLoadingPageKey);

    s = employeeState();
    s.lastRoute = QStringLiteral("/employee/tasks");
    s.lastRouteRestorable = true;
    signIn.setSnapshot(s);
    EXPECT_EQ(router.location(), "/employee/tasks");
}

TEST(AppRouterStart, EndsOnTheSignInFormWhenNoSessionComesBack)
{
    SignInSnapshot s = signedOutState();
    s.isCheckingSession = true;
    StaticSignInSource signIn(s);
    AppRouter router(appRouteTable(), &signIn);
    router.go("/hrm/employees"); // let through while restoring
    EXPECT_EQ(router.location(), "/hrm/employees");
    signIn.setSnapshot(signedOutState());
    EXPECT_EQ(router.location(), "/login");
    EXPECT_EQ(router.top().resolution.pageKey, "auth/LoginPage");
}

TEST(AppRouterStart, StartsOnConnectWithoutAGateway)
{
    SignInSnapshot s;
    StaticSignInSource signIn(s);
    AppRouter router(appRouteTable(), &signIn);
    EXPECT_EQ(router.location(), "/connect");
    router.go("/contract-sign?token=t");
    EXPECT_EQ(router.location(), "/contract-sign?token=t");
    router.go("/auth/password-setup");
    EXPECT_EQ(router.location(), "/auth/password-setup");
    // A reset link keeps its token through the connect page, which hands the user back to it.
    router.go("/auth/password-reset");
    EXPECT_EQ(router.location(), "/connect?return_to=%2Fauth%2Fpassword-reset");
    router.go("/auth/password-reset?token=a%2Bb&t=acme");
    EXPECT_EQ(router.top().resolution.pageKey, "auth/ServerConnectionPage");
    EXPECT_EQ(router.top().resolution.args.text("return_to"),
              std::optional<QString>("/auth/password-reset?token=a%2Bb&t=acme"));
    router.go("/dashboard");
    EXPECT_EQ(router.location(), "/connect");
}

struct ViewFixture : RouterFixture {
    PageRegistry pages;
    ProbePage *lastProbe = nullptr;
    std::unique_ptr<RouterView> view;

    void SetUp() override
    {
        pages.add("hrm/PayrollsListPage", [this](const PageArgs &args, QWidget *parent) {
            lastProbe = new ProbePage(args);
            lastProbe->setParent(parent);
            return lastProbe;
        });
        pages.add("hrm/EmployeesListPage", [](const PageArgs &, QWidget *) -> QWidget * {
            throw std::runtime_error("not ready");
        });
        // The bare frame: these cases are about the router's pages, not the shell around them.
        view = std::make_unique<RouterView>(&router, pages, [](QWidget *parent) -> ShellHost * {
            return new PlainShellHost(parent);
        });
        view->resize(800, 600);
        view->show();
    }
};

TEST_F(ViewFixture, ShowsPlaceholdersForPagesNotBuiltYet)
{
    router.go("/crm/leads");
    auto *placeholder = qobject_cast<PlaceholderPage *>(view->currentPage());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->pageKey(), "crm/LeadsListPage");
    EXPECT_EQ(placeholder->message(), "This page is not yet available.");
    EXPECT_TRUE(view->showsShell());

    router.go("/hrm/employees"); // a factory that fails still shows something
    EXPECT_TRUE(qobject_cast<PlaceholderPage *>(view->currentPage()));
}

TEST_F(ViewFixture, KeepsThePageWhenOnlyTheQueryChanges)
{
    router.go("/hrm/payrolls?month=2024-01");
    ASSERT_TRUE(waitUntil([&] { return lastProbe && view->currentPage() == lastProbe; }));
    ProbePage *first = lastProbe;
    ASSERT_TRUE(first);
    EXPECT_EQ(view->currentPage(), first);
    EXPECT_EQ(first->args.text("month"), QStringLiteral("2024-01"));

    router.go("/hrm/payrolls?month=2024-02");
    ASSERT_TRUE(waitUntil([&] { return first->updates == 1; }));
    EXPECT_EQ(view->currentPage(), first);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(first->args.text("month"), QStringLiteral("2024-02"));

    router.go("/crm/leads");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<PlaceholderPage *>(view->currentPage()) != nullptr; }));
    pumpEvents(); // lets the page left behind go
    router.go("/hrm/payrolls?month=2024-02");
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() && view->currentPage() == lastProbe; }));
    EXPECT_NE(view->currentPage(), nullptr);
    EXPECT_EQ(view->currentPage(), lastProbe);
    EXPECT_EQ(lastProbe->updates, 0);
}

TEST_F(ViewFixture, APlainPageStaysForQueriesItDoesNotReadAndIsRebuiltForOnesItDoes)
{
    QPointer<QLabel> built;
    int builds = 0;
    pages.add("hrm/DeductionBreakdownPage", [&](const PageArgs &args, QWidget *parent) -> QWidget * {
        ++builds;
        built = new QLabel(args.textOr("month"), parent);
        return built.data();
    });
    router.go("/hrm/deduction-breakdown?month=2024-01");
    ASSERT_TRUE(waitUntil([&] { return !built.isNull(); }));
    ASSERT_TRUE(built);
    built->setObjectName("typed by the user");
    // A query the route does not read: the page and what it holds stay.
    router.go("/hrm/deduction-breakdown?month=2024-01&page=2");
    pumpEvents();
    EXPECT_EQ(builds, 1);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->objectName(), "typed by the user");
    // A query it reads: it could not take the new value in place, so it is built with it.
    router.go("/hrm/deduction-breakdown?month=2024-02");
    ASSERT_TRUE(waitUntil([&] { return builds == 2 && built && view->currentPage() == built.data(); }));
    EXPECT_EQ(builds, 2);
    ASSERT_TRUE(built);
    EXPECT_EQ(view->currentPage(), built.data());
    EXPECT_EQ(built->text(), "2024-02");
}

TEST_F(ViewFixture, PageShellBackArrowClosesThePushedPage)
{
    auto shellPage = [](QWidget *parent) -> QWidget * {
        return new VandoPageShell({.title = "Detail", .body = new QLabel("body"), .showBackButton = true}, parent);
    };
    pages.add("crm/LeadDetailPage", [&](const PageArgs &, QWidget *parent) { return shellPage(parent); });
    pages.add("hrm/DeductionBreakdownPage", [&](const PageArgs &, QWidget *parent) { return shellPage(parent); });
    router.go("/hrm/payrolls");
    auto task = router.push("/crm/leads/5");
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<VandoPageShell *>(view->currentPage()) != nullptr; }));
    QWidget *detail = view->currentPage();
    ASSERT_TRUE(qobject_cast<VandoPageShell *>(detail));
    QTest::mouseClick(detail->findChild<QToolButton *>("pageShellBack"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router.location() == "/hrm/payrolls"; }));
    EXPECT_EQ(router.location(), "/hrm/payrolls");
    EXPECT_EQ(router.stack().size(), 1);

    // The first page of the stack has nothing to go back to: the arrow does nothing.
    router.go("/hrm/deduction-breakdown");
    ASSERT_TRUE(waitUntil([&] {
        return view->currentPage() && view->currentPage()->findChild<QToolButton *>("pageShellBack");
    }));
    QTest::mouseClick(view->currentPage()->findChild<QToolButton *>("pageShellBack"), Qt::LeftButton);
    pumpEvents();
    EXPECT_EQ(router.location(), "/hrm/deduction-breakdown");
}

// A page with a back arrow that answers "may I go?" only when the test says so.
class GuardProbe : public VandoPageShell, public GuardedPage {
public:
    explicit GuardProbe(QWidget *parent)
        : VandoPageShell({.title = "Edits", .body = new QLabel("body"), .showBackButton = true}, parent)
    {
    }
    QCoro::Task<bool> allowPop() override
    {
        ++asked;
        const QVariant answer = co_await qCoro(&gate, &PushCompletion::finished);
        co_return answer.toBool();
    }
    void answer(bool mayGo) { Q_EMIT gate.finished(mayGo); }
    PushCompletion gate;
    int asked = 0;
};

TEST_F(ViewFixture, APageMayRefuseABackNavigation)
{
    QPointer<GuardProbe> probe;
    pages.add("crm/LeadDetailPage", [&](const PageArgs &, QWidget *parent) { return probe = new GuardProbe(parent); });
    router.go("/hrm/payrolls");
    std::optional<QVariant> pushed;
    auto waiter = [&]() -> QCoro::Task<> { pushed = co_await router.push("/crm/leads/5"); };
    auto pushTask = waiter();
    ASSERT_TRUE(waitUntil([&] { return !probe.isNull(); }));
    ASSERT_TRUE(probe);

    std::optional<bool> popped;
    auto back = [&](QVariant result) -> QCoro::Task<> { popped = co_await router.maybePop(std::move(result)); };

    // Refused: the page stays; a second back while it asks closes nothing and asks nothing.
    auto first = back(QStringLiteral("kept"));
    ASSERT_TRUE(waitUntil([&] { return probe->asked == 1; }));
    EXPECT_EQ(probe->asked, 1);
    EXPECT_FALSE(runTask(router.maybePop()));
    EXPECT_EQ(probe->asked, 1);
    probe->answer(false);
    ASSERT_TRUE(waitUntil([&] { return popped.has_value(); }));
    ASSERT_TRUE(popped);
    EXPECT_FALSE(*popped);
    EXPECT_EQ(router.location(), "/crm/leads/5");
    EXPECT_FALSE(pushed);

    // Allowed through the page shell's back arrow: the page goes and the push is answered.
    QTest::mouseClick(probe->findChild<QToolButton *>("pageShellBack"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return probe->asked == 2; }));
    EXPECT_EQ(probe->asked, 2);
    EXPECT_EQ(router.location(), "/crm/leads/5");
    probe->answer(true);
    ASSERT_TRUE(waitUntil([&] { return router.location() == "/hrm/payrolls" && pushed.has_value(); }));
    EXPECT_EQ(router.location(), "/hrm/payrolls");
    ASSERT_TRUE(pushed);

    // The stack moved while the page asked: its late yes closes nothing else.
    router.go("/hrm/payrolls");
    auto again = router.push("/crm/leads/6");
    ASSERT_TRUE(waitUntil([&] { return probe && view->currentPage() == probe.data(); }));
    ASSERT_TRUE(probe);
    popped.reset();
    auto late = back(QVariant());
    ASSERT_TRUE(waitUntil([&] { return probe->asked == 1; }));
    QPointer<GuardProbe> asking = probe;
    auto other = router.push("/crm/leads/7");
    ASSERT_TRUE(waitUntil([&] { return probe && probe != asking && view->currentPage() == probe.data(); }));
    ASSERT_TRUE(asking);
    asking->answer(true);
    ASSERT_TRUE(waitUntil([&] { return popped.has_value(); }));
    ASSERT_TRUE(popped);
    EXPECT_FALSE(*popped);
    EXPECT_EQ(router.location(), "/crm/leads/7");
    EXPECT_EQ(router.stack().size(), 3);

    // Pages that do not guard go at once.
    router.go("/hrm/payrolls");
    auto plain = router.push("/hrm/payrolls/9");
    pumpEvents();
    EXPECT_TRUE(runTask(router.maybePop()));
    EXPECT_EQ(router.location(), "/hrm/payrolls");
}

TEST_F(ViewFixture, ScrollsOrFillsShellPagesAndKeepsTheShell)
{
    router.go("/hrm/payrolls");
    auto *shell = qobject_cast<PlainShellHost *>(view->shellHost());
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->currentScrolls());
    EXPECT_TRUE(qobject_cast<QScrollArea *>(view->currentPage()->parentWidget()->parentWidget()));

    router.go("/hrm/employees/3");
    EXPECT_FALSE(shell->currentScrolls());
    EXPECT_EQ(view->shellHost(), shell);

    router.go("/register");
    EXPECT_FALSE(view->showsShell());
}

TEST_F(ViewFixture, PushedPagesPopBackToTheKeptPage)
{
    router.go("/hrm/payrolls?month=1");
    QWidget *below = view->currentPage();
    auto task = router.push("/crm/leads/5");
    EXPECT_NE(view->currentPage(), below);
    router.pop(QStringLiteral("done"));
    ASSERT_TRUE(waitUntil([&] { return view->currentPage() == below && below->isVisible(); }));
    EXPECT_EQ(view->currentPage(), below);
    EXPECT_TRUE(below->isVisible());
    EXPECT_EQ(runTask(std::move(task)).toString(), "done");
}

TEST_F(ViewFixture, NotFoundPageLeadsHomeToTheDashboard)
{
    router.go("/no/such/page");
    auto *error = qobject_cast<RouteErrorPage *>(view->currentPage());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->findChild<QLabel *>("routeErrorTitle")->text(), "Page Not Found");
    EXPECT_TRUE(error->findChild<QLabel *>("routeErrorText")->text().contains("/no/such/page"));
    QTest::mouseClick(error->findChild<QPushButton *>("routeErrorHome"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return router.location() == "/dashboard"; }));
    EXPECT_EQ(router.location(), "/dashboard");
}

TEST_F(ViewFixture, ShowsTheRestoringPageOnLogin)
{
    SignInSnapshot s = signedOutState();
    s.isCheckingSession = true;
    setState(s);
    router.go("/login");
    auto *loading = qobject_cast<SessionLoadingPage *>(view->currentPage());
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->findChild<QWidget *>("sessionLoadingIndicator")->accessibleName(),
              "Restoring session");
    setState(signedOutState());
    EXPECT_TRUE(qobject_cast<PlaceholderPage *>(view->currentPage()));
}

TEST(AppRouterWalk, BuildsAPageForEveryRouteOfTheTable)
{
    SignInSnapshot admin = adminState();
    admin.permissions = {QStringLiteral("hotel_food.read"),
                         QStringLiteral("hotel_restaurant_category.read"),
                         QStringLiteral("hotel_restaurant_sale.read")};
    StaticSignInSource signIn(admin);
    AppRouter router(appRouteTable(), &signIn);
    // Pages read the build environment as they do in the running application.
    const bool hadEnv = AppEnv::isInstalled();
    if (!hadEnv) {
        // Pages that load at once get a refused loopback connection, not a name lookup.
        AppEnv env = AppEnv::business();
        env.defaultGatewayUrl = QStringLiteral("http://127.0.0.1:9");
        AppEnv::install(env);
    }
    PageRegistry pages;
    registerFeaturePages(pages);
    // Pages are built for real; not showing the view keeps a walk of the whole table quick.
    RouterView view(&router, pages);

    int walked = 0;
    int built = 0;
    QStringList missing;
    for (const RouteDef &route : appRouteTable().routes()) {
        QString location = route.pattern;
        location.replace(QRegularExpression(QStringLiteral(":[A-Za-z_]+")), QStringLiteral("x7"));
        router.go(location);
        const Resolution &r = router.top().resolution;
        ASSERT_TRUE(r.isPage()) << location.toStdString() << ": " << r.error.toStdString();
        const bool sentOn = globalRedirect(route.pattern, admin).target.has_value();
        if (!route.page.isEmpty() && !sentOn) {
            EXPECT_EQ(r.location, location);
            if (route.restoringPage.isEmpty() || !admin.isCheckingSession) {
                EXPECT_EQ(r.pageKey, route.page) << location.toStdString();
            }
        }
        QWidget *page = view.currentPage();
        ASSERT_TRUE(page) << location.toStdString();
        if (!route.page.isEmpty()) {
            const bool registered = pages.contains(route.page);
            built += registered ? 1 : 0;
            if (!registered)
                missing.append(route.pattern + QLatin1Char('\t') + route.page);
        }
        // A registered page may be turned away by the redirect; only a page key no module
        // registered may fall back to the placeholder.
        if (qobject_cast<PlaceholderPage *>(page)) {
            EXPECT_FALSE(pages.contains(r.pageKey)) << location.toStdString() << " " << r.pageKey.toStdString();
        }
        ++walked;
        pumpEvents(); // lets the pages left behind go
    }
    EXPECT_EQ(walked, appRouteTable().size());

    // What exists so far, readable from any CI run.
    if (!hadEnv)
        AppEnv::uninstall();
    std::printf("pages built: %d of %d routes\n", built, int(appRouteTable().size()));
    QFile list(QStringLiteral(VANDO_BUILD_DIR "/pages-missing.tsv"));
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        list.write((missing.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

} // namespace
} // namespace vando
