#include "vando_business/features/erp_accounting/invoice_values.h"

namespace vando::accounting {

QString invoiceDateText(const Json *value)
{
    const QString text = value ? json::textForm(*value).value_or(QString()) : QString();
    return text.size() >= 10 ? text.left(10) : text;
}

} // namespace vando::accounting
