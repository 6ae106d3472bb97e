#include "vando_core/src/tabular/import_table.h"

#include "vando_core/src/export/xlsx_writer.h"

#include <gtest/gtest.h>

namespace vando {
namespace {

using Rows = QList<QStringList>;

TEST(ImportTable, DelimiterDetectionSepLineAndEmptyRows)
{
    const ImportTableOptions loose{.detectDelimiter = true, .dropEmptyRows = true};
    struct Case {
        const char *name;
        QByteArray bytes;
        Rows rows;
    };
    const QList<Case> cases{
        {"comma", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"semicolon keeps a decimal comma in its field", "a;b\n1,5;2\n3;4,25", {{"a", "b"}, {"1,5", "2"}, {"3", "4,25"}}},
        {"tab", "a\tb\n1\t2", {{"a", "b"}, {"1", "2"}}},
        {"vertical bar", "a|b|c\n1|2|3", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"a delimiter inside quotes does not count", "\"x;y;z\",b\n\"p;q\",2", {{"x;y;z", "b"}, {"p;q", "2"}}},
        {"the steadier candidate wins", "a;b;c\n1;2,5;3\n4;5;6", {{"a", "b", "c"}, {"1", "2,5", "3"}, {"4", "5", "6"}}},
        {"none found reads one column", "alpha\nbeta", {{"alpha"}, {"beta"}}},
        {"sep line names the delimiter and is no row", "sep=;\r\na;b\n1;2", {{"a", "b"}, {"1", "2"}}},
        {"sep line after a byte-order mark", "\xEF\xBB\xBFsep=|\na|b", {{"a", "b"}}},
        {"byte-order mark dropped", "\xEF\xBB\xBF" "a,b", {{"a", "b"}}},
        {"blank lines and delimiter-only lines dropped", "a,b\n\n,\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"a line of blanks stays", "a,b\n , \n1,2", {{"a", "b"}, {" ", " "}, {"1", "2"}}},
        {"CR line ends", "a,b\r1,2", {{"a", "b"}, {"1", "2"}}},
        {"quoted line end and doubled quote", "a,b\n\"x\ny\",\"say \"\"hi\"\"\"", {{"a", "b"}, {"x\ny", "say \"hi\""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto rows = readImportTable(c.bytes, QStringLiteral("f.csv"), loose, &error);
        ASSERT_TRUE(rows) << error.toStdString();
        EXPECT_EQ(*rows, c.rows);
    }
}

TEST(ImportTable, DefaultsReadAsBeforeAndFormatCanFollowTheName)
{
    // The record imports keep the comma and keep blank lines as rows of no fields.
    const auto plain = readImportTable("a;b\n\n1;2", QStringLiteral("f.csv"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, (Rows{{"a;b"}, {}, {"1;2"}}));

    XlsxWriter writer;
    writer.addSheet(QStringLiteral("Sheet"), {QStringLiteral("x")});
    const QByteArray workbook = writer.finish();
    // Sniffed as a workbook by default; a name saying CSV reads it as text when asked to.
    EXPECT_TRUE(readImportTable(workbook, QStringLiteral("f.csv")));
    QString error;
    EXPECT_FALSE(readImportTable(workbook, QStringLiteral("f.csv"), ImportTableOptions{.formatByName = true}, &error));
    EXPECT_EQ(error, QStringLiteral("The CSV file is not UTF-8 text"));

    error.clear();
    EXPECT_FALSE(readImportTable(QByteArray("a,b\n\xC3\x28", 6), QStringLiteral("f.csv"), ImportTableOptions{.detectDelimiter = true}, &error));
    EXPECT_EQ(error, QStringLiteral("The CSV file is not UTF-8 text"));
}

} // namespace
} // namespace vando
