#include "test_support/src/run_task.h"
#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/router_pages.h"
#include "vando_business/core/router/router_view.h"
#include "vando_business/tests/router_test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

namespace vando::routernavtest {
namespace {

// Pages that navigate as they are built: what a page does when the answer it waits for is
// already known (a deployment mode read before, a payment-return link handed over while signed
// in) and it sends the user on at once.
struct NavigatingViewTest : ::testing::Test {
    // Declared first so that it goes last: the router answers the push when it goes.
    std::optional<QCoro::Task<QVariant>> pushed;
    StaticSignInSource signIn{test::adminState()};
    AppRouter router{appRouteTable(), &signIn};
    PageRegistry pages;
    std::unique_ptr<RouterView> view;
    int payrollPagesBuilt = 0;

    void SetUp() override
    {
        pages.add("hrm/PayrollsListPage", [this](const PageArgs &, QWidget *parent) -> QWidget * {
            ++payrollPagesBuilt;
            auto *page = new QLabel(QStringLiteral("payrolls"), parent);
            page->setObjectName(QStringLiteral("payrollsProbe"));
            return page;
        });
        // Sends the user on from its constructor, with a go or a push, in a chain of two.
        pages.add("crm/LeadsListPage", [this](const PageArgs &, QWidget *parent) -> QWidget * {
            router.go(QStringLiteral("/crm/contacts"));
            return new QLabel(QStringLiteral("leads"), parent);
        });
        pages.add("crm/ContactsListPage", [this](const PageArgs &, QWidget *parent) -> QWidget * {
            router.go(QStringLiteral("/hrm/payrolls"));
            return new QLabel(QStringLiteral("contacts"), parent);
        });
        pages.add("crm/LeadDetailPage", [this](const PageArgs &, QWidget *parent) -> QWidget * {
            pushed = router.push(QStringLiteral("/hrm/payrolls"));
            return new QLabel(QStringLiteral("lead"), parent);
        });
        view = std::make_unique<RouterView>(&router, pages, [](QWidget *parent) -> ShellHost * {
            return new PlainShellHost(parent);
        });
        view->resize(800, 600);
        view->show();
    }

    QString shownName() const { return view->currentPage() ? view->currentPage()->objectName() : QString(); }
};

TEST_F(NavigatingViewTest, APageThatSendsTheUserOnWhileBuiltEndsOnTheLastPlaceAsked)
{
    const struct {
        const char *open;
        int stackSize;
    } cases[] = {
        {"/crm/leads", 1},   // a go from the constructor, whose page goes on again
        {"/crm/leads/5", 2}, // a push from the constructor lands above it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.open);
        router.go(QStringLiteral("/dashboard"));
        const int builtBefore = payrollPagesBuilt;
        router.go(QString::fromLatin1(c.open));
        test::pumpEvents(); // the pages left behind go
        EXPECT_EQ(router.location(), "/hrm/payrolls");
        EXPECT_EQ(router.stack().size(), c.stackSize);
        EXPECT_EQ(shownName(), "payrollsProbe");
        EXPECT_TRUE(view->currentPage() && view->currentPage()->isVisible());
        EXPECT_EQ(payrollPagesBuilt, builtBefore + 1);
    }
}

} // namespace
} // namespace vando::routernavtest
