#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vando {

// How a CSV import file is read beyond RFC 4180. The defaults read what the record imports have
// always read.
struct ImportTableOptions {
    // A first line "sep=" + one character names the delimiter (and is not a row), as spreadsheets
    // write it; otherwise the delimiter is chosen from the first ten lines among comma, semicolon,
    // tab and vertical bar, the comma when none of them occurs. Off: always the comma.
    bool detectDelimiter = false;
    // Rows whose fields are all empty (a blank line, a line of delimiters only) are dropped.
    bool dropEmptyRows = false;
    // The format follows the name alone: only a name ending in ".xlsx" is read as a workbook, so a
    // zip archive named ".csv" is refused as text rather than opened.
    bool formatByName = false;
};

// The rows of an import file: an XLSX workbook's first sheet when the name ends in ".xlsx" (or the
// content is a zip archive), else RFC 4180 CSV. Absent, with the reason in `error`, for a file that
// cannot be read.
std::optional<QList<QStringList>> readImportTable(const QByteArray &bytes, const QString &fileName, QString *error = nullptr);
std::optional<QList<QStringList>> readImportTable(const QByteArray &bytes, const QString &fileName,
                                                  const ImportTableOptions &options, QString *error = nullptr);

// The delimiter a CSV text most likely uses, judged from its first ten lines (quoted parts not
// counted): the candidate found on the most lines with the count of the first line that has it,
// then the most often; ties go to the earlier of comma, semicolon, tab, vertical bar.
QChar detectCsvDelimiter(QStringView text);

} // namespace vando
