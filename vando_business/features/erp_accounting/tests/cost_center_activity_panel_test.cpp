#include "accounting_statements_fixture.h"

#include "vando_business/features/erp_accounting/cost_center_activity_panel.h"

#include <QFrame>
#include <QTest>

namespace vando::accounting::reporttest {
namespace {

const QDateTime kActivityNow(QDate(2025, 3, 15), QTime(14, 30));

Json activityAnswer(Json overrides = Json::object())
{
    Json data{{"currency", "KES"},
              {"revenue", {{"total", 1234567}, {"invoices", 2500.5}, {"credit_notes", 300}}},
              {"cost", {{"total", "800"}, {"vendor_bills", 500}, {"expense_claims", 0}, {"journal_debits", "bad"}}},
              {"net", -0.5},
              {"period", {{"from", "2025-01-01"}, {"to", "2025-03-15"}}},
              {"recent", Json::array({"a text", Json{{"type", "invoice"}, {"ref", "INV-1"}, {"date", "2025-03-01"}, {"amount", 2500.5}, {"parent_id", "inv/1"}},
                                      Json{{"type", "payment"}, {"ref", "PAY-1"}, {"date", "2025-03-02"}, {"amount", -10}, {"parent_id", "p1"}}})}};
    data.update(overrides);
    return {{"data", data}};
}

class CostCenterActivityTest : public AccountingReportTest {
protected:
    void SetUp() override
    {
        AccountingReportTest::SetUp();
        CostCenterActivityPanel::setClock([] { return kActivityNow; });
    }
    void TearDown() override
    {
        CostCenterActivityPanel::setClock({});
        AccountingReportTest::TearDown();
    }
    CostCenterActivityPanel *open(const QString &id = QStringLiteral("cc1"))
    {
        return show<CostCenterActivityPanel>(id);
    }
    static QString tileValue(QWidget *panel, const char *tile)
    {
        QWidget *box = panel->findChild<QWidget *>(QLatin1String(tile));
        auto *value = box ? box->findChild<QLabel *>("activityTileValue") : nullptr;
        return value ? value->text() : QString();
    }
};

TEST(CostCenterActivityFormat, MoneyPutsTheSignBeforeTheCurrency)
{
    const struct {
        const char *currency;
        double value;
        const char *expected;
    } cases[] = {
        {"KES", -0.5, "-KES 0.50"}, {"KES", 0, "KES 0"}, {"KES", -0.0, "KES 0"}, {"KES", 1234567, "KES 1,234,567"},
        {"KES", 2500.5, "KES 2,500.50"}, {"UGX", -300, "-UGX 300"}, {"", 42, "42"},
        // What rounds to zero in the currency carries no sign; a currency without cents shows none.
        {"KES", -0.001, "KES 0"}, {"KES", 0.1 + 0.2 - 0.3, "KES 0"}, {"UGX", 1500.4, "UGX 1,500"}, {"KWD", -1.0005, "-KWD 1.001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CostCenterActivityPanel::_money(QString::fromLatin1(c.currency), c.value), QString::fromLatin1(c.expected)) << c.expected;
    EXPECT_EQ(CostCenterActivityPanel::_fmt(QDate(2025, 3, 5)), "2025-03-05");
    EXPECT_EQ(CostCenterActivityPanel::_fmt(QDate(999, 12, 31)), "999-12-31");
}

TEST(CostCenterActivityFormat, SourceDocumentsOpenByTypeWithTheIdAsOneSegment)
{
    const struct {
        const char *type;
        const char *id;
        const char *route;
    } cases[] = {
        {"invoice", "i1", "/accounting/invoices/i1"},
        {"credit_note", "c 1", "/accounting/credit-notes/c%201"},
        {"vendor_bill", "a/b", "/accounting/vendor-bills/a%2Fb"},
        {"expense_claim", "e1", "/accounting/expense-claims/e1"},
        {"journal_entry", "j?1", "/accounting/journal-entries/j%3F1"},
        {"payment", "p1", ""},
        {"invoice", "", ""},
        {"invoice", "..", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CostCenterActivityPanel::sourceRoute(QString::fromLatin1(c.type), QString::fromLatin1(c.id)), QString::fromLatin1(c.route)) << c.type << " " << c.id;
    EXPECT_EQ(CostCenterActivityPanel::_humanType("credit_note"), "Credit Note");
    EXPECT_EQ(CostCenterActivityPanel::_humanType("payment"), "payment");
}

// The year to date is already the period of the first load; each chip sends its own window.
TEST_F(CostCenterActivityTest, EveryLoadSendsTheWindowsPeriod)
{
    gw.on("GET", "/api/v1/accounting/cost-centers/cc1/activity", FakeReply::json(200, activityAnswer()));
    CostCenterActivityPanel *panel = open();
    ASSERT_TRUE(gw.waitForRequests(1) && waitUntil([&] { return !panel->isLoading(); }));
    RecordedRequest first = gw.requests("GET", "/api/v1/accounting/cost-centers/cc1/activity").value(0);
    EXPECT_EQ(first.query.queryItemValue("period_from"), "2025-01-01");
    EXPECT_EQ(first.query.queryItemValue("period_to"), "2025-03-15");
    EXPECT_TRUE(child<QPushButton>(panel, "activityWindow2")->isChecked());

    const struct {
        int chip;
        const char *from;
        const char *to;
    } cases[] = {{0, "2025-03-01", "2025-03-15"}, {1, "2025-02-13", "2025-03-15"}, {2, "2025-01-01", "2025-03-15"}, {2, "2025-01-01", "2025-03-15"}};
    for (const auto &c : cases) {
        const int before = gw.count("GET", "/api/v1/accounting/cost-centers/cc1/activity");
        child<QPushButton>(panel, QStringLiteral("activityWindow%1").arg(c.chip))->click();
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/cost-centers/cc1/activity") == before + 1 && !panel->isLoading(); }));
        const RecordedRequest sent = gw.requests("GET", "/api/v1/accounting/cost-centers/cc1/activity").last();
        EXPECT_EQ(sent.query.queryItemValue("period_from"), QString::fromLatin1(c.from)) << c.chip;
        EXPECT_EQ(sent.query.queryItemValue("period_to"), QString::fromLatin1(c.to)) << c.chip;
        EXPECT_EQ(panel->windowKey(), CostCenterActivityPanel::windowKeys().at(c.chip));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(child<QPushButton>(panel, QStringLiteral("activityWindow%1").arg(i))->isChecked(), i == c.chip);
    }
}

TEST_F(CostCenterActivityTest, TheBodyShowsTilesChipsAndTheRecentDocuments)
{
    gw.on("GET", "/api/v1/accounting/cost-centers/cc1/activity", FakeReply::json(200, activityAnswer()));
    CostCenterActivityPanel *panel = open();
    ASSERT_TRUE(waitUntil([&] { return panel->findChild<QWidget *>("activityBody") != nullptr; }));
    EXPECT_EQ(labelText(panel, "activityPeriod"), "2025-01-01  →  2025-03-15");
    EXPECT_EQ(tileValue(panel, "activityRevenue"), "KES 1,234,567");
    EXPECT_EQ(tileValue(panel, "activityCost"), "KES 800");
    EXPECT_EQ(tileValue(panel, "activityNet"), "-KES 0.50");
    QLabel *net = panel->findChild<QWidget *>("activityNet")->findChild<QLabel *>("activityTileValue");
    EXPECT_EQ(net->property("toneColor").value<QColor>(), QColor(0xFFE64A19));

    const char *chips[] = {"Invoices: KES 2,500.50", "Credit Notes: -KES 300", "Vendor Bills: -KES 500", "Expense Claims: KES 0", "Journal (net): KES 0"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(labelText(panel, QStringLiteral("activityChip%1").arg(i)), QString::fromUtf8(chips[i]));
    EXPECT_TRUE(panel->findChild<QLabel *>("activityChip3")->property("isZero").toBool());
    EXPECT_FALSE(panel->findChild<QLabel *>("activityChip1")->property("isZero").toBool());

    // The heading counts every item; only the objects become rows.
    EXPECT_EQ(labelText(panel, "activityRecentHeading"), "RECENT TRANSACTIONS (3)");
    const QList<QFrame *> rows = panel->findChildren<QFrame *>("activityRecentRow");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->findChild<QLabel *>("activityRecentType")->text(), "Invoice");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("activityRecentType")->text(), "payment");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("activityRecentAmount")->text(), "-KES 10");

    QTest::mouseClick(rows[1], Qt::LeftButton);
    pumpEvents(20);
    EXPECT_FALSE(currentLocation().startsWith("/accounting/"));
    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return currentLocation().startsWith("/accounting/invoices/"); }));
    EXPECT_EQ(currentLocation(), "/accounting/invoices/inv%2F1");
}

TEST_F(CostCenterActivityTest, WithoutACurrencyTheTenantsIsUsedNeverAFixedOne)
{
    Json answer = activityAnswer({{"net", 0}, {"recent", Json::array()}});
    answer["data"].erase("currency");
    gw.on("GET", "/api/v1/accounting/cost-centers/cc1/activity", FakeReply::json(200, answer));
    CostCenterActivityPanel *panel = open();
    ASSERT_TRUE(waitUntil([&] { return panel->findChild<QWidget *>("activityBody") != nullptr; }));
    EXPECT_EQ(tileValue(panel, "activityNet"), "UGX 0");
    QLabel *net = panel->findChild<QWidget *>("activityNet")->findChild<QLabel *>("activityTileValue");
    EXPECT_EQ(net->property("toneColor").value<QColor>(), QColor(0xFF00897B));
    EXPECT_EQ(labelText(panel, "activityRecentHeading"), "RECENT TRANSACTIONS (0)");
    EXPECT_TRUE(panel->findChild<QLabel *>("activityNoRecent"));
}

TEST_F(CostCenterActivityTest, FailuresShowTheErrorRowWithRetry)
{
    const struct {
        const char *name;
        FakeReply reply;
        const char *expected; // empty: any text
    } cases[] = {
        {"server message", FakeReply::json(404, {{"message", "Cost center not found"}}), "Cost center not found"},
        {"no message", FakeReply::json(500, Json::object()), "Unknown error"},
        {"transport failure", FakeReply::dropped(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.on("GET", "/api/v1/accounting/cost-centers/cc1/activity", c.reply);
        CostCenterActivityPanel *panel = open();
        ASSERT_TRUE(waitUntil([&] { return panel->errorText().has_value() && !panel->isLoading(); }));
        if (*c.expected)
            EXPECT_EQ(labelText(panel, "activityError"), QString::fromLatin1(c.expected));
        else
            EXPECT_FALSE(labelText(panel, "activityError").isEmpty());
        auto *retry = child<QPushButton>(panel, "activityRetry");
        ASSERT_TRUE(retry);
        gw.on("GET", "/api/v1/accounting/cost-centers/cc1/activity", FakeReply::json(200, activityAnswer()));
        retry->click();
        ASSERT_TRUE(waitUntil([&] { return panel->activity().has_value() && !panel->isLoading(); }));
        EXPECT_FALSE(panel->errorText());
        delete panel;
    }
}

TEST_F(CostCenterActivityTest, ABodyThatIsNotAnObjectShowsNoData)
{
    gw.on("GET", "/api/v1/accounting/cost-centers/a%2Fb/activity", FakeReply::json(200, {{"data", Json::array()}}));
    CostCenterActivityPanel *panel = open(QStringLiteral("a/b"));
    ASSERT_TRUE(waitUntil([&] { return panel->findChild<QLabel *>("activityNoData") != nullptr; }));
    EXPECT_EQ(gw.count("GET", "/api/v1/accounting/cost-centers/a%2Fb/activity"), 1);
}

} // namespace
} // namespace vando::accounting::reporttest
