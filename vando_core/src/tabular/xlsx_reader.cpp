#include "vando_core/src/tabular/xlsx_reader.h"

#include <quazip.h>
#include <quazipfile.h>

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>

namespace vando {

namespace {

struct XlsxFailure {
    QString reason;
};

// One part of the archive, unpacked. A part that grows past the limit is refused while it is
// read, whatever size its header claims, so a small crafted file cannot fill the memory.
std::optional<QByteArray> xlsxPart(QuaZip &zip, const QString &name, qint64 limit)
{
    if (!zip.setCurrentFile(name, QuaZip::csInsensitive))
        return std::nullopt;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsxFailure{QStringLiteral("The workbook part %1 cannot be read").arg(name)};
    QByteArray bytes;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            throw XlsxFailure{QStringLiteral("The workbook part %1 is damaged").arg(name)};
        if (n == 0)
            break;
        if (bytes.size() + n > limit)
            throw XlsxFailure{QStringLiteral("The workbook part %1 is too large").arg(name)};
        bytes.append(chunk, n);
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
        throw XlsxFailure{QStringLiteral("The workbook part %1 is damaged").arg(name)};
    return bytes;
}

void xlsxCheck(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw XlsxFailure{QStringLiteral("The workbook part %1 is not well-formed XML: %2").arg(part, xml.errorString())};
}

// Characters that XML cannot carry (CR, control characters) are written as "_xHHHH_" in cell
// texts, and a literal "_x" that would read as one as "_x005F_x"; left to right, each escape is
// one UTF-16 unit.
QString xlsxUnescaped(const QString &text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    const auto isHex = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); };
    while (at >= 0) {
        const bool escape = at + 7 <= text.size() && text.at(at + 6) == u'_' && isHex(text.at(at + 2))
            && isHex(text.at(at + 3)) && isHex(text.at(at + 4)) && isHex(text.at(at + 5));
        if (!escape) {
            at = text.indexOf(QLatin1String("_x"), at + 1);
            continue;
        }
        out += QStringView(text).mid(done, at - done);
        out += QChar(char16_t(QStringView(text).mid(at + 2, 4).toUInt(nullptr, 16)));
        done = at + 7;
        at = text.indexOf(QLatin1String("_x"), done);
    }
    out += QStringView(text).mid(done);
    return out;
}

// The text of the <t> elements below the current element (a shared string item or an inline
// string), leaving out phonetic runs, which are reading aids and not cell content.
QString xlsxRichText(QXmlStreamReader &xml)
{
    QString text;
    const QStringView end = xml.name();
    const QString endName = end.toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xlsxUnescaped(xml.readElementText());
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

QStringList xlsxSharedStrings(const QByteArray &bytes, int maxStrings)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
            // "<si/>" is five bytes that compress to nearly nothing, and each costs a text.
            if (strings.size() >= maxStrings)
                throw XlsxFailure{QStringLiteral("The workbook has more than %1 shared texts").arg(maxStrings)};
            strings << xlsxRichText(xml);
        }
    }
    xlsxCheck(xml, QStringLiteral("xl/sharedStrings.xml"));
    return strings;
}

// The archive path of the first worksheet in the workbook's own order (not the file names' order).
QString xlsxFirstSheetPath(QuaZip &zip, qint64 limit)
{
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    const std::optional<QByteArray> workbook = xlsxPart(zip, QStringLiteral("xl/workbook.xml"), limit);
    const std::optional<QByteArray> rels = xlsxPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), limit);
    if (!workbook || !rels)
        return fallback;
    QString relationId;
    QXmlStreamReader book(*workbook);
    while (!book.atEnd() && relationId.isEmpty()) {
        if (book.readNext() == QXmlStreamReader::StartElement && book.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute &attribute : book.attributes())
                if (attribute.name() == QLatin1String("id") && attribute.prefix() == QLatin1String("r"))
                    relationId = attribute.value().toString();
        }
    }
    if (relationId.isEmpty())
        return fallback;
    QXmlStreamReader links(*rels);
    while (!links.atEnd()) {
        if (links.readNext() != QXmlStreamReader::StartElement || links.name() != QLatin1String("Relationship"))
            continue;
        if (links.attributes().value(QLatin1String("Id")) != relationId)
            continue;
        QString target = links.attributes().value(QLatin1String("Target")).toString();
        if (target.startsWith(QLatin1Char('/')))
            return target.mid(1);
        return QStringLiteral("xl/") + target;
    }
    return fallback;
}

} // namespace

int XlsxReader::columnIndex(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int index = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return -1;
        index = index * 26 + (u - u'A' + 1);
    }
    return index - 1 < 16384 ? index - 1 : -1;
}

bool XlsxReader::splitReference(QStringView reference, int *column, int *row)
{
    qsizetype split = 0;
    while (split < reference.size() && reference[split].isLetter())
        ++split;
    const int col = columnIndex(reference.left(split));
    bool ok = false;
    const int number = reference.mid(split).toInt(&ok);
    if (col < 0 || !ok || number < 1)
        return false;
    *column = col;
    *row = number;
    return true;
}

std::optional<QList<QStringList>> XlsxReader::readFirstSheet(const QByteArray &bytes, QString *error)
{
    return readFirstSheet(bytes, Limits{}, error);
}

std::optional<QList<QStringList>> XlsxReader::readFirstSheet(const QByteArray &bytes, const Limits &limits, QString *error)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    try {
        if (!zip.open(QuaZip::mdUnzip))
            throw XlsxFailure{QStringLiteral("The file is not an XLSX workbook")};
        const QString sheetPath = xlsxFirstSheetPath(zip, limits.maxPartBytes);
        const std::optional<QByteArray> sharedBytes = xlsxPart(zip, QStringLiteral("xl/sharedStrings.xml"), limits.maxPartBytes);
        const QStringList shared = sharedBytes ? xlsxSharedStrings(*sharedBytes, limits.maxCells) : QStringList{};
        const std::optional<QByteArray> sheet = xlsxPart(zip, sheetPath, limits.maxPartBytes);
        if (!sheet)
            throw XlsxFailure{QStringLiteral("The workbook does not contain a worksheet.")};

        // Rows stay sparse while the sheet is read: a cell far to the right costs one entry, not
        // the empty cells before it. The cells the answer expands to (each row as wide as its last
        // filled cell) are counted as they grow, so a small file cannot fill the memory.
        struct SparseRow {
            QList<std::pair<int, QString>> cells; // filled cells, in the order written
            int width = 0;
            qint64 cost() const { return std::max<qint64>(width, cells.size()); }
        };
        QList<SparseRow> rows;
        qint64 expanded = 0;
        QXmlStreamReader xml(*sheet);
        int rowNumber = 0;  // one-based number of the row being read
        int nextColumn = 0; // where a cell without a reference goes
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("row")) {
                bool ok = false;
                const int number = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                rowNumber = ok && number > rowNumber ? number : rowNumber + 1;
                if (rowNumber > limits.maxRows)
                    throw XlsxFailure{QStringLiteral("The worksheet has more than %1 rows").arg(limits.maxRows)};
                rows.resize(rowNumber);
                nextColumn = 0;
                continue;
            }
            if (xml.name() != QLatin1String("c") || rowNumber == 0)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString type = attributes.value(QLatin1String("t")).toString();
            int column = nextColumn;
            int referencedRow = rowNumber;
            if (attributes.hasAttribute(QLatin1String("r"))
                && !splitReference(attributes.value(QLatin1String("r")), &column, &referencedRow))
                throw XlsxFailure{QStringLiteral("The worksheet has a malformed cell reference \"%1\"")
                                      .arg(attributes.value(QLatin1String("r")).toString())};
            if (column >= limits.maxColumns)
                throw XlsxFailure{QStringLiteral("The worksheet has more than %1 columns").arg(limits.maxColumns)};
            nextColumn = column + 1;
            QString value;
            QString inlineText;
            bool hasInline = false;
            while (!xml.atEnd()) {
                const auto inner = xml.readNext();
                if (inner == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                    break;
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("v")) {
                    value = xlsxUnescaped(xml.readElementText());
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = xlsxRichText(xml);
                    hasInline = true;
                }
            }
            QString text;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    throw XlsxFailure{QStringLiteral("The worksheet refers to a missing shared string")};
                text = shared[index];
            } else if (type == QLatin1String("inlineStr")) {
                text = hasInline ? inlineText : value;
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("true") : QStringLiteral("false");
            } else {
                text = value;
            }
            // Cells written but left empty are no content, wherever they stand.
            if (text.isEmpty())
                continue;
            SparseRow &row = rows[rowNumber - 1];
            expanded -= row.cost();
            row.cells.append({column, text});
            row.width = std::max(row.width, column + 1);
            expanded += row.cost();
            if (expanded > limits.maxCells)
                throw XlsxFailure{QStringLiteral("The worksheet spreads over more than %1 cells, counting the empty cells "
                                                 "before the last filled one of each row: clear what stands far to the "
                                                 "right of the table, or split the file")
                                      .arg(limits.maxCells)};
        }
        xlsxCheck(xml, sheetPath);
        QList<QStringList> table;
        table.reserve(rows.size());
        for (const SparseRow &row : std::as_const(rows)) {
            QStringList cells(row.width);
            for (const auto &[column, text] : row.cells)
                cells[column] = text;
            table.append(std::move(cells));
        }
        return table;
    } catch (const XlsxFailure &failure) {
        if (error)
            *error = failure.reason;
        return std::nullopt;
    }
}

} // namespace vando
