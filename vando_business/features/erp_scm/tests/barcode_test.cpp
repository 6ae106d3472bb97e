#include "vando_business/features/erp_scm/barcode.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace vando::scm {
namespace {

TEST(Barcode, Ean13CheckDigitsOfPublishedNumbers)
{
    const struct {
        const char *digits;
        std::optional<int> check;
    } cases[] = {
        {"400638133393", 1}, // 4006381333931
        {"978030640615", 7}, // ISBN 978-0-306-40615-7
        {"590123412345", 7}, // 5901234123457
        {"000000000000", 0},
        {"616110123456", 6},
        {"40063813339", std::nullopt},
        {"4006381333931", std::nullopt},
        {"40063813339x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(ean13CheckDigit(QString::fromLatin1(c.digits)), c.check);
    }
}

TEST(Barcode, GeneratedNumbersAreThirteenDigitsWithTheirCheckDigit)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString number = generateEan13();
        ASSERT_EQ(number.size(), 13) << number.toStdString();
        const std::optional<int> check = ean13CheckDigit(number.left(12));
        ASSERT_TRUE(check.has_value()) << number.toStdString();
        EXPECT_EQ(number.at(12), QChar(u'0' + *check));
        seen.insert(number);
    }
    EXPECT_GT(seen.size(), 190);
}

TEST(Barcode, Code128SymbolsCarryStartBAndTheWeightedCheck)
{
    const struct {
        const char *text;
        QList<int> symbols;
    } cases[] = {
        // Start B, the characters (code point - 32), then (104 + Σ position × value) mod 103.
        {"A", {104, 33, 34}},
        {"PJJ123C", {104, 48, 42, 42, 17, 18, 19, 35, 55}},
        {"Wikipedia", {104, 55, 73, 75, 73, 80, 69, 68, 73, 65, 88}},
        {"0", {104, 16, 17}},
        {"", {}},
        {"caf\xc3\xa9", {}}, // é is outside character set B
        {"a\tb", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(code128Symbols(QString::fromUtf8(c.text)), c.symbols);
    }
}

TEST(Barcode, Code128ModulesMatchTheStandardPatterns)
{
    // Every symbol is eleven modules wide, the stop thirteen.
    for (int value = 0; value <= 106; ++value) {
        int modules = 0;
        for (const QChar w : code128Widths(value))
            modules += w.unicode() - '0';
        EXPECT_EQ(modules, value == 106 ? 13 : 11) << value;
    }
    EXPECT_TRUE(code128Widths(107).isEmpty());
    // Start B, "A", the check symbol ("B"'s pattern) and the stop, as printed in the standard.
    EXPECT_EQ(code128Modules(QStringLiteral("A")),
              QStringLiteral("11010010000") + QStringLiteral("10100011000") + QStringLiteral("10001011000") +
                  QStringLiteral("1100011101011"));
    EXPECT_TRUE(code128Modules(QString()).isEmpty());
}

TEST(Barcode, PdfLabelIsWrittenOnlyForAWritableText)
{
    const QString path = QDir::temp().filePath(QStringLiteral("scm-barcode-test.pdf"));
    QFile::remove(path);
    ASSERT_TRUE(writeBarcodePdf(path, QStringLiteral("4006381333931")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();
    QFile::remove(path);
    EXPECT_FALSE(writeBarcodePdf(path, QString()));
}

} // namespace
} // namespace vando::scm
