#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vando {

// The rows of an import file: an XLSX workbook's first sheet when the name ends in ".xlsx" (or the
// content is a zip archive), else RFC 4180 CSV. Absent, with the reason in `error`, for a file that
// cannot be read.
std::optional<QList<QStringList>> readImportTable(const QByteArray &bytes, const QString &fileName, QString *error = nullptr);

} // namespace vando
