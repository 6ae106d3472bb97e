#include "vando_business/core/router/route_location.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/core/router/route_table_builder.h"
#include "vando_business/core/router/shell_rules.h"
#include "vando_business/tests/router_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace vando {
namespace {

using vando::test::adminState;
using vando::test::signedInAs;
using vando::test::signedOutState;
using namespace vando::routes;

// A small table with the shapes that matter: fixed segments before parameters, two parameters,
// redirect-only routes and every kind of argument.
RouteTable sampleTable()
{
    TableBuilder b;
    b.block("top").module("auth").shell(false).guard(RouteGuard::None);
    b.page("/login", Cell("LoginPage").whileRestoring("router/SessionLoadingPage"));
    b.redirect("/tenant-onboarding", "/tenant-onboarding/workspace");
    b.page("/tenant-onboarding/:step", "TenantOnboardingPage");
    b.page("/contract-sign", Cell("clm/PublicContractSigningPage",
                                  {linkParam("token"), linkParam("api_base_url")})
                                 .keyedBy("token"));
    b.shell(true).block("shell").module("shell").guard(RouteGuard::Auth);
    b.page("/dashboard", "MainDashboard");
    b.module("hrm").guard(RouteGuard::Admin);
    b.crud("/hrm/employees", "EmployeesListPage", "EmployeeAddPage", "EmployeeDetailPage",
           "EmployeeEditPage");
    b.page("/hrm/payrolls", {"PayrollsListPage", {query("month")}});
    b.page("/hrm/records", {"DeductionRecordsPage",
                            {queryOrEmpty("month"), queryOrEmpty("name"), queryOrEmpty("type_id")}});
    b.page("/healthcare/billing/fee-schedules/:id/diff/:other", "FeeScheduleDiffPage");
    b.page("/chat", {"ChatPage", {query("conversation_id"), queryIs("reply", "reply", "true"),
                                  extraText("initialMessage")}, RouteGuard::Auth});
    b.page("/approvals", {"ApprovalsPage", {queryChoice("tab", "tab", "submissions", 1, 0)}});
    b.page("/farm-tasks/add", {"FarmTaskAddPage",
                               {queryMap("initialValues", {"farm_id", "field_id", "crop_season_id"})}});
    b.page("/sales/orders/:id/delivery", {"CreateDeliveryPage", {extraMap("order")}});
    b.redirect("/lms/billing/invoices/:id/edit", "/lms/billing/invoices/:id");
    b.page("/lms/billing/invoices/:id", "InvoiceDetailPage");
    b.redirect("/clm/contract-templates", "/clm/templates", RouteGuard::Admin);
    b.page("/clm/templates", "ClmTemplatesListPage");
    b.redirect("/loop/a", "/loop/b");
    b.redirect("/loop/b", "/loop/a");
    b.page("/hotel/restaurant", Cell("HotelRestaurantMenuPage").permit("hotel_food.read"));
    return RouteTable(b.take());
}

TEST(RouteTable, MatchesWholePathsFirstMatchIgnoringLetterCaseOfLiterals)
{
    const RouteTable table = sampleTable();
    const auto patternOf = [&](const char *path) -> QString {
        const auto m = table.match(QString::fromLatin1(path));
        return m ? table.at(m->index).pattern : QStringLiteral("<none>");
    };
    EXPECT_EQ(patternOf("/hrm/employees"), "/hrm/employees");
    EXPECT_EQ(patternOf("/HRM/Employees"), "/hrm/employees");
    EXPECT_EQ(patternOf("/hrm/employees/add"), "/hrm/employees/add");
    EXPECT_EQ(patternOf("/hrm/employees/ADD"), "/hrm/employees/add");
    EXPECT_EQ(patternOf("/hrm/employees/42"), "/hrm/employees/:id");
    EXPECT_EQ(patternOf("/hrm/employees/42/edit"), "/hrm/employees/:id/edit");
    EXPECT_EQ(patternOf("/hrm/employees/"), "<none>");  // a parameter needs a non-empty segment
    EXPECT_EQ(patternOf("/hrm/employees//edit"), "<none>");
    EXPECT_EQ(patternOf("/hrm/employees/42/edit/more"), "<none>");
    EXPECT_EQ(patternOf("/hrm"), "<none>");
    EXPECT_EQ(patternOf("/"), "<none>");
    EXPECT_EQ(patternOf(""), "<none>");
    EXPECT_EQ(patternOf("hrm/employees"), "<none>");
}

TEST(RouteTable, DotSegmentsNeverTakeAParameter)
{
    // A page builds request paths from its parameters; "." or ".." there would reach the
    // collection or its parent once the network layer removes dot segments.
    const RouteTable table = sampleTable();
    const std::pair<const char *, bool> cases[] = {
        {"/hrm/employees/..", false},     {"/hrm/employees/.", false},
        {"/hrm/employees/%2E%2E", false}, {"/hrm/employees/%2e%2E", false},
        {"/hrm/employees/%2E", false},    {"/hrm/employees/../edit", false},
        {"/lms/billing/invoices/%2E%2E/edit", false},
        {"/hrm/employees/...", true},     {"/hrm/employees/v1.2", true},
        {"/hrm/employees/%252E%252E", true}, {"/hrm/employees/.x", true},
    };
    for (const auto &[path, matched] : cases) {
        const auto m = table.match(QString::fromLatin1(path));
        EXPECT_EQ(m.has_value(), matched) << path;
    }
    const RouteResolver resolver(table);
    const auto r = resolver.resolve("/lms/billing/invoices/%2E%2E/edit", adminState());
    EXPECT_EQ(r.outcome, Resolution::Outcome::NotFound);
    EXPECT_NE(r.pageKey, "hrm/InvoiceDetailPage");
}

TEST(RouteTable, DecodesParametersAndKeepsTheirCase)
{
    const RouteTable table = sampleTable();
    const auto m = table.match("/healthcare/billing/fee-schedules/Fs%201/diff/a%2Fb");
    ASSERT_TRUE(m);
    ASSERT_EQ(m->params.size(), 2);
    EXPECT_EQ(m->params[0], qMakePair(QStringLiteral("id"), QStringLiteral("Fs 1")));
    EXPECT_EQ(m->params[1], qMakePair(QStringLiteral("other"), QStringLiteral("a/b")));
}

TEST(RouteLocation, SplitsAndDecodesQueryAndFragment)
{
    const auto loc = RouteLocation::parse("/chat?conversation_id=a%20b&reply=x+y&empty=&bare#token=t1");
    EXPECT_EQ(loc.path, "/chat");
    EXPECT_EQ(loc.queryParam("conversation_id"), QStringLiteral("a b"));
    EXPECT_EQ(loc.queryParam("reply"), QStringLiteral("x y"));
    EXPECT_EQ(loc.queryParam("empty"), QString());
    EXPECT_TRUE(loc.queryParam("empty").has_value());
    EXPECT_EQ(loc.queryParam("bare"), QString());
    EXPECT_FALSE(loc.queryParam("missing").has_value());
    EXPECT_EQ(loc.fragmentParam("token"), QStringLiteral("t1"));
    EXPECT_EQ(loc.toString(), "/chat?conversation_id=a%20b&reply=x+y&empty=&bare#token=t1");
}

TEST(RouteResolver, BuildsArgumentsFromPathQueryAndExtra)
{
    const RouteTable table = sampleTable();
    const RouteResolver resolver(table);
    const SignInSnapshot admin = adminState();

    auto r = resolver.resolve("/hrm/payrolls", admin);
    ASSERT_TRUE(r.isPage());
    EXPECT_EQ(r.pageKey, "hrm/PayrollsListPage");
    EXPECT_FALSE(r.args.has("month"));
    EXPECT_EQ(resolver.resolve("/hrm/payrolls?month=", admin).args.text("month"), QString());
    EXPECT_EQ(resolver.resolve("/hrm/payrolls?month=2024-05", admin).args.text("month"),
              QStringLiteral("2024-05"));

    r = resolver.resolve("/hrm/records?name=NHIF", admin);
    EXPECT_EQ(r.args.text("month"), QString());
    EXPECT_EQ(r.args.text("name"), QStringLiteral("NHIF"));
    EXPECT_EQ(r.args.names(), QStringList({"month", "name", "type_id"}));

    r = resolver.resolve("/hrm/employees/7/edit", admin);
    EXPECT_EQ(r.pageKey, "hrm/EmployeeEditPage");
    EXPECT_EQ(r.args.text("id"), QStringLiteral("7"));

    r = resolver.resolve("/chat?reply=TRUE&conversation_id=c9", admin, QStringLiteral("hello"));
    EXPECT_FALSE(r.args.flag("reply"));
    EXPECT_EQ(r.args.text("conversation_id"), QStringLiteral("c9"));
    EXPECT_EQ(r.args.text("initialMessage"), QStringLiteral("hello"));
    r = resolver.resolve("/chat?reply=true", admin, 42);
    EXPECT_TRUE(r.args.flag("reply"));
    EXPECT_FALSE(r.args.has("initialMessage"));
    EXPECT_FALSE(r.args.has("conversation_id"));

    EXPECT_EQ(resolver.resolve("/approvals?tab=submissions", admin).args.number("tab"), 1);
    EXPECT_EQ(resolver.resolve("/approvals?tab=Submissions", admin).args.number("tab"), 0);
    EXPECT_EQ(resolver.resolve("/approvals", admin).args.number("tab"), 0);

    r = resolver.resolve("/farm-tasks/add?field_id=f1&other=x", admin);
    EXPECT_EQ(r.args.map("initialValues"), QVariantMap({{"field_id", "f1"}}));
    EXPECT_EQ(resolver.resolve("/farm-tasks/add", admin).args.map("initialValues"), QVariantMap());

    const QVariantMap order{{"number", "SO-1"}};
    r = resolver.resolve("/sales/orders/5/delivery", admin, order);
    EXPECT_EQ(r.args.map("order"), order);
    EXPECT_EQ(r.args.text("id"), QStringLiteral("5"));
    EXPECT_FALSE(resolver.resolve("/sales/orders/5/delivery", admin, QStringLiteral("x")).args.has("order"));
    EXPECT_FALSE(resolver.resolve("/sales/orders/5/delivery", admin).args.has("order"));
}

TEST(RouteResolver, ContractSigningTakesTheFragmentOverTheQuery)
{
    const RouteTable table = sampleTable();
    const RouteResolver resolver(table);
    auto r = resolver.resolve("/contract-sign#token=frag&api_base_url=https%3A%2F%2Fx", signedOutState());
    EXPECT_EQ(r.args.text("token"), QStringLiteral("frag"));
    EXPECT_EQ(r.args.text("api_base_url"), QStringLiteral("https://x"));
    r = resolver.resolve("/contract-sign?token=q&api_base_url=u#token=f", signedOutState());
    EXPECT_EQ(r.args.text("token"), QStringLiteral("f"));
    EXPECT_EQ(r.args.text("api_base_url"), QStringLiteral("u"));
    r = resolver.resolve("/contract-sign", signedOutState());
    EXPECT_EQ(r.args.text("token"), QString());
    // A different token is a different page.
    EXPECT_NE(resolver.resolve("/contract-sign?token=a", signedOutState()).identity,
              resolver.resolve("/contract-sign?token=b", signedOutState()).identity);
}

TEST(RouteResolver, FollowsRedirectsThroughGuards)
{
    const RouteTable table = sampleTable();
    const RouteResolver resolver(table);

    auto r = resolver.resolve("/tenant-onboarding", signedOutState());
    EXPECT_EQ(r.location, "/tenant-onboarding/workspace");
    EXPECT_EQ(r.args.text("step"), QStringLiteral("workspace"));

    r = resolver.resolve("/clm/contract-templates", adminState());
    EXPECT_EQ(r.location, "/clm/templates");
    EXPECT_EQ(resolver.resolve("/clm/contract-templates", signedInAs("employee")).location, "/dashboard");
    EXPECT_EQ(resolver.resolve("/clm/contract-templates", signedOutState()).location, "/login");

    r = resolver.resolve("/hrm/employees", signedInAs("employee"));
    EXPECT_EQ(r.location, "/dashboard");
    EXPECT_EQ(r.pageKey, "shell/MainDashboard");
    EXPECT_EQ(r.chain, QStringList({"/hrm/employees", "/dashboard"}));

    EXPECT_EQ(resolver.resolve("/hotel/restaurant", adminState()).location, "/dashboard");
    EXPECT_EQ(resolver.resolve("/hotel/restaurant",
                               signedInAs("chef", {QStringLiteral("hotel_food.read")})).location,
              "/hotel/restaurant");

    // Where a route's guard turned the user away is kept; a route's own redirect and the global
    // redirect turn nobody away.
    struct TurnedAway {
        const char *location;
        SignInSnapshot state;
        const char *at;
    };
    const TurnedAway cases[] = {
        {"/tenant-onboarding", signedOutState(), ""},
        {"/hrm/employees", signedOutState(), ""},
        {"/clm/contract-templates", adminState(), ""},
        {"/clm/contract-templates", signedInAs("employee"), "/clm/contract-templates"},
        {"/hrm/employees", signedInAs("employee"), "/hrm/employees"},
        {"/dashboard", signedInAs("employee"), ""},
        {"/hotel/restaurant", adminState(), "/hotel/restaurant"},
        {"/hotel/restaurant", signedInAs("chef", {QStringLiteral("hotel_food.read")}), ""},
    };
    for (const TurnedAway &c : cases)
        EXPECT_EQ(resolver.resolve(c.location, c.state).turnedAwayAt, c.at) << c.location << " for " << c.state.activeRole.toStdString();
}

TEST(RouteResolver, ReencodesParametersPutIntoARedirectTarget)
{
    const RouteTable table = sampleTable();
    const RouteResolver resolver(table);
    // "a%2Fb" decodes to "a/b": pasted back raw it would address another resource.
    auto r = resolver.resolve("/lms/billing/invoices/a%2Fb/edit", adminState());
    EXPECT_EQ(r.location, "/lms/billing/invoices/a%2Fb");
    EXPECT_EQ(r.pageKey, "hrm/InvoiceDetailPage");
    EXPECT_EQ(r.args.text("id"), QStringLiteral("a/b"));
    EXPECT_EQ(resolver.resolve("/lms/billing/invoices/7/edit", adminState()).location,
              "/lms/billing/invoices/7");
}

TEST(RouteResolver, EndsARedirectLoopOnAnErrorPage)
{
    const RouteTable table = sampleTable();
    const RouteResolver resolver(table);
    const auto r = resolver.resolve("/loop/a", adminState());
    EXPECT_EQ(r.outcome, Resolution::Outcome::TooManyRedirects);
    EXPECT_EQ(r.pageKey, kRouteErrorPageKey);
    EXPECT_TRUE(r.error.contains("/loop/a"));
    EXPECT_LE(r.chain.size(), RouteResolver::kMaxRedirects + 2);
}

TEST(RouteResolver, ReportsAnUnmatchedLocationOnlyWhenSignedIn)
{
    const RouteTable table = sampleTable();
    const RouteResolver resolver(table);
    auto r = resolver.resolve("/nowhere?x=1", adminState());
    EXPECT_EQ(r.outcome, Resolution::Outcome::NotFound);
    EXPECT_EQ(r.error, "no routes for location: /nowhere?x=1");
    EXPECT_EQ(resolver.resolve("/nowhere", signedOutState()).location, "/login");
    EXPECT_EQ(resolver.resolve("/", adminState()).outcome, Resolution::Outcome::NotFound);
}

TEST(RouteResolver, ShowsTheRestoringPageOnLoginWhileTheSessionIsRestored)
{
    const RouteTable table = sampleTable();
    const RouteResolver resolver(table);
    SignInSnapshot s = signedOutState();
    s.isCheckingSession = true;
    s.lastRoute = QStringLiteral("/hrm/employees");
    s.lastRouteRestorable = true;
    auto r = resolver.resolve("/login", s);
    EXPECT_EQ(r.pageKey, kSessionLoadingPageKey);
    EXPECT_FALSE(r.forgetLastRoute);

    s.isCheckingSession = false;
    s.isLoggedIn = true;
    s.activeRole = QStringLiteral("admin");
    r = resolver.resolve("/login", s);
    EXPECT_EQ(r.location, "/hrm/employees");
    EXPECT_EQ(r.pageKey, "hrm/EmployeesListPage");

    s.isLoggedIn = false;
    r = resolver.resolve("/login?tenant=acme", s);
    EXPECT_EQ(r.location, "/login?tenant=acme");
    EXPECT_EQ(r.pageKey, "auth/LoginPage");
    EXPECT_TRUE(r.forgetLastRoute);
}

TEST(RouteResolver, GivesShellPagesAnIdentityByPath)
{
    const RouteTable table = sampleTable();
    const RouteResolver resolver(table);
    const auto a = resolver.resolve("/hrm/payrolls?month=1", adminState());
    const auto b = resolver.resolve("/hrm/payrolls?month=2", adminState());
    const auto c = resolver.resolve("/hrm/employees/1", adminState());
    const auto d = resolver.resolve("/hrm/employees/2", adminState());
    EXPECT_EQ(a.identity, b.identity);
    EXPECT_NE(c.identity, d.identity);
    EXPECT_TRUE(a.shell);
    EXPECT_FALSE(resolver.resolve("/login", signedOutState()).shell);
}

TEST(ShellRules, DecidesWhetherThePageFillsTheBody)
{
    struct Case {
        const char *path;
        const char *pattern;
        bool fills;
    };
    const Case cases[] = {
        {"/hrm/dashboard", "/hrm/dashboard", true},
        {"/dashboard", "/dashboard", true},
        {"/hrm/employees", "/hrm/employees", false},
        {"/hrm/employees/add", "/hrm/employees/add", false},
        {"/hrm/employees/3", "/hrm/employees/:id", true},
        {"/hrm/employees/3/edit", "/hrm/employees/:id/edit", true},
        {"/crm/customers/add", "/crm/customers/add", false},
        {"/crm/customers/42", "/crm/customers/:id", true},
        {"/payment-gateway/payouts/batch", "/payment-gateway/payouts/batch", true},
        {"/payment-gateway/payouts/batches", "/payment-gateway/payouts/batches", true},
        {"/payment-gateway/payouts/batch/9", "/payment-gateway/payouts/batch/:id", true},
        {"/payment-gateway/channels/add", "/payment-gateway/channels/add", false},
        {"/bsc/objectives/add", "/bsc/objectives/add", false},
        {"/bsc/objectives/12", "/bsc/objectives/:id", true},
        {"/lms/lesson-plans/5/edit", "/lms/lesson-plans/:id/edit", true},
        {"/accounting/document-captures", "/accounting/document-captures", true},
        {"/hotel/room-types/add", "/hotel/room-types/add", true},
        {"/pos/cashiers/add", "/pos/cashiers/add", false},
        {"/party/persons/add", "/party/persons/add", false},
        {"/party/persons/7", "/party/persons/:id", true},
        {"/scm/requisitions/add", "/scm/requisitions/add", true},
        {"/Chat", "/chat", false},
        {"/ngo/grants/overdue-reports", "/ngo/grants/overdue-reports", true},
        {"/bsc/kpis/1/readings", "/bsc/kpis/:id/readings", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shellPageFillsBody(QString::fromLatin1(c.path), QString::fromLatin1(c.pattern)), c.fills)
            << c.path;
}

TEST(PageArgs, EncodesSegmentsThatWouldChangeARequestPath)
{
    EXPECT_EQ(encodePathSegment(".."), "%2E%2E");
    EXPECT_EQ(encodePathSegment("."), "%2E");
    EXPECT_EQ(encodePathSegment("a/b"), "a%2Fb");
    EXPECT_EQ(encodePathSegment("v1.2"), "v1.2");
    EXPECT_EQ(encodePathSegment("a b?c#d"), "a%20b%3Fc%23d");
}

} // namespace
} // namespace vando
