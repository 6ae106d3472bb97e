#include "vando_core/src/tabular/import_table.h"

#include "vando_core/src/tabular/xlsx_reader.h"

#include <QStringDecoder>

namespace vando {

namespace {

// RFC 4180 fields: quoted fields hold separators, line breaks and doubled quotes; CRLF, LF or CR
// end a line; a line end at the end of the text adds no row.
QList<QStringList> importCsvRows(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
            continue;
        }
        if (ch == u'"') {
            quoted = true;
            any = true;
        } else if (ch == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += ch;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

} // namespace

std::optional<QList<QStringList>> readImportTable(const QByteArray &bytes, const QString &fileName, QString *error)
{
    const bool isZip = bytes.startsWith("PK\x03\x04");
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) || isZip)
        return XlsxReader::readFirstSheet(bytes, error);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArray content = bytes;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    const QString text = utf8.decode(content);
    if (utf8.hasError()) {
        if (error)
            *error = QStringLiteral("The CSV file is not UTF-8 text");
        return std::nullopt;
    }
    return importCsvRows(text);
}

} // namespace vando
