#include "vando_business/shared/erp/erp_form_expression.h"

#include <QElapsedTimer>
#include <QHash>
#include <gtest/gtest.h>

namespace vando {
namespace {

std::optional<QString> evaluate(const QString &expression)
{
    const std::optional<FormNumber> value = parseFormExpression(expression);
    return value ? formatComputed(*value) : std::nullopt;
}

TEST(FormExpression, EvaluatesByItsOwnRules)
{
    struct Case {
        const char *expression;
        std::optional<QString> shown; // nothing: the computed field is cleared
    };
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"-(2 + 3) * 2", "-10"},
        {"+4", "4"},
        {"7 / 2", "3.5"},
        {"1 / 3", "0.3333"},
        {"2 / 3", "0.6667"},
        {"6 / 3", "2"},
        {"10 - 2 - 3", "5"},
        {"2 * 3 / 4", "1.5"},
        {"--3", "3"},
        {"1.00001", "1"},
        {"-0.00001", "-0"},
        {".5 + 5.", "5.5"},
        {"\t( 1 )\n", "1"},
        // A zero divisor ends its product with 0; a sum goes on, a product does not.
        {"10 / 0", "0"},
        {"10 / 0 + 1", "1"},
        {"10 / 0 * 2", std::nullopt},
        {"(10 / 0 * 2)", std::nullopt},
        {"10 / (5 - 5)", "0"},
        {"10 / 0.0", "0"},
        // Malformed input.
        {"2 3", std::nullopt},
        {"2 +", std::nullopt},
        {"((1)", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"1 + (2", std::nullopt},
        {")", std::nullopt},
        // Integers stay exact until they would overflow; then they turn decimal.
        {"9007199254740993 + 0", "9007199254740993"},
        {"9223372036854775807 + 1", "9223372036854775808"},
        {"99999999999999999999", std::nullopt},
        // A minus sign before a literal is part of it: the smallest integer reads as one.
        {"-9223372036854775808", "-9223372036854775808"},
        {"- 9223372036854775808 + 1", "-9223372036854775807"},
        {"2 * -9223372036854775808", "-18446744073709551616"},
        {"-9223372036854775809", std::nullopt},
        {"-(9223372036854775808)", std::nullopt},
        {"-.5 - -1.5", "1"},
        {"-", std::nullopt},
        {"-٣", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.expression)), c.shown) << c.expression;
}

TEST(FormExpression, IsTotalOnHostileInput)
{
    const QStringList inputs = {
        QString(100000, QLatin1Char('(')) + QStringLiteral("1") + QString(100000, QLatin1Char(')')),
        QString(100000, QLatin1Char('-')) + QStringLiteral("1"),
        QStringLiteral("1") + QStringLiteral("+1").repeated(200000),
        QStringLiteral("(1*").repeated(50000),
        QString(300000, QLatin1Char(' ')),
        QStringLiteral("9").repeated(5000),
    };
    QElapsedTimer clock;
    clock.start();
    for (const QString &input : inputs)
        (void)parseFormExpression(input);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(parseFormExpression(inputs.at(0)).has_value()) << "nesting beyond the bound is refused";
    EXPECT_EQ(formatComputed(*parseFormExpression(inputs.at(2))), QStringLiteral("200001"));
    EXPECT_EQ(formatComputed(*parseFormExpression(QString(150, QLatin1Char('(')) + QStringLiteral("2")
                                                  + QString(150, QLatin1Char(')')))),
              QStringLiteral("2"));
}

TEST(FormExpression, ReplacesReferencesBeforeEvaluating)
{
    QHash<QString, QString> texts{{"a", "1,500"}, {"b", "2.25"}, {"max_days_per_year", "24"},
                                  {"neg", "-3"}, {"tiny", "0.0000001"}};
    QHash<QString, QString> columns{{"invoice_id:insurance_portion", "1000"}, {"invoice_id:insurance_paid", "250.5"}};
    QHash<QString, QString> selections{{"accrual_mode", "monthly"}};
    const FormExpressionSources sources{
        [&](const QString &key, const std::optional<QString> &column) -> std::optional<FormNumber> {
            const QString raw = column ? columns.value(key + ':' + *column) : texts.value(key);
            return readFormNumber(QString(raw).remove(','));
        },
        [&](const QString &key, const QString &literal) { return selections.value(key) == literal; },
    };
    struct Case {
        const char *expression;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {"{a} + {b}", "1502.25"},
        {"{a} + {missing}", std::nullopt},
        {"{max_days_per_year} / 12 * {accrual_mode=monthly}", "2"},
        {"{max_days_per_year} / 12 * {accrual_mode=weekly}", "0"},
        {"{invoice_id:insurance_portion} - {invoice_id:insurance_paid}", "749.5"},
        {"{invoice_id:other}", std::nullopt},
        {"2{neg}", "-1"},
        {"{tiny} * 1", std::nullopt},
        {"{a", std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<FormNumber> value = evalComputeExpression(QString::fromUtf8(c.expression), sources);
        EXPECT_EQ(value ? formatComputed(*value) : std::nullopt, c.shown) << c.expression;
    }
    EXPECT_EQ(computeExpressionKeys("{a:x} - {b=y} + {a}"), (QStringList{"a", "b", "a"}));
}

// Any value a form holds reads back through its reference as itself.
TEST(FormExpression, EveryFormValueReadsBackThroughItsReference)
{
    const FormNumber values[] = {
        FormNumber::ofInteger(std::numeric_limits<qint64>::min()),
        FormNumber::ofInteger(std::numeric_limits<qint64>::max()),
        FormNumber::ofInteger(0),
        FormNumber::ofInteger(-1),
        FormNumber::ofDecimal(1e19),
        FormNumber::ofDecimal(-9.5e20),
        FormNumber::ofDecimal(-9223372036854775808.0),
        FormNumber::ofDecimal(2.5),
        FormNumber::ofDecimal(-0.0),
    };
    for (const FormNumber &value : values) {
        const FormExpressionSources sources{[&](const QString &, const std::optional<QString> &) { return value; }, {}};
        const FormNumber negated = value.isInteger && value.integer != std::numeric_limits<qint64>::min()
            ? FormNumber::ofInteger(-value.integer)
            : FormNumber::ofDecimal(-value.value());
        const struct {
            const char *expression;
            FormNumber expected;
        } cases[] = {{"{a}", value}, {"({a})", value}, {"-{a}", negated}, {"0 - {a}", negated}};
        for (const auto &c : cases) {
            const std::string shown = formatComputed(value).value_or("?").toStdString();
            const std::optional<FormNumber> read = evalComputeExpression(QString::fromLatin1(c.expression), sources);
            ASSERT_TRUE(read) << c.expression << " with " << shown;
            EXPECT_EQ(formatComputed(*read), formatComputed(c.expected)) << c.expression << " with " << shown;
            if (c.expression[0] != '-' && c.expression[0] != '0') {
                EXPECT_EQ(read->isInteger, value.isInteger) << c.expression << " with " << shown;
            }
        }
    }
}

TEST(FormExpression, ReadsNumbersAndWritesThemPlain)
{
    EXPECT_TRUE(readFormNumber("-12")->isInteger);
    EXPECT_EQ(readFormNumber("2.25")->decimal, 2.25);
    EXPECT_EQ(readFormNumber("1e3")->decimal, 1000);
    for (const char *bad : {"", "12abc", "0x10", "NaN", "Infinity", "1,5", " 1"})
        EXPECT_FALSE(readFormNumber(QString::fromLatin1(bad)).has_value()) << bad;
    EXPECT_EQ(formNumberText(FormNumber::ofDecimal(1500.0)), QStringLiteral("1500"));
    EXPECT_EQ(formNumberText(FormNumber::ofDecimal(0.1)), QStringLiteral("0.1"));
    EXPECT_EQ(formNumberText(FormNumber::ofDecimal(1e21)), std::nullopt);
    EXPECT_EQ(formatComputed(FormNumber::ofDecimal(std::numeric_limits<double>::infinity())), std::nullopt);
}

TEST(FormExpression, OffsetsDatesByWholeDays)
{
    struct Case {
        const char *base;
        double days;
        const char *expected; // "" leaves the field as it was
    };
    const Case cases[] = {
        {"2024-01-30", 2, "2024-02-01"},
        {"2024-01-30", 1.5, "2024-02-01"},
        {"2024-01-30", 0.4, "2024-01-30"},
        {"2024-01-30", 0, ""},
        {"2024-01-30", -3, ""},
        {"2024-03-30 23:30", 1, "2024-03-31"},
        {"2024-03-30T10:00:00Z", 1, "2024-03-31"},
        {"next week", 2, ""},
        {"", 2, ""},
    };
    for (const Case &c : cases) {
        const QDate result = offsetDate(readBaseDate(QString::fromLatin1(c.base)), c.days);
        EXPECT_EQ(result.isValid() ? result.toString("yyyy-MM-dd") : QString(), QString::fromLatin1(c.expected))
            << c.base << " + " << c.days;
    }
}

} // namespace
} // namespace vando
