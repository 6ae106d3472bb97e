#include "vando_core/src/tabular/xlsx_reader.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QBuffer>
#include <gtest/gtest.h>

namespace vando {
namespace {

// A workbook made part by part, so that each case states exactly the XML a spreadsheet program
// would have written.
QByteArray zipOf(const QList<QPair<QString, QByteArray>> &parts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &[name, content] : parts) {
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
        file.write(content);
        file.close();
    }
    zip.close();
    return bytes;
}

const QByteArray kSheetHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const QByteArray kSheetTail = "</sheetData></worksheet>";

QByteArray workbook(const QByteArray &sheetData, const QByteArray &shared = {})
{
    QList<QPair<QString, QByteArray>> parts{{"xl/worksheets/sheet1.xml", kSheetHead + sheetData + kSheetTail}};
    if (!shared.isEmpty())
        parts.append({"xl/sharedStrings.xml",
                      R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + shared + "</sst>"});
    return zipOf(parts);
}

using Rows = QList<QStringList>;

TEST(XlsxReader, ReadsTheCellsOfTheFirstSheet)
{
    const struct {
        const char *name;
        QByteArray sheet;
        QByteArray shared;
        Rows rows;
    } cases[] = {
        {"shared strings and numbers",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>
            <row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2"><v>42</v></c></row>
            <row r="3"><c r="A3" t="s"><v>2</v></c><c r="B3"><v>3.0</v></c></row>)",
         "<si><t>name</t></si><si><t>qty</t></si><si><t>Amina</t></si>",
         {{"name", "qty"}, {"Amina", "42"}, {"Amina", "3.0"}}},
        {"inline strings, booleans, formulas and errors",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t xml:space="preserve"> padded </t></is></c>
            <c r="B1" t="b"><v>1</v></c><c r="C1" t="b"><v>0</v></c>
            <c r="D1"><f>SUM(1,2)</f><v>3</v></c><c r="E1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>
            <c r="F1" t="e"><v>#N/A</v></c></row>)",
         {}, {{" padded ", "true", "false", "3", "ab", "#N/A"}}},
        {"rich text runs joined, phonetic runs left out",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
         "<si><r><t>Nai</t></r><r><rPr><b/></rPr><t>robi</t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si>",
         {{"Nairobi"}}},
        {"empty cells and skipped columns keep positions",
         R"(<row r="1"><c r="A1"><v>1</v></c><c r="D1"><v>4</v></c></row>
            <row r="2"><c r="B2"/><c r="C2"><v>7</v></c><c r="E2" s="3"/></row>)",
         {}, {{"1", "", "", "4"}, {"", "", "7"}}},
        {"skipped rows are empty, numbering kept",
         R"(<row r="2"><c r="A2"><v>2</v></c></row><row r="5"><c r="A5"><v>5</v></c></row>)",
         {}, {{}, {"2"}, {}, {}, {"5"}}},
        {"columns beyond Z",
         R"(<row r="1"><c r="Z1"><v>z</v></c><c r="AA1"><v>aa</v></c><c r="AB1"><v>ab</v></c></row>)",
         {}, {[] { QStringList r(25); r << "z" << "aa" << "ab"; return r; }()}},
        {"cells and rows without references follow each other",
         R"(<row><c><v>a</v></c><c><v>b</v></c></row><row><c><v>c</v></c></row>)",
         {}, {{"a", "b"}, {"c"}}},
        {"an empty sheet", "", {}, {}},
        {"text that looks like markup stays text",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lt;b&gt;=1+1</t></is></c></row>)", {}, {{"<b>=1+1"}}},
        // What XML cannot carry is written "_xHHHH_"; "_x005F_" escapes a literal "_x".
        {"escaped characters in shared, inline and formula texts",
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>tab_x0009_end</t></is></c>
            <c r="C1" t="str"><f>A1</f><v>x_x000a_y</v></c><c r="D1" t="s"><v>1</v></c></row>)",
         "<si><t>one_x000D__x000A_two</t></si><si><r><t>_x005F_x0041_ _x</t></r><r><t>0041_</t></r></si>",
         {{"one\r\ntwo", "tab\tend", "x\ny", "_x0041_ _x0041_"}}},
        {"what only looks like an escape stays",
         R"(<row r="1"><c r="A1" t="inlineStr"><is><t>_x00G1_ _x41_ _x0041 x0041_ __x0041__</t></is></c></row>)", {},
         {{"_x00G1_ _x41_ _x0041 x0041_ _A_"}}},
        // Empty cells far to the right make a row no wider.
        {"empty cells in the last column",
         R"(<row r="1"><c r="A1"><v>1</v></c><c r="XFD1" s="2"/></row><row r="2"><c r="XFD2" t="inlineStr"><is><t/></is></c></row>)",
         {}, {{"1"}, {}}},
    };
    for (const auto &c : cases) {
        QString error;
        const auto rows = XlsxReader::readFirstSheet(workbook(c.sheet, c.shared), &error);
        ASSERT_TRUE(rows.has_value()) << c.name << ": " << error.toStdString();
        EXPECT_EQ(*rows, c.rows) << c.name;
    }
}

TEST(XlsxReader, FirstSheetIsTheWorkbooksFirstNotTheFirstFile)
{
    const QByteArray book = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
        xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>
        <sheet name="Import" sheetId="2" r:id="rId7"/><sheet name="Notes" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
        <Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/>
        <Relationship Id="rId7" Type="worksheet" Target="/xl/worksheets/data.xml"/></Relationships>)";
    const QByteArray bytes = zipOf({{"xl/workbook.xml", book},
                                    {"xl/_rels/workbook.xml.rels", rels},
                                    {"xl/worksheets/sheet1.xml", kSheetHead + R"(<row r="1"><c r="A1"><v>1</v></c></row>)" + kSheetTail},
                                    {"xl/worksheets/data.xml", kSheetHead + R"(<row r="1"><c r="A1"><v>2</v></c></row>)" + kSheetTail}});
    const auto rows = XlsxReader::readFirstSheet(bytes);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (Rows{{"2"}}));
}

TEST(XlsxReader, RefusesWhatIsNotAReadableWorkbook)
{
    const struct {
        const char *name;
        QByteArray bytes;
        XlsxReader::Limits limits;
        QString error;
    } cases[] = {
        {"not a zip", "name,qty\r\nAmina,3\r\n", {}, "The file is not an XLSX workbook"},
        {"no sheet", zipOf({{"docProps/app.xml", "<a/>"}}), {}, "The workbook does not contain a worksheet."},
        {"shared string out of range", workbook(R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)", "<si><t>a</t></si>"), {},
         "The worksheet refers to a missing shared string"},
        {"broken XML", workbook(R"(<row r="1"><c r="A1"><v>1</v></row>)"), {}, "not well-formed"},
        {"malformed reference", workbook(R"(<row r="1"><c r="1A"><v>1</v></c></row>)"), {}, "malformed cell reference"},
        {"too many rows", workbook(R"(<row r="5"><c r="A5"><v>1</v></c></row>)"), {.maxPartBytes = 1 << 20, .maxRows = 4},
         "more than 4 rows"},
        {"too many columns", workbook(R"(<row r="1"><c r="F1"><v>1</v></c></row>)"),
         {.maxPartBytes = 1 << 20, .maxRows = 10, .maxColumns = 5}, "more than 5 columns"},
        // A part that unpacks past the limit is refused while it is read (a small file that would
        // expand to gigabytes never does).
        {"part too large", workbook(QByteArray(4096, ' ')), {.maxPartBytes = 2048}, "too large"},
        // A filled cell in the last column of 300 rows would be nearly five million cells: a file of
        // a few kilobytes that once took gigabytes.
        {"a far column in every row", workbook(QByteArray(R"(<row><c r="XFD1"><v>1</v></c></row>)").repeated(300)), {},
         "The worksheet spreads over more than 4000000 cells"},
        {"more shared texts than cells", workbook(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", QByteArray("<si/>").repeated(11)),
         {.maxCells = 10}, "more than 10 shared texts"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(XlsxReader::readFirstSheet(c.bytes, c.limits, &error).has_value()) << c.name;
        EXPECT_TRUE(error.contains(c.error)) << c.name << ": " << error.toStdString();
    }
}

TEST(XlsxReader, ColumnLettersAndReferences)
{
    const struct {
        const char *letters;
        int index;
    } columns[] = {{"A", 0}, {"Z", 25}, {"AA", 26}, {"AZ", 51}, {"BA", 52}, {"ZZ", 701}, {"AAA", 702}, {"XFD", 16383},
                   {"xfd", 16383}, {"XFE", -1}, {"AAAA", -1}, {"", -1}, {"A1", -1}};
    for (const auto &c : columns)
        EXPECT_EQ(XlsxReader::columnIndex(QString::fromLatin1(c.letters)), c.index) << c.letters;
    int column = -1;
    int row = -1;
    EXPECT_TRUE(XlsxReader::splitReference(u"AB12", &column, &row));
    EXPECT_EQ(column, 27);
    EXPECT_EQ(row, 12);
    for (const char16_t *bad : {u"12", u"AB", u"AB0", u"A-1", u""})
        EXPECT_FALSE(XlsxReader::splitReference(bad, &column, &row)) << QString::fromUtf16(bad).toStdString();
}

} // namespace
} // namespace vando
