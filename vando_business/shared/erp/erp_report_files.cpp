#include "vando_business/shared/erp/erp_report_files.h"

#include "vando_business/shared/erp/erp_module_report.h"
#include "vando_core/src/export/csv.h"
#include "vando_core/src/export/xlsx_writer.h"

#include <exception>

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

std::optional<QByteArray> reportXlsxBytes(const ReportTable &table)
{
    try {
        XlsxWriter writer;
        writer.addSheet(QStringLiteral("Sheet1"), table.columns);
        for (const QList<ReportCell> &line : table.lines) {
            QList<XlsxCell> cells;
            cells.reserve(line.size());
            // Every value stays a text cell, as it was in the answer: nothing is reinterpreted.
            for (const ReportCell &cell : line)
                cells.append(XlsxCell(cell.text));
            writer.addRow(cells);
        }
        return writer.finish();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace vando
