#include "vando_business/features/erp_accounting/reconciliation_pages.h"

#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/money/money.h"

#include <gtest/gtest.h>

namespace vando::accounting {
namespace {

TEST(ReconBalancedRule, HalfACentEitherWayIsStillAGap)
{
    const struct {
        Json difference;
        bool balanced;
        const char *shown;
    } cases[] = {
        {0.004, true, "0.00"},       {-0.004, true, nullptr},      {0.005, false, "0.01"},     {-0.005, false, "-0.01"},
        {"12.5", false, "12.50"},    {"0.004", true, "0.00"},     {"-0.005", false, "-0.01"}, {nullptr, true, "0"},
        {"n/a", true, "0"},          {0, true, "0"},              {-45350, false, "-45,350"}, {"1,200.50", false, "1,200.50"},
        {1e300, false, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(reconIsBalanced(&c.difference), c.balanced) << c.difference.dump();
        if (c.shown) {
            EXPECT_EQ(reconDifferenceText(&c.difference), QString::fromUtf8(c.shown)) << c.difference.dump();
        }
    }
    // A typed difference is judged the same way, whatever the currency's decimals.
    EXPECT_TRUE(reconIsBalanced(*Money::fromJson(Json(0.004), 4)));
    EXPECT_FALSE(reconIsBalanced(*Money::fromJson(Json(-0.005), 4)));
    EXPECT_TRUE(reconIsBalanced(Money(0)));
    EXPECT_FALSE(reconIsBalanced(*Money::fromJson(Json(1), 0)));
}

TEST(ReconStatusChip, OnlyCompletedAndCancelledHaveTheirOwnLook)
{
    const struct {
        std::optional<QString> status;
        const char *label;
        QRgb tone;
    } cases[] = {
        {QStringLiteral("completed"), "Completed", 0xFF2E7D32}, {QStringLiteral("cancelled"), "Cancelled", 0xFF616161},
        {QStringLiteral("in_progress"), "In Progress", 0xFF1565C0}, {QStringLiteral(""), "In Progress", 0xFF1565C0},
        {std::nullopt, "In Progress", 0xFF1565C0}, {QStringLiteral("Completed"), "In Progress", 0xFF1565C0},
        {QStringLiteral("archived"), "In Progress", 0xFF1565C0},
    };
    for (const auto &c : cases) {
        const ReconStatusLook look = reconStatusLook(c.status);
        EXPECT_EQ(look.label, QString::fromUtf8(c.label)) << c.status.value_or("<none>").toStdString();
        EXPECT_EQ(look.tone.rgba(), c.tone);
        EXPECT_EQ(reconStatusCell(c.status ? Json(c.status->toStdString()) : Json(nullptr)).text, QString::fromUtf8(c.label));
    }
}

TEST(ReconListAndStart, ConfiguredAsTheRecordPagesOfTheResource)
{
    const ErpListConfig list = BankReconciliationsListPage::config();
    EXPECT_EQ(list.resource, "bank-reconciliations");
    QStringList keys;
    for (const ErpColumn &column : list.columns)
        keys << column.key;
    EXPECT_EQ(keys, QStringList({"reconciliation_date", "statement_balance", "book_balance", "difference", "status"}));
    EXPECT_FALSE(list.showEdit);
    EXPECT_FALSE(list.showDelete);
    EXPECT_EQ(list.recordRoute, "/accounting/bank-reconciliations");
    const ErpCell gap = list.columns[3].cellBuilder(Json(-0.005), Json::object());
    EXPECT_EQ(gap.text, "-0.01");
    EXPECT_EQ(gap.foreground, QColor(0xFFE65100));
    EXPECT_EQ(list.columns[3].cellBuilder(Json(0.004), Json::object()).foreground, QColor(0xFF2E7D32));

    const ErpFormConfig start = BankReconciliationAddPage::config();
    ASSERT_EQ(start.fields.size(), 5);
    EXPECT_EQ(start.fields[0].key, "bank_account_id");
    EXPECT_TRUE(start.fields[0].required);
    EXPECT_EQ(start.fields[0].autofillMap, (QList<std::pair<QString, QString>>{{"book_balance", "{current_balance}"}}));
    EXPECT_TRUE(start.fields[2].required);
    EXPECT_FALSE(start.fields[3].required);
    EXPECT_TRUE(start.validator);
}

} // namespace
} // namespace vando::accounting
