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

} // namespace
} // namespace vando::accounting
