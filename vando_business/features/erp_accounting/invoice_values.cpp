#include "vando_business/features/erp_accounting/invoice_values.h"

#include <cmath>
#include <limits>

namespace vando::accounting {

std::optional<double> invoiceAmountOf(const Json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_number()) {
        const double number = value->get<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    const std::optional<QString> text = json::textForm(*value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double number = text->trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

double invoiceDecimal(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

Json invoiceNumberJson(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return Json(static_cast<qint64>(value));
    return Json(value);
}

QString invoiceDateText(const Json *value)
{
    const QString text = value ? json::textForm(*value).value_or(QString()) : QString();
    return text.size() >= 10 ? text.left(10) : text;
}

} // namespace vando::accounting
