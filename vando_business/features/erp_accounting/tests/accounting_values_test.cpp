#include "vando_business/features/erp_accounting/accounting_values.h"

#include "vando_business/core/utils/tenant_currency.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"

#include <gtest/gtest.h>

#include <limits>

namespace vando::accounting {
namespace {

struct ToDoubleCase {
    const char *name;
    Json value;
    double expected;
};

TEST(AccountingValues, ToDoubleReadsEveryKindOfValue)
{
    const ToDoubleCase cases[] = {
        {"integer", Json(1200), 1200},
        {"decimal", Json(1200.5), 1200.5},
        {"negative decimal", Json(-0.5), -0.5},
        {"decimal text", Json("300"), 300},
        {"text with blanks", Json(" 42.25 "), 42.25},
        {"negative text", Json("-2500"), -2500},
        {"exponent text", Json("1e3"), 1000},
        {"grouped text does not read", Json("1,200"), 0},
        {"words do not read", Json("abc"), 0},
        {"empty text", Json(""), 0},
        {"null", Json(nullptr), 0},
        {"boolean", Json(true), 0},
        {"object", Json::object(), 0},
        {"list", Json::array({1, 2}), 0},
        {"NaN text is not a number", Json("NaN"), 0},
        {"infinity text is not a number", Json("inf"), 0},
        {"huge integer", Json(std::numeric_limits<std::int64_t>::max()), double(std::numeric_limits<std::int64_t>::max())},
    };
    for (const ToDoubleCase &c : cases)
        EXPECT_DOUBLE_EQ(_toDouble(c.value), c.expected) << c.name;
}

TEST(AccountingValues, ToDoubleByKeyTreatsMissingAsZero)
{
    const Json answer = {{"total", "12.5"}, {"net", nullptr}, {"count", 3}};
    EXPECT_DOUBLE_EQ(_toDouble(answer, "total"), 12.5);
    EXPECT_DOUBLE_EQ(_toDouble(answer, "net"), 0);
    EXPECT_DOUBLE_EQ(_toDouble(answer, "missing"), 0);
    EXPECT_DOUBLE_EQ(_toDouble(answer, "count"), 3);
    EXPECT_DOUBLE_EQ(_toDouble(Json::array({1}), "total"), 0);
    EXPECT_DOUBLE_EQ(_toDouble(static_cast<const Json *>(nullptr)), 0);
}

TEST(AccountingValues, CurrencyComesFromTheAnswerOrTheTenantNeverAFixedCode)
{
    // With no tenant currency known, an answer without a code has none.
    TenantCurrency::resetForTests();
    TenantProfileCache::reset();
    EXPECT_EQ(accountingCurrency(Json::object()), QString());
    EXPECT_EQ(accountingCurrency(Json{{"currency", " ugx "}}), QStringLiteral("UGX"));
    EXPECT_EQ(accountingCurrency(Json{{"currency", "shillings"}}), QString());
    EXPECT_EQ(accountingCurrency(Json{{"currency", 12}}), QString());
}

TEST(AccountingValues, AmountFieldsMustBeAmountsOfTheCurrency)
{
    const struct {
        Json value; // null: no such key
        int decimals;
        const char *problem; // nullptr: none
    } cases[] = {
        {nullptr, 2, nullptr},
        {12.5, 2, nullptr},
        {"1,250.50", 2, nullptr},
        {1.005, 3, nullptr},
        {"abc", 2, "Total \"abc\" is not a number."},
        {true, 2, "Total \"true\" is not a number."},
        {1.005, 2, "Total \"1.005\" has more than 2 decimals."},
        {1e-7, 2, "Total \"1e-07\" has more than 2 decimals."},
        {1500.5, 0, "Total \"1500.5\" must be a whole amount."},
        {1e300, 2, "Total \"1e+300\" is too large."},
    };
    // Only the named fields are amounts: other values of the payload are left alone.
    const QList<AccountingAmountField> fields{{"total", {"Total", "Total", "Jumla"}}};
    for (const auto &c : cases) {
        Json payload{{"name", "not an amount field"}};
        if (!c.value.is_null())
            payload["total"] = c.value;
        const std::optional<QString> problem = accountingAmountsProblem(payload, fields, c.decimals);
        EXPECT_EQ(problem.value_or(QString()), QString::fromUtf8(c.problem ? c.problem : "")) << c.value.dump();
    }
    // Amounts of an answer read in its currency's minor units.
    EXPECT_EQ(accountingAmount(Json{{"total", "0.30000000000000004"}}, "total", 2), Money::fromMinor(30));
    EXPECT_EQ(accountingAmount(Json{{"total", "n/a"}}, "total", 2), std::nullopt);
    EXPECT_TRUE(accountingAmountOrZero(Json::object(), "total", 0).isZero());
    EXPECT_EQ(accountingDecimals(Json{{"currency", "UGX"}}), 0);
}

} // namespace
} // namespace vando::accounting
