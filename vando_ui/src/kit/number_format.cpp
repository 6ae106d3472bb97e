#include "vando_ui/src/kit/number_format.h"

#include <QRegularExpression>

#include <cmath>

namespace vando {

QString groupThousands(const QString &digits)
{
    // One pass over the text: a comma goes after every digit that still has a whole number of
    // three-digit groups before the end of its run of digits. (A look-ahead expression did the
    // same in quadratic time and gave up silently on very long runs.) Digits are 0 to 9.
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype n = digits.size();
    QString out;
    out.reserve(n + n / 3);
    qsizetype i = 0;
    while (i < n) {
        if (!isDigit(digits[i])) {
            out += digits[i++];
            continue;
        }
        qsizetype end = i;
        while (end < n && isDigit(digits[end]))
            ++end;
        for (; i < end; ++i) {
            out += digits[i];
            const qsizetype after = end - i - 1;
            if (after > 0 && after % 3 == 0)
                out += u',';
        }
    }
    return out;
}

namespace {

QString joinGrouped(bool negative, const QString &fixed)
{
    const qsizetype point = fixed.indexOf(QLatin1Char('.'));
    QString out = negative ? QStringLiteral("-") : QString();
    if (point < 0)
        return out + groupThousands(fixed);
    return out + groupThousands(fixed.left(point)) + fixed.mid(point);
}

std::optional<QString> groupedNumberText(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    plain = plain.trimmed();
    static const QRegularExpression integerRe(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression decimalRe(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (integerRe.match(plain).hasMatch()) {
        bool ok = false;
        const qlonglong whole = plain.toLongLong(&ok);
        if (ok)
            return formatThousandsInteger(std::int64_t(whole));
    }
    if (!decimalRe.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return formatThousands(number);
}

} // namespace

QString formatThousands(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    // The sign is taken before rounding, so -0.001 reads "-0.00".
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude))
        return negative ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    const bool whole = std::trunc(magnitude) == magnitude;
    return joinGrouped(negative, QString::number(magnitude, 'f', whole ? 0 : 2));
}

QString formatThousandsInteger(std::int64_t value)
{
    const bool negative = value < 0;
    // Negating INT64_MIN overflows; the unsigned form holds its magnitude.
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
    return joinGrouped(negative, QString::number(quint64(magnitude)));
}

QString formatThousandsInteger(std::uint64_t value)
{
    return joinGrouped(false, QString::number(quint64(value)));
}

QString formatMoneyValue(const QString &text)
{
    return groupedNumberText(text).value_or(text);
}

QString formatMoneyValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
        return formatThousandsInteger(std::int64_t(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return formatThousandsInteger(std::uint64_t(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return formatThousands(value.toDouble());
    default:
        return formatMoneyValue(value.toString());
    }
}

QString formatMoneyValue(const nlohmann::ordered_json &value)
{
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
    case nlohmann::ordered_json::value_t::discarded:
        return QString();
    case nlohmann::ordered_json::value_t::number_integer:
        return formatThousandsInteger(value.get<std::int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        return formatThousandsInteger(value.get<std::uint64_t>());
    case nlohmann::ordered_json::value_t::number_float:
        return formatThousands(value.get<double>());
    case nlohmann::ordered_json::value_t::string:
        return formatMoneyValue(QString::fromStdString(value.get<std::string>()));
    case nlohmann::ordered_json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString::fromStdString(value.dump());
    }
}

bool isMoneyKey(const QString &key)
{
    static const QRegularExpression moneyKeyRe(
        QStringLiteral("(?:^|_)(salary|gross|net|deductions?|allowances?|bonuses?|overtime|loans?|"
                       "taxes?|price|cost|revenue|balance|amount|pay|budget|total|subtotal|tax|"
                       "discount|paid|due|fee|charge|rate|expense|income|spent|disbursed)(?:$|_)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression moneyLimitKeyRe(
        QStringLiteral("(?:^|_)(annual_limit|per_visit_limit|credit_limit|spending_limit|"
                       "overdraft_limit|withdrawal_limit|deposit_limit|policy_limit|coverage_limit|"
                       "claim_limit|reimbursement_limit|max_(?:amount|payout|claim|reimbursement)|"
                       "cap)(?:$|_)"),
        QRegularExpression::CaseInsensitiveOption);
    return moneyKeyRe.match(key).hasMatch() || moneyLimitKeyRe.match(key).hasMatch();
}

} // namespace vando
