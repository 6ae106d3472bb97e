#include "vando_core/src/tabular/import_table.h"

#include "vando_core/src/export/csv.h"
#include "vando_core/src/tabular/xlsx_reader.h"

#include <QStringDecoder>

namespace vando {


std::optional<QList<QStringList>> readImportTable(const QByteArray &bytes, const QString &fileName, QString *error)
{
    const bool isZip = bytes.startsWith("PK\x03\x04");
    if (fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) || isZip)
        return XlsxReader::readFirstSheet(bytes, error);
    // The reader would put replacement characters in place of bytes that are no UTF-8; a file
    // saved in another encoding is refused instead of importing damaged names.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(utf8.decode(bytes));
    if (utf8.hasError()) {
        if (error)
            *error = QStringLiteral("The CSV file is not UTF-8 text");
        return std::nullopt;
    }
    return csvRead(bytes);
}

} // namespace vando
