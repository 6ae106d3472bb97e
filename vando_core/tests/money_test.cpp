#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vando {
namespace moneytest {

const char *problemName(MoneyProblem problem)
{
    switch (problem) {
    case MoneyProblem::none: return "none";
    case MoneyProblem::empty: return "empty";
    case MoneyProblem::unreadable: return "unreadable";
    case MoneyProblem::tooManyDecimals: return "tooManyDecimals";
    case MoneyProblem::tooLarge: return "tooLarge";
    }
    return "?";
}

TEST(Money, CurrencyDecimalsFollowTheCurrency)
{
    const std::pair<const char *, int> cases[] = {{"KES", 2}, {"usd", 2}, {" UGX ", 0}, {"RWF", 0}, {"JPY", 0},
                                                  {"KWD", 3}, {"BHD", 3}, {"CLF", 4}, {"", 2},     {"XYZ", 2}};
    for (const auto &[code, decimals] : cases)
        EXPECT_EQ(currencyDecimals(QString::fromUtf8(code)), decimals) << code;
}

TEST(Money, TypedTextIsReadOrRefusedNeverTakenForZero)
{
    const struct {
        const char *text;
        int decimals;
        std::optional<qint64> minor;
        MoneyProblem problem;
    } cases[] = {
        {"0.10", 2, 10, MoneyProblem::none},
        {"1,250.50", 2, 125050, MoneyProblem::none},
        {"  12 ", 2, 1200, MoneyProblem::none},
        {"1 250.5", 2, 125050, MoneyProblem::none},
        {"1\u00A0250", 2, 125000, MoneyProblem::none},
        {"12,345,678", 2, 1234567800, MoneyProblem::none},
        {"-3", 2, -300, MoneyProblem::none},
        {"\u22123", 2, -300, MoneyProblem::none},
        {"+3", 2, 300, MoneyProblem::none},
        {".5", 2, 50, MoneyProblem::none},
        {"5.", 2, 500, MoneyProblem::none},
        {"1.230", 2, 123, MoneyProblem::none}, // a trailing zero holds nothing the currency lacks
        {"-0.00", 2, 0, MoneyProblem::none},
        {"9,999,999,999,999.99", 2, Money::kMaxMinorUnits, MoneyProblem::none},
        // A French "12,50" must not become 1250.
        {"12,50", 2, std::nullopt, MoneyProblem::unreadable},
        {"1,2345", 2, std::nullopt, MoneyProblem::unreadable},
        {",123", 2, std::nullopt, MoneyProblem::unreadable},
        {"1,234 567", 2, std::nullopt, MoneyProblem::unreadable},
        {"1,234.5,6", 2, std::nullopt, MoneyProblem::unreadable},
        {"abc", 2, std::nullopt, MoneyProblem::unreadable},
        {"12abc", 2, std::nullopt, MoneyProblem::unreadable},
        {"1.2.3", 2, std::nullopt, MoneyProblem::unreadable},
        {"1e3", 2, std::nullopt, MoneyProblem::unreadable},
        {"-", 2, std::nullopt, MoneyProblem::unreadable},
        {".", 2, std::nullopt, MoneyProblem::unreadable},
        {"- 5", 2, std::nullopt, MoneyProblem::unreadable},
        {"", 2, std::nullopt, MoneyProblem::empty},
        {"   ", 2, std::nullopt, MoneyProblem::empty},
        {"1.234", 2, std::nullopt, MoneyProblem::tooManyDecimals},
        {"10,000,000,000,000", 2, std::nullopt, MoneyProblem::tooLarge},
        {"99999999999999999999999", 2, std::nullopt, MoneyProblem::tooLarge},
        // Currencies without a minor unit, and in thousandths.
        {"1,500", 0, 1500, MoneyProblem::none},
        {"1500.0", 0, 1500, MoneyProblem::none},
        {"1500.5", 0, std::nullopt, MoneyProblem::tooManyDecimals},
        {"1.005", 3, 1005, MoneyProblem::none},
        {"1.0005", 3, std::nullopt, MoneyProblem::tooManyDecimals},
    };
    for (const auto &c : cases) {
        MoneyProblem problem = MoneyProblem::none;
        const std::optional<Money> money = Money::parse(QString::fromUtf8(c.text), c.decimals, &problem);
        EXPECT_EQ(money ? std::optional<qint64>(money->minorUnits()) : std::nullopt, c.minor) << c.text;
        EXPECT_STREQ(problemName(problem), problemName(c.problem)) << c.text;
        if (money) {
            EXPECT_EQ(money->decimals(), c.decimals) << c.text;
        }
    }
}

TEST(Money, ServerValuesRoundToTheCurrencysDecimals)
{
    const struct {
        Json value;
        int decimals;
        std::optional<qint64> minor;
    } cases[] = {
        {0.30000000000000004, 2, 30},
        {0.1 + 0.2, 2, 30},
        {1250, 2, 125000},
        {-7, 2, -700},
        {2450.5, 2, 245050},
        {"1,250.50", 2, 125050},
        {" 99.9 ", 2, 9990},
        {"12.345", 2, 1235}, // halves away from zero
        {-12.345, 2, -1235},
        {1.005, 2, 101},     // as written, not as the nearest double (1.00499...)
        {-0.001, 2, 0},
        {"1.5e3", 2, 150000},
        {1500.6, 0, 1501},
        {"2.0004", 3, 2000},
        {1e16, 2, std::nullopt},
        {1e300, 2, std::nullopt},
        {std::numeric_limits<std::uint64_t>::max(), 2, std::nullopt},
        {std::numeric_limits<qint64>::min(), 2, std::nullopt},
        {std::nan(""), 2, std::nullopt},
        {nullptr, 2, std::nullopt},
        {true, 2, std::nullopt},
        {"abc", 2, std::nullopt},
        {"12,50", 2, std::nullopt},
        {Json::object(), 2, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<Money> money = Money::fromJson(c.value, c.decimals);
        EXPECT_EQ(money ? std::optional<qint64>(money->minorUnits()) : std::nullopt, c.minor) << c.value.dump();
    }
    EXPECT_EQ(Money::fromJson(static_cast<const Json *>(nullptr)), std::nullopt);
}

TEST(Money, SumsAndProductsStayInMinorUnits)
{
    const Money dime = *Money::parse(QStringLiteral("0.10"));
    EXPECT_EQ(json::dump((dime + dime + dime).toJson()), "0.3");
    EXPECT_EQ(json::dump(dime.times(*Decimal::parse(QStringLiteral("3")))->toJson()), "0.3");
    const Money total = *Money::fromJson(Json(0.3));
    EXPECT_EQ(total - dime - dime - dime, Money());
    EXPECT_EQ((total - dime - dime - dime).grouped(), "0");

    const struct {
        const char *amount, *factor;
        int decimals;
        std::optional<qint64> minor;
    } products[] = {
        {"100.00", "1.005", 2, 10050},
        {"2450.50", "2.5", 2, 612625},
        {"0.01", "0.5", 2, 1},   // half a cent rounds away from zero
        {"-0.01", "0.5", 2, -1},
        {"19.99", "-1.5", 2, -2999}, // -29.985
        {"1500", "3", 0, 4500},
        {"1.005", "2", 3, 2010},
        {"9,999,999,999,999.99", "2", 2, std::nullopt},
    };
    for (const auto &p : products) {
        const Money amount = *Money::parse(QString::fromUtf8(p.amount), p.decimals);
        const std::optional<Money> product = amount.times(*Decimal::parse(QString::fromUtf8(p.factor)));
        EXPECT_EQ(product ? std::optional<qint64>(product->minorUnits()) : std::nullopt, p.minor) << p.amount << " x " << p.factor;
    }

    // Different decimals meet at the larger; the 64-bit limits hold instead of wrapping.
    EXPECT_EQ(Money::fromMinor(150, 2), Money::fromMinor(1500, 3));
    EXPECT_LT(Money::fromMinor(149, 2), Money::fromMinor(1495, 3));
    EXPECT_EQ((Money::fromMinor(150, 2) + Money::fromMinor(1, 3)).minorUnits(), 1501);
    EXPECT_EQ(Money::fromMinor(1255, 3).withDecimals(2).minorUnits(), 126);
    EXPECT_EQ(Money::fromMinor(-1255, 3).withDecimals(2).minorUnits(), -126);
    const qint64 top = std::numeric_limits<qint64>::max();
    EXPECT_EQ((Money::fromMinor(top) + Money::fromMinor(1)).minorUnits(), top);
    EXPECT_EQ((-Money::fromMinor(std::numeric_limits<qint64>::min())).minorUnits(), top);
}

TEST(Money, WrittenWithTheCurrencysDecimalsAndNeverAsNegativeZero)
{
    const struct {
        qint64 minor;
        int decimals;
        const char *json, *plain, *grouped, *always;
    } cases[] = {
        {30, 2, "0.3", "0.30", "0.30", "0.30"},
        {125050, 2, "1250.5", "1250.50", "1,250.50", "1,250.50"},
        {125000, 2, "1250", "1250.00", "1,250", "1,250.00"},
        {0, 2, "0", "0.00", "0", "0.00"},
        {-5, 2, "-0.05", "-0.05", "-0.05", "-0.05"},
        {-100000000, 2, "-1000000", "-1000000.00", "-1,000,000", "-1,000,000.00"},
        {Money::kMaxMinorUnits, 2, "9999999999999.99", "9999999999999.99", "9,999,999,999,999.99", "9,999,999,999,999.99"},
        {1500, 0, "1500", "1500", "1,500", "1,500"},
        {1234567, 3, "1234.567", "1234.567", "1,234.567", "1,234.567"},
        {1, 4, "0.0001", "0.0001", "0.0001", "0.0001"},
    };
    for (const auto &c : cases) {
        const Money money = Money::fromMinor(c.minor, c.decimals);
        EXPECT_EQ(json::dump(money.toJson()), c.json) << c.minor;
        EXPECT_EQ(money.toPlainText(), c.plain) << c.minor;
        EXPECT_EQ(money.grouped(), c.grouped) << c.minor;
        EXPECT_EQ(money.grouped(Money::Decimals::always), c.always) << c.minor;
        // What is written reads back as the same amount.
        const QByteArray written = json::dump(money.toJson());
        EXPECT_EQ(Money::fromJson(*json::parse(QByteArrayView(written)), c.decimals), money) << c.minor;
    }
    EXPECT_EQ(Money::fromMinor(-125050).groupedMagnitude(), "1,250.50");
    // A settled balance read from binary arithmetic on the server shows as zero.
    EXPECT_EQ(Money::fromJson(Json(0.3 - 0.1 - 0.2))->grouped(), "0");
}

TEST(Decimal, QuantitiesAreReadExactly)
{
    const struct {
        const char *text;
        std::optional<qint64> units;
        int scale;
        const char *json;
    } cases[] = {
        {"2.5", 25, 1, "2.5"},  {"2.50", 25, 1, "2.5"}, {"1,000", 1000, 0, "1000"}, {"-1.5", -15, 1, "-1.5"},
        {"3", 3, 0, "3"},       {"0.000001", 1, 6, "1e-06"},
        {"0.1234567", std::nullopt, 0, nullptr}, {"abc", std::nullopt, 0, nullptr}, {"", std::nullopt, 0, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<Decimal> value = Decimal::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(value.has_value(), c.units.has_value()) << c.text;
        if (!value)
            continue;
        EXPECT_EQ(value->units, *c.units) << c.text;
        EXPECT_EQ(value->scale, c.scale) << c.text;
        EXPECT_EQ(json::dump(value->toJson()), c.json) << c.text;
    }
}

} // namespace moneytest
} // namespace vando
