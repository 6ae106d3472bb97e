#include "vando_business/shared/erp/erp_form_expression.h"

#include <QDateTime>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace vando {

namespace {

// Deeper nesting than any form needs; it keeps the recursion (and the time) bounded on input
// such as a thousand opening parentheses.
constexpr int kErpMaxExpressionDepth = 200;

struct ErpExprFailure {
    QString message;
};

// Recursive descent over the text; failures unwind as ErpExprFailure and never leave the parser.
class ErpExprParser {
public:
    explicit ErpExprParser(const QString &text) : m_text(text) {}

    FormNumber parse()
    {
        const FormNumber value = sum();
        skipBlanks();
        if (m_pos < m_text.size())
            fail(QStringLiteral("Unexpected trailing input at %1 in \"%2\"").arg(m_pos).arg(m_text));
        return value;
    }

private:
    [[noreturn]] static void fail(const QString &message) { throw ErpExprFailure{message}; }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).unicode() <= 32)
            ++m_pos;
    }

    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(d)
        {
            if (++depth > kErpMaxExpressionDepth)
                fail(QStringLiteral("Expression nested too deeply"));
        }
        ~Depth() { --depth; }
    };

    FormNumber sum()
    {
        FormNumber value = product();
        for (;;) {
            if (take(QLatin1Char('+')))
                value = add(value, product(), false);
            else if (take(QLatin1Char('-')))
                value = add(value, product(), true);
            else
                return value;
        }
    }

    FormNumber product()
    {
        FormNumber value = unary();
        for (;;) {
            if (take(QLatin1Char('*'))) {
                value = multiply(value, unary());
            } else if (take(QLatin1Char('/'))) {
                const FormNumber divisor = unary();
                // A zero divisor ends this product with 0; what follows is not read here.
                if (divisor.isZero())
                    return FormNumber::ofInteger(0);
                value = FormNumber::ofDecimal(value.value() / divisor.value());
            } else {
                return value;
            }
        }
    }

    FormNumber unary()
    {
        Depth guard(m_depth);
        if (take(QLatin1Char('-'))) {
            // A minus sign right before a number belongs to it: the digits of the smallest
            // integer, -9223372036854775808 (a form value written out), are no integer alone.
            skipBlanks();
            if (m_pos < m_text.size() && (isAsciiDigit(m_text.at(m_pos)) || m_text.at(m_pos) == QLatin1Char('.')))
                return number(true);
            return negate(unary());
        }
        if (take(QLatin1Char('+')))
            return unary();
        return primary();
    }

    FormNumber primary()
    {
        if (take(QLatin1Char('('))) {
            const FormNumber value = sum();
            if (!take(QLatin1Char(')')))
                fail(QStringLiteral("Missing closing parenthesis"));
            return value;
        }
        skipBlanks();
        if (m_pos >= m_text.size())
            fail(QStringLiteral("Unexpected end of expression"));
        const QChar c = m_text.at(m_pos);
        if (!isAsciiDigit(c) && c != QLatin1Char('.'))
            fail(QStringLiteral("Unexpected char \"%1\" at %2 in \"%3\"").arg(c).arg(m_pos).arg(m_text));
        return number(false);
    }

    // The unsigned number at the current position, negated when `negative`.
    FormNumber number(bool negative)
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isAsciiDigit(m_text.at(m_pos)))
            ++m_pos;
        bool isDecimal = false;
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('.')) {
            isDecimal = true;
            ++m_pos;
            while (m_pos < m_text.size() && isAsciiDigit(m_text.at(m_pos)))
                ++m_pos;
        }
        const QString digits = m_text.mid(start, m_pos - start);
        if (isDecimal) {
            if (digits == QLatin1String("."))
                fail(QStringLiteral("Invalid number \".\""));
            return FormNumber::ofDecimal(negative ? -digits.toDouble() : digits.toDouble());
        }
        bool ok = false;
        const qint64 value = (negative ? QLatin1Char('-') + digits : digits).toLongLong(&ok);
        if (!ok)
            fail(QStringLiteral("Invalid number \"%1\"").arg(digits));
        return FormNumber::ofInteger(value);
    }

    static bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    static FormNumber add(const FormNumber &a, const FormNumber &b, bool subtract)
    {
        if (a.isInteger && b.isInteger) {
            qint64 out = 0;
            const bool overflow = subtract ? __builtin_sub_overflow(a.integer, b.integer, &out)
                                           : __builtin_add_overflow(a.integer, b.integer, &out);
            if (!overflow)
                return FormNumber::ofInteger(out);
        }
        return FormNumber::ofDecimal(subtract ? a.value() - b.value() : a.value() + b.value());
    }

    static FormNumber multiply(const FormNumber &a, const FormNumber &b)
    {
        if (a.isInteger && b.isInteger) {
            qint64 out = 0;
            if (!__builtin_mul_overflow(a.integer, b.integer, &out))
                return FormNumber::ofInteger(out);
        }
        return FormNumber::ofDecimal(a.value() * b.value());
    }

    static FormNumber negate(const FormNumber &a)
    {
        if (a.isInteger && a.integer != std::numeric_limits<qint64>::min())
            return FormNumber::ofInteger(-a.integer);
        return FormNumber::ofDecimal(-a.value());
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

const QRegularExpression &erpReferencePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\{([A-Za-z0-9_]+)(?:(:|=)([A-Za-z0-9_]+))?\\}"));
    return pattern;
}

} // namespace

std::optional<FormNumber> parseFormExpression(const QString &text, QString *error)
{
    try {
        ErpExprParser parser(text);
        return parser.parse();
    } catch (const ErpExprFailure &failure) {
        if (error)
            *error = failure.message;
        return std::nullopt;
    }
}

std::optional<FormNumber> readFormNumber(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (integer.match(text).hasMatch()) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (ok)
            return FormNumber::ofInteger(value);
    }
    if (decimal.match(text).hasMatch()) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (ok && std::isfinite(value))
            return FormNumber::ofDecimal(value);
    }
    return std::nullopt;
}

std::optional<QString> formNumberText(const FormNumber &number)
{
    if (number.isInteger)
        return QString::number(number.integer);
    const double value = number.decimal;
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude >= 1e21 || (magnitude != 0 && magnitude < 1e-6))
        return std::nullopt;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::nullopt;
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<QString> formatComputed(const FormNumber &number)
{
    if (number.isInteger)
        return QString::number(number.integer);
    const double value = number.decimal;
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == std::trunc(value))
        return QString::number(value == 0 ? 0.0 : value, 'f', 0);
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::optional<FormNumber> evalComputeExpression(const QString &expression,
                                                const FormExpressionSources &sources)
{
    QString substituted;
    substituted.reserve(expression.size());
    bool missing = false;
    qsizetype last = 0;
    auto it = erpReferencePattern().globalMatch(expression);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        substituted += QStringView(expression).mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString key = match.captured(1);
        const QString separator = match.captured(2);
        if (separator == QLatin1String("=")) {
            const bool equal = sources.equals && sources.equals(key, match.captured(3));
            substituted += equal ? QLatin1Char('1') : QLatin1Char('0');
            continue;
        }
        std::optional<QString> column;
        if (separator == QLatin1String(":"))
            column = match.captured(3);
        const std::optional<FormNumber> value = sources.value ? sources.value(key, column) : std::nullopt;
        std::optional<QString> text = value ? formNumberText(*value) : std::nullopt;
        // A whole decimal is written without a point; with one it reads back as the decimal it
        // is, not as an integer, which past 64 bits (1e19) would be refused.
        if (text && !value->isInteger && !text->contains(QLatin1Char('.')))
            *text += QLatin1String(".0");
        if (!value) {
            missing = true;
            substituted += QLatin1Char('0');
        } else if (!text) {
            // A value too large or too small for plain digits cannot be read back.
            return std::nullopt;
        } else {
            substituted += *text;
        }
    }
    substituted += QStringView(expression).mid(last);
    if (missing)
        return std::nullopt;
    return parseFormExpression(substituted);
}

QStringList computeExpressionKeys(const QString &expression)
{
    QStringList keys;
    auto it = erpReferencePattern().globalMatch(expression);
    while (it.hasNext())
        keys.append(it.next().captured(1));
    return keys;
}

QDate readBaseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date;
    QString normalized = trimmed;
    const qsizetype space = normalized.indexOf(QLatin1Char(' '));
    if (space == 10)
        normalized[space] = QLatin1Char('T');
    // The calendar date as written: an offset or "Z" does not move it to another day.
    static const QRegularExpression stamp(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T\\d{2}:\\d{2}"));
    const auto match = stamp.match(normalized);
    if (!match.hasMatch())
        return {};
    const QDateTime full = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    if (!full.isValid() && !QDateTime::fromString(normalized.left(16), Qt::ISODate).isValid())
        return {};
    return QDate::fromString(match.captured(1), Qt::ISODate);
}

QDate offsetDate(QDate base, double days)
{
    if (!base.isValid() || !(days > 0) || !std::isfinite(days))
        return {};
    const double rounded = std::round(days);
    if (rounded > 3.0e6)
        return {};
    // Whole calendar days: adding 24-hour steps to a local midnight would slip a day across a
    // daylight-saving change.
    return base.addDays(qint64(rounded));
}

} // namespace vando
