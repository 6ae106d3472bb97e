#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vando::sandbox {

// Tables as the files the application downloads: the first row holds the headers.

// RFC 4180 lines ending in CRLF; a cell holding a comma, quote or line break is quoted.
QByteArray csvFile(const QList<QStringList> &rows);
// The smallest workbook spreadsheet programs open: one sheet of inline strings.
QByteArray xlsxWorkbook(const QList<QStringList> &rows, const QString &sheetName);

} // namespace vando::sandbox
