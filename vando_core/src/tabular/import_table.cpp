#include "vando_core/src/tabular/import_table.h"

#include "vando_core/src/export/csv.h"
#include "vando_core/src/tabular/xlsx_reader.h"

#include <QStringDecoder>

#include <array>

namespace vando {

std::optional<QList<QStringList>> readImportTable(const QByteArray &bytes, const QString &fileName, QString *error)
{
    return readImportTable(bytes, fileName, ImportTableOptions{}, error);
}

QChar detectCsvDelimiter(QStringView text)
{
    static constexpr std::array<char16_t, 4> candidates{u',', u';', u'\t', u'|'};
    constexpr int kLines = 10;
    // Per candidate, its count on each of the first lines, outside quoted parts.
    std::array<QList<int>, candidates.size()> counts;
    std::array<int, candidates.size()> current{};
    bool quoted = false;
    int lines = 0;
    const auto endLine = [&] {
        for (size_t k = 0; k < candidates.size(); ++k) {
            counts[k].append(current[k]);
            current[k] = 0;
        }
        ++lines;
    };
    for (qsizetype i = 0; i < text.size() && lines < kLines; ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endLine();
        } else if (!quoted) {
            for (size_t k = 0; k < candidates.size(); ++k)
                if (c == candidates[k])
                    ++current[k];
        }
    }
    if (lines < kLines)
        endLine();
    int best = -1;
    std::pair<int, int> bestScore{0, 0};
    for (size_t k = 0; k < candidates.size(); ++k) {
        int first = 0;
        int total = 0;
        for (int n : std::as_const(counts[k])) {
            total += n;
            if (first == 0)
                first = n;
        }
        if (total == 0)
            continue;
        int steady = 0;
        for (int n : std::as_const(counts[k]))
            steady += n == first ? 1 : 0;
        const std::pair<int, int> score{steady, total};
        if (best < 0 || score > bestScore) {
            best = int(k);
            bestScore = score;
        }
    }
    return best < 0 ? QChar(u',') : QChar(candidates[size_t(best)]);
}

namespace {

bool importRowIsEmpty(const QStringList &row)
{
    for (const QString &field : row)
        if (!field.isEmpty())
            return false;
    return true;
}

} // namespace

std::optional<QList<QStringList>> readImportTable(const QByteArray &bytes, const QString &fileName,
                                                  const ImportTableOptions &options, QString *error)
{
    const bool namedXlsx = fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
    const bool isZip = bytes.startsWith("PK\x03\x04");
    if (namedXlsx || (isZip && !options.formatByName))
        return XlsxReader::readFirstSheet(bytes, error);
    // The reader would put replacement characters in place of bytes that are no UTF-8; a file
    // saved in another encoding is refused instead of importing damaged names.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        if (error)
            *error = QStringLiteral("The CSV file is not UTF-8 text");
        return std::nullopt;
    }
    if (!options.detectDelimiter && !options.dropEmptyRows)
        return csvRead(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QChar delimiter = u',';
    if (options.detectDelimiter) {
        // "sep=;" on a line of its own: what a spreadsheet writes to name its delimiter.
        qsizetype lineEnd = 0;
        while (lineEnd < text.size() && text.at(lineEnd) != u'\n' && text.at(lineEnd) != u'\r')
            ++lineEnd;
        if (lineEnd == 5 && text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive)) {
            delimiter = text.at(4);
            if (lineEnd < text.size() && text.at(lineEnd) == u'\r' && lineEnd + 1 < text.size() && text.at(lineEnd + 1) == u'\n')
                ++lineEnd;
            text.remove(0, std::min(lineEnd + 1, text.size()));
        } else {
            delimiter = detectCsvDelimiter(text);
        }
    }
    QList<QStringList> rows = csvReadText(text, delimiter);
    if (options.dropEmptyRows)
        rows.removeIf(importRowIsEmpty);
    return rows;
}

} // namespace vando
