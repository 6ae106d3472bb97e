#include "vando_business/features/erp_accounting/vendor_bill_lines_panel.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_core/src/errors/connection_failure.h"

namespace vando::accounting::invtest {
namespace {

const char *const kLinesBillPath = "/api/v1/accounting/vendor-bills/vb%201";

class VendorBillLinesPanelTest : public InvoiceTest {
protected:
    VendorBillLinesPanel *open(const FakeReply &reply)
    {
        gw.on("GET", kLinesBillPath, reply);
        auto *panel = show<VendorBillLinesPanel>(QStringLiteral("vb 1"));
        EXPECT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
        return panel;
    }
    static QString title(QWidget *panel) { return child<QLabel>(panel, "vendorBillLinesTitle")->text(); }
};

TEST_F(VendorBillLinesPanelTest, CellsReadTheWayTheLineWasWritten)
{
    const struct {
        Json line;
        QStringList cells;
    } cases[] = {
        {{{"description", "Books"}, {"quantity", 2}, {"unit_price", 1500}, {"tax_rate", 16}, {"tax_amount", 480}, {"total", 3480}},
         {"Books", "2.00", "1,500", "16.00", "480", "3,480"}},
        {{{"description", "Fee"}, {"unit_price", "1,250.5"}, {"tax_rate", "x"}, {"total", 1000}}, {"Fee", "—", "1,250.50", "x", "", "1,000"}},
        {{{"quantity", 0.5}, {"unit_price", "n/a"}, {"tax_amount", 12.5}}, {"", "0.50", "n/a", "—", "12.50", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VendorBillLinesPanel::cellsOf(c.line), c.cells) << c.line.dump();
}

TEST_F(VendorBillLinesPanelTest, TheCountTheEmptyTextAndTheErrorEachHaveTheirPlace)
{
    const struct {
        const char *name;
        FakeReply reply;
        const char *title;
        int cells;           // table cells shown, or -1 for none
        const char *message; // the empty text or the error; nullptr when the table shows
    } cases[] = {
        {"two lines, one not an object",
         FakeReply::json(200, {{"data", {{"id", "vb 1"}, {"lines", Json::array({{{"description", "A"}}, "junk", {{"description", "B"}}})}}}}),
         "LINE ITEMS (2)", 12, nullptr},
        {"no lines", FakeReply::json(200, {{"data", {{"id", "vb 1"}, {"lines", Json::array()}}}}), "LINE ITEMS (0)", -1, "No line items."},
        {"not found", FakeReply::json(404, {{"message", "Record not found"}}), "LINE ITEMS (0)", -1, "No line items."},
        {"lines that are no list", FakeReply::json(200, {{"data", {{"id", "vb 1"}, {"lines", "A; B"}}}}), "LINE ITEMS (0)", -1,
         "The line items could not be read."},
        {"no connection", FakeReply::dropped(), "LINE ITEMS (0)", -1, "We couldn't connect to the server. Check your connection and try again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VendorBillLinesPanel *panel = open(c.reply);
        EXPECT_EQ(title(panel), c.title);
        const QList<QLabel *> cells = panel->findChildren<QLabel *>("vendorBillLinesCell");
        EXPECT_EQ(cells.size(), std::max(c.cells, 0));
        if (c.message) {
            auto *text = panel->findChild<QLabel *>("vendorBillLinesEmpty");
            if (!text)
                text = panel->findChild<QLabel *>("vendorBillLinesError");
            ASSERT_TRUE(text);
            EXPECT_EQ(text->text(), c.message);
        }
        delete panel;
    }
}

TEST_F(VendorBillLinesPanelTest, ServerTextIsShownAsPlainText)
{
    VendorBillLinesPanel *panel =
        open(FakeReply::json(200, {{"data", {{"id", "vb 1"}, {"lines", Json::array({{{"description", kHostileText.toStdString()}}})}}}}));
    EXPECT_TRUE(labelsRenderingMarkup(panel).isEmpty());
}

} // namespace
} // namespace vando::accounting::invtest
