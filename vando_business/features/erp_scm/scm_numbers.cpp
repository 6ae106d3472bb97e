#include "vando_business/features/erp_scm/scm_numbers.h"

#include <cmath>

namespace vando::scm {

QString NumberFormatHelper::money(double amount)
{
    // Not-a-number and infinities have no amount text; a dash reads as "no amount" beside prices.
    if (!std::isfinite(amount))
        return QStringLiteral("—");
    const bool negative = amount < 0;
    // Qt writes the shortest exact fixed-point form at any size, so 10^21 and above keep their
    // digits instead of turning into exponent notation.
    const QString fixed = QString::number(std::fabs(amount), 'f', 2);
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    const QString digits = fixed.left(point);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped.append(QLatin1Char(','));
        grouped.append(digits.at(i));
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + fixed.mid(point);
}

double toDouble(const Json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return value.get<double>();
    QString text;
    if (value.is_string())
        text = value.get<QString>();
    else if (value.is_boolean())
        text = value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    else
        return 0;
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    return ok ? parsed : 0;
}

std::optional<double> readGroupedAmount(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    plain = plain.trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace vando::scm
