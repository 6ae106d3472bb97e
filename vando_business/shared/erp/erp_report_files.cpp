#include "vando_business/shared/erp/erp_report_files.h"

#include "vando_business/shared/erp/erp_module_report.h"

namespace vando {

std::optional<QByteArray> reportCsvBytes(const ReportTable &)
{
    return std::nullopt;
}

std::optional<QByteArray> reportXlsxBytes(const ReportTable &)
{
    return std::nullopt;
}

} // namespace vando
