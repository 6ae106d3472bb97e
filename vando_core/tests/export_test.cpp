#include "vando_core/src/export/csv.h"
#include "vando_core/src/export/xlsx_writer.h"
#include "vando_core/src/json/json.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vando {
namespace {

// Runs a Python program (an independent reader) over a file and answers what it prints as JSON.
Json exportTestPython(const QString &program, const QByteArray &fileBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(fileBytes);
    file.close();
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), program, path});
    if (!python.waitForFinished(20000))
        return Json();
    const std::optional<Json> out = json::parse(QByteArrayView(python.readAllStandardOutput()));
    if (!out)
        ADD_FAILURE() << python.readAllStandardError().toStdString();
    return out.value_or(Json());
}

const QString kCsvReader = QStringLiteral(
    "import csv,json,sys\n"
    "print(json.dumps(list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8-sig')))))");

TEST(CsvWriter, QuotesCrlfAndFormulasAsAnotherReaderReadsThem)
{
    CsvWriter writer;
    writer.addRow(QStringList{"plain", "with,comma", "with \"quote\"", "two\nlines", "cr\ronly"});
    writer.addRow(QStringList{" leading", "trailing ", "", "ünïcødé ✓", "a\r\nb"});
    writer.addRow({CsvField("=1+1"), CsvField("+cmd"), CsvField("-2"), CsvField("@SUM(A1)"), CsvField("\tx")});
    writer.addRow({CsvField::raw("-5"), CsvField("\rz"), CsvField("mid=dle"), CsvField("'kept"), CsvField("-")});
    const QByteArray bytes = writer.bytes();
    EXPECT_EQ(writer.rowCount(), 4);
    EXPECT_FALSE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 3 + 1) << "three row breaks and the one inside a quoted field";
    EXPECT_TRUE(bytes.startsWith("plain,\"with,comma\",\"with \"\"quote\"\"\",\"two\nlines\""));

    const Json read = exportTestPython(kCsvReader, bytes);
    const Json expected = {
        {"plain", "with,comma", "with \"quote\"", "two\nlines", "cr\ronly"},
        {" leading", "trailing ", "", "ünïcødé ✓", "a\r\nb"},
        {"'=1+1", "'+cmd", "'-2", "'@SUM(A1)", "'\tx"},
        {"-5", "'\rz", "mid=dle", "'kept", "'-"},
    };
    EXPECT_EQ(read, expected) << read.dump();
}

TEST(CsvWriter, ByteOrderMarkOnlyWhenAsked)
{
    CsvWriter plain;
    plain.addRow(QStringList{"a"});
    EXPECT_EQ(plain.bytes(), QByteArray("a"));
    CsvWriter marked(CsvWriter::Options{.byteOrderMark = true});
    marked.addRow(QStringList{"é"});
    EXPECT_EQ(marked.bytes(), QByteArray("\xEF\xBB\xBF\xC3\xA9"));
}

TEST(CsvReader, ReadsWhatSpreadsheetsAndOtherProgramsWrite)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QList<QStringList> rows;
    };
    const QList<Case> cases = {
        {"crlf with a final line end", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"lf only, no final end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"old mac cr", "a\rb", {{"a"}, {"b"}}},
        {"bom skipped", "\xEF\xBB\xBFname\r\nx", {{"name"}, {"x"}}},
        {"quoted separators, breaks and quotes", "\"a,b\",\"c\r\nd\",\"say \"\"hi\"\"\"",
         {{"a,b", "c\r\nd", "say \"hi\""}}},
        {"empty fields", ",,\r\n", {{"", "", ""}}},
        {"a blank line is a row of no fields", "a\r\n\r\nb\n\n", {{"a"}, {}, {"b"}, {}}},
        {"empty quoted field", "\"\",x", {{"", "x"}}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(csvRead(c.bytes), c.rows);
    }
    // What the writer writes, the reader reads back.
    CsvWriter writer(CsvWriter::Options{.byteOrderMark = true, .neutraliseFormulas = false});
    const QList<QStringList> rows = {{"x\r\ny", " z ", "\"", ""}, {"=1", "é"}};
    for (const QStringList &row : rows)
        writer.addRow(row);
    EXPECT_EQ(csvRead(writer.bytes()), rows);
}

TEST(CsvReader, ReadsBackEveryTableTheWriterWrites)
{
    using Table = QList<QStringList>;
    const QChar bom(0xFEFF);
    const struct {
        const char *name;
        Table rows;
    } cases[] = {
        {"a last row of one empty field", {{"a"}, {""}}},
        {"a last row of no fields", {{"a"}, {}}},
        {"rows of no fields around one", {{}, {"a"}, {}}},
        {"only a row of no fields", {{}}},
        {"only an empty field", {{""}}},
        {"empty rows of both kinds in the middle", {{"a"}, {""}, {}, {"b"}}},
        {"two empty fields", {{"", ""}}},
        {"a leading U+FEFF in the first field", {{QString(bom) + "x", "y"}}},
        {"U+FEFF alone", {{QString(bom)}}},
        {"nothing", {}},
    };
    for (const auto &c : cases) {
        for (const bool mark : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mark ? " with a byte order mark" : ""));
            CsvWriter writer(CsvWriter::Options{.byteOrderMark = mark, .neutraliseFormulas = false});
            for (const QStringList &row : c.rows)
                writer.addRow(row);
            EXPECT_EQ(csvRead(writer.bytes()), c.rows) << writer.bytes().toStdString();
        }
    }
    // The rows of no fields are the blank lines that other programs read the same way.
    CsvWriter writer;
    writer.addRow(QStringList{"a"});
    writer.addRow(QStringList{});
    writer.addRow(QStringList{""});
    writer.addRow(QStringList{});
    EXPECT_EQ(exportTestPython(kCsvReader, writer.bytes()), Json::parse(R"([["a"],[],[""],[]])"));
}

// The workbook is opened by Python's zipfile and XML parser: every sheet's cells with their kind.
const QString kXlsxReader = QStringLiteral(R"py(
import json, sys, zipfile, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
rel = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
rels = {r.get('Id'): r.get('Target') for r in ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))}
out = []
for sheet in ET.fromstring(z.read('xl/workbook.xml')).find('m:sheets', ns):
    root = ET.fromstring(z.read('xl/' + rels[sheet.get(rel)]))
    rows = []
    for row in root.iter('{%s}row' % ns['m']):
        cells = []
        for c in row.findall('m:c', ns):
            t = c.get('t')
            if c.find('m:f', ns) is not None:
                cells.append(['formula', c.find('m:f', ns).text])
            elif t == 'inlineStr':
                cells.append(['text', ''.join(x.text or '' for x in c.iter('{%s}t' % ns['m']))])
            elif t == 's':
                cells.append(['text', shared[int(c.find('m:v', ns).text)]])
            elif t == 'str':
                cells.append(['text', c.find('m:v', ns).text])
            else:
                cells.append(['number', float(c.find('m:v', ns).text)])
        rows.append(cells)
    out.append({'name': sheet.get('name'), 'rows': rows})
print(json.dumps(out))
)py");

TEST(XlsxWriter, TextStaysTextAndAnotherReaderOpensTheWorkbook)
{
    XlsxWriter writer;
    writer.addSheet(QStringLiteral("Sales: 2024/Q1 [draft]"), {"Name", "Amount"});
    writer.addRow({XlsxCell("=HYPERLINK(\"http://x\")"), XlsxCell::numeric(1234.5)});
    writer.addRow({XlsxCell("00123"), XlsxCell("3.0")});
    writer.addRow({XlsxCell("ünïcødé ✓ & <tag>"), XlsxCell()});
    writer.addSheet(QStringLiteral("Sales: 2024/Q1 [draft]"));
    writer.addRow({XlsxCell::numeric(-0.25)});
    const QByteArray bytes = writer.finish();
    ASSERT_TRUE(bytes.startsWith("PK"));

    const Json read = exportTestPython(kXlsxReader, bytes);
    const Json expected = Json::parse(R"js([
        {"name": "Sales  2024 Q1  draft", "rows": [
            [["text", "Name"], ["text", "Amount"]],
            [["text", "=HYPERLINK(\"http://x\")"], ["number", 1234.5]],
            [["text", "00123"], ["text", "3.0"]],
            [["text", "ünïcødé ✓ & <tag>"]]
        ]},
        {"name": "Sales  2024 Q1  draft (2)", "rows": [[["number", -0.25]]]}
    ])js");
    EXPECT_EQ(read, expected) << read.dump();
}

TEST(XlsxWriter, SheetNamesAreMadeAcceptable)
{
    struct Case {
        const char *wanted;
        QStringList taken;
        const char *expected;
    };
    const QList<Case> cases = {
        {"Revenue", {}, "Revenue"},
        {"", {}, "Sheet"},
        {"'quoted'", {}, "quoted"},
        {"A name that is much longer than thirty-one characters", {}, "A name that is much longer than"},
        {"revenue", {"Revenue"}, "revenue (2)"},
        {"A name that is much longer than thirty-one characters", {"A name that is much longer than"},
         "A name that is much longer (2)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(XlsxWriter::sheetName(QString::fromUtf8(c.wanted), c.taken), QString::fromUtf8(c.expected)) << c.wanted;
}

} // namespace
} // namespace vando
