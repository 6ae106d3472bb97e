#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/thousands_separator_input_formatter.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace vando;

TEST(FormatThousands, DoublesGroupAndRoundToTwoDecimalsOnlyWithAFraction)
{
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {1234567, "1,234,567"},   {1234.5, "1,234.50"},       {-1234.567, "-1,234.57"},
        {999.999, "1,000.00"},    {1000000.0, "1,000,000"},   {0, "0"},
        {-0.001, "-0.00"},        {10.0, "10"},               {10.1, "10.10"},
        {100, "100"},             {1000, "1,000"},            {-1000, "-1,000"},
        {0.5, "0.50"},            {123456789.125, "123,456,789.13"},
        {-0.0, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatThousands(c.value), QString::fromLatin1(c.expected)) << c.value;
}

TEST(FormatThousands, IntegersNeverShowDecimalsAndKeepEveryDigit)
{
    EXPECT_EQ(formatThousands(1234567), QStringLiteral("1,234,567"));
    EXPECT_EQ(formatThousands(0), QStringLiteral("0"));
    EXPECT_EQ(formatThousands(-999), QStringLiteral("-999"));
    EXPECT_EQ(formatThousands(std::int64_t(9007199254740993)),
              QStringLiteral("9,007,199,254,740,993"));
    EXPECT_EQ(formatThousands(std::numeric_limits<std::int64_t>::min()),
              QStringLiteral("-9,223,372,036,854,775,808"));
    EXPECT_EQ(formatThousands(std::numeric_limits<std::uint64_t>::max()),
              QStringLiteral("18,446,744,073,709,551,615"));
}

TEST(FormatMoneyValue, ValuesOfAnyType)
{
    EXPECT_EQ(formatMoneyValue(QVariant()), QString());
    EXPECT_EQ(formatMoneyValue(QVariant::fromValue(nullptr)), QString());
    EXPECT_EQ(formatMoneyValue(QVariant(12500)), QStringLiteral("12,500"));
    EXPECT_EQ(formatMoneyValue(QVariant(1234.5)), QStringLiteral("1,234.50"));

    const struct {
        const char *text;
        const char *expected;
    } texts[] = {
        {"12,500", "12,500"},   {"12500.5", "12,500.50"}, {"n/a", "n/a"},
        {"", ""},               {"1,2,3,4", "1,234"},     {"-7000", "-7,000"},
        {"1e3", "1,000"},       {"12,5x", "12,5x"},       {" 2500 ", "2,500"},
        {"12.", "12"},          {".5", "0.50"},
    };
    for (const auto &c : texts) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(formatMoneyValue(text), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(formatMoneyValue(QVariant(text)), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(FormatMoneyValue, JsonValuesKeepIntegerAndDecimalApart)
{
    using Json = nlohmann::ordered_json;
    EXPECT_EQ(formatMoneyValue(Json()), QString());
    EXPECT_EQ(formatMoneyValue(Json::parse("3.0")), QStringLiteral("3"));
    EXPECT_EQ(formatMoneyValue(Json::parse("1234567")), QStringLiteral("1,234,567"));
    EXPECT_EQ(formatMoneyValue(Json::parse("1234.567")), QStringLiteral("1,234.57"));
    EXPECT_EQ(formatMoneyValue(Json("12,500")), QStringLiteral("12,500"));
    EXPECT_EQ(formatMoneyValue(Json("n/a")), QStringLiteral("n/a"));
    EXPECT_EQ(formatMoneyValue(Json(true)), QStringLiteral("true"));
}

TEST(IsMoneyKey, ListedWordsStandWholeBetweenUnderscoresOrEnds)
{
    const struct {
        const char *key;
        bool money;
    } cases[] = {
        {"net_salary", true},   {"TOTAL", true},          {"unit_price", true},
        {"due_date", true},     {"credit_limit", true},   {"max_payout", true},
        {"Tax_Amount", true},   {"cap", true},            {"loans", true},
        {"network", false},     {"rated_by", false},      {"capacity", false},
        {"payment_method", false}, {"name", false},       {"", false},
        {"max_amounts", false}, {"totally", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isMoneyKey(QString::fromLatin1(c.key)), c.money) << c.key;
}

TEST(ThousandsSeparatorInputFormatter, TypedTextBecomesGroupedWithTheCaretAtTheEnd)
{
    const struct {
        const char *typed;
        const char *expected;
    } cases[] = {
        {"1234567", "1,234,567"}, {"001234.5", "1,234.5"}, {"12.34.56", "12.3456"},
        {".5", "0.5"},            {"12.", "12."},           {"-0012", "-12"},
        {"1,2a3", "123"},         {"-", "-"},               {"abc", ""},
        {"-.", "-0."},            {"0", "0"},               {"007", "7"},
        {"KES 1,250,000.00", "1,250,000.00"},               {"12-34", "1,234"},
        {"1234.567891", "1,234.567891"},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const auto result = ThousandsSeparatorInputFormatter::formatEditUpdate(
            {}, {typed, int(typed.size()), int(typed.size())});
        EXPECT_EQ(result.text, QString::fromUtf8(c.expected)) << c.typed;
        EXPECT_EQ(result.selectionBase, result.text.size()) << c.typed;
        EXPECT_EQ(result.selectionExtent, result.text.size()) << c.typed;
    }
    const auto empty = ThousandsSeparatorInputFormatter::formatEditUpdate({}, {QString(), 0, 0});
    EXPECT_TRUE(empty.text.isEmpty());
}

TEST(ThousandsSeparatorInputFormatter, GroupsALineEditAsTheUserTypesAndPastes)
{
    QLineEdit field;
    field.setObjectName(QStringLiteral("amount"));
    ThousandsSeparatorInputFormatter::attach(&field);
    field.show();
    QTest::keyClicks(&field, QStringLiteral("1234567.5"));
    EXPECT_EQ(field.text(), QStringLiteral("1,234,567.5"));
    EXPECT_EQ(field.cursorPosition(), field.text().size());

    // Typing in the middle keeps the caret after the digit just typed.
    field.setText(QStringLiteral("1,234"));
    field.setCursorPosition(1); // after "1"
    QTest::keyClicks(&field, QStringLiteral("9"));
    EXPECT_EQ(field.text(), QStringLiteral("19,234"));
    EXPECT_EQ(field.cursorPosition(), 2);

    field.clear();
    field.insert(QStringLiteral("KES 1,250,000.00"));
    EXPECT_EQ(field.text(), QStringLiteral("1,250,000.00"));

    field.clear();
    QTest::keyClicks(&field, QStringLiteral("-."));
    EXPECT_EQ(field.text(), QStringLiteral("-0."));
}

TEST(GroupThousands, GroupsEveryRunOfDigitsInOneLinearPass)
{
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"", ""},           {"1", "1"},          {"123", "123"},           {"1234", "1,234"},
        {"123456", "123,456"}, {"1234567", "1,234,567"}, {"abc1234", "abc1,234"},
        {"12a3456", "12a3,456"}, {"1234.5678", "1,234.5,678"}, {"-1000000", "-1,000,000"},
        // Only 0 to 9 are digits here, as for the expression's \d.
        {"\u0661\u0662\u0663\u0664", "\u0661\u0662\u0663\u0664"}, {"\u0661" "1234", "\u0661" "1,234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(groupThousands(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;

    // Far past the point where the expression stopped grouping without a word.
    for (const int length : {32767, 80001, 200000}) {
        const QString digits(length, u'7');
        const QString grouped = groupThousands(digits);
        EXPECT_EQ(grouped.count(u','), (length - 1) / 3) << length;
        EXPECT_EQ(grouped.size(), length + (length - 1) / 3) << length;
        EXPECT_TRUE(grouped.endsWith(u",777")) << length;
    }
}

TEST(ThousandsSeparatorInputFormatter, AKeystrokeInAFullFieldStaysFast)
{
    // The field takes up to 32,767 characters; each keystroke regroups all of them.
    const QString typed = QStringLiteral("9").repeated(32767);
    QElapsedTimer timer;
    timer.start();
    const auto result =
        ThousandsSeparatorInputFormatter::formatEditUpdate({}, {typed, int(typed.size()), int(typed.size())});
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(result.text.count(u','), 32766 / 3);
    // Quadratic grouping took over a second here; a linear pass takes a few milliseconds, and the
    // bound leaves room for sanitizer builds and a loaded machine.
    EXPECT_LT(elapsed, 250);
}
