#pragma once

#include <QByteArray>

#include <optional>

namespace vando {

struct ReportTable;

// A section's table as a downloadable file; none when it cannot be encoded.
std::optional<QByteArray> reportCsvBytes(const ReportTable &table);
std::optional<QByteArray> reportXlsxBytes(const ReportTable &table);

} // namespace vando
