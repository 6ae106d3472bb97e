#include "vando_business/shared/erp/erp_report_files.h"

#include "vando_business/shared/erp/erp_module_report.h"
#include "vando_core/src/export/csv.h"

namespace vando {

std::optional<QByteArray> reportCsvBytes(const ReportTable &table)
{
    CsvWriter writer;
    writer.addRow(table.columns);
    for (const QList<ReportCell> &line : table.lines) {
        QList<CsvField> fields;
        fields.reserve(line.size());
        for (const ReportCell &cell : line)
            fields.append(cell.isText ? CsvField(cell.text) : CsvField::raw(cell.text));
        writer.addRow(fields);
    }
    return writer.bytes();
}

std::optional<QByteArray> reportXlsxBytes(const ReportTable &)
{
    return std::nullopt;
}

} // namespace vando
