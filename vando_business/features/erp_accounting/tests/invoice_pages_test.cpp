#include "vando_business/features/erp_accounting/invoice_pages.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::accounting::invtest {
namespace {

class InvoicePagesTest : public InvoiceTest {};

TEST_F(InvoicePagesTest, OnlyDraftsAndPendingInvoicesOfferEditAndDelete)
{
    const struct {
        Json row;
        bool changeable;
    } cases[] = {
        {{{"status", "Draft"}}, true},   {{{"status", " PENDING "}}, true}, {Json::object(), true},
        {{{"status", ""}}, true},        {{{"status", "paid"}}, false},     {{{"status", "void"}}, false},
        {{{"status", "sent"}}, false},   {{{"status", "overdue"}}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(invoiceCanEdit(c.row), c.changeable) << c.row.dump();
        EXPECT_EQ(invoiceCanDelete(c.row), c.changeable) << c.row.dump();
    }

    gw.on("GET", "/api/v1/accounting/invoices",
          FakeReply::json(200, {{"data", Json::array({{{"id", "i1"}, {"status", "Draft"}}, {{"id", "i2"}, {"status", "paid"}}, {{"id", "i3"}}})}}));
    auto *list = show<ErpListPage>(AccountingInvoicesListPage::config());
    ASSERT_TRUE(waitUntil([&] { return !list->isLoading() && list->allRowCount() == 3; }));
    EXPECT_EQ(list->rowActions(0), (QStringList{"view", "edit", "delete"}));
    EXPECT_EQ(list->rowActions(1), (QStringList{"view"}));
    EXPECT_EQ(list->rowActions(2), (QStringList{"view", "edit", "delete"}));
}

TEST_F(InvoicePagesTest, EveryInvoiceRouteLeadsToARegisteredPageWithItsArguments)
{
    PageRegistry registry;
    registerInvoicePages(registry);
    SignInSnapshot state;
    state.isServerConfigured = true;
    state.isLoggedIn = true;
    state.activeRole = QStringLiteral("admin");
    const struct {
        const char *location;
        const char *arg;
        const char *value;
    } cases[] = {
        {"/accounting/invoices", nullptr, nullptr},
        {"/accounting/invoices/add", nullptr, nullptr},
        {"/accounting/invoices/a%2Fb", "id", "a/b"},
        {"/accounting/invoices/inv-1/edit", "id", "inv-1"},
        {"/accounting/credit-notes", nullptr, nullptr},
        {"/accounting/credit-notes/add?invoice_id=inv-1", "invoice_id", "inv-1"},
        {"/accounting/credit-notes/cn-1", "id", "cn-1"},
        {"/accounting/credit-notes/cn-1/edit", "id", "cn-1"},
        {"/accounting/invoice-template", nullptr, nullptr},
    };
    for (const auto &c : cases) {
        const Resolution r = router->resolver().resolve(QString::fromUtf8(c.location), state);
        EXPECT_TRUE(registry.contains(r.pageKey)) << c.location << " -> " << r.pageKey.toStdString();
        if (c.arg) {
            EXPECT_EQ(r.args.text(QString::fromUtf8(c.arg)), QString::fromUtf8(c.value)) << c.location;
        }
    }
}

} // namespace
} // namespace vando::accounting::invtest
