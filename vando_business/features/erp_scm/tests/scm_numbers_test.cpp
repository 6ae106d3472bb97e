#include "vando_business/features/erp_scm/scm_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vando::scm {
namespace {

TEST(NumberFormatHelper, MoneyWritesTwoDecimalsAndGroupsThousands)
{
    const struct {
        double amount;
        const char *text;
    } cases[] = {
        {0, "0.00"},
        {0.1, "0.10"},
        {100, "100.00"},
        {1000, "1,000.00"},
        {123456, "123,456.00"},
        {1234567.891, "1,234,567.89"},
        {999.999, "1,000.00"},
        // The double nearest 1.005 lies below it: the exact value rounds down.
        {1.005, "1.00"},
        {-12.5, "-12.50"},
        {-1234.5, "-1,234.50"},
        // The sign comes from the amount, the digits from the rounded magnitude.
        {-0.004, "-0.00"},
        {-0.001, "-0.00"},
        {-0.0, "0.00"},
        {1e21, "1,000,000,000,000,000,000,000.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberFormatHelper::money(c.amount), QString::fromUtf8(c.text)) << c.amount;
}

TEST(NumberFormatHelper, MoneyOfANonFiniteAmountIsADash)
{
    EXPECT_EQ(NumberFormatHelper::money(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("—"));
    EXPECT_EQ(NumberFormatHelper::money(std::numeric_limits<double>::infinity()), QStringLiteral("—"));
}

TEST(ScmToDouble, ReadsNumbersAndTextAndGivesZeroForTheRest)
{
    const struct {
        Json value;
        double expected;
    } cases[] = {
        {Json(), 0},
        {Json(7), 7.0},
        {Json(-3), -3.0},
        {Json(2.25), 2.25},
        {Json("12.50"), 12.5},
        {Json("  4.5 "), 4.5},
        {Json("1e3"), 1000},
        {Json(""), 0},
        {Json("abc"), 0},
        {Json("1,200"), 0},
        {Json::array({1, 2}), 0},
        {Json::object({{"a", 1}}), 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(toDouble(c.value), c.expected) << c.value.dump();
}

TEST(ScmGroupedAmount, DropsThousandsCommasAndRefusesWhatIsNotANumber)
{
    const struct {
        const char *text;
        std::optional<double> expected;
    } cases[] = {
        {"1,200", 1200},
        {"1,234,567.5", 1234567.5},
        {" 12.50 ", 12.5},
        {"0", 0},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"12.5.1", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readGroupedAmount(QString::fromUtf8(c.text)), c.expected) << c.text;
}

} // namespace
} // namespace vando::scm
