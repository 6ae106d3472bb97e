#include "vando_core/src/money/money.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vando {

namespace {

constexpr qint64 kMoneyInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kMoneyInt64Min = std::numeric_limits<qint64>::min();
// Anything longer is not an amount anyone typed or a server wrote, and reading it would only cost.
constexpr qsizetype kMaxMoneyTextLength = 64;
constexpr int kMoneyMaxScale = 18;

constexpr std::array<qint64, 19> kMoneyPowersOfTen = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};

void setMoneyProblem(MoneyProblem *problem, MoneyProblem value)
{
    if (problem)
        *problem = value;
}

qint64 moneySaturated(__int128 value)
{
    if (value > kMoneyInt64Max)
        return kMoneyInt64Max;
    if (value < kMoneyInt64Min)
        return kMoneyInt64Min;
    return qint64(value);
}

// value / 10^places, halves away from zero.
__int128 moneyDivideRounded(__int128 value, int places)
{
    if (places <= 0)
        return value;
    const __int128 divisor = kMoneyPowersOfTen[std::min(places, kMoneyMaxScale)];
    const bool negative = value < 0;
    const __int128 magnitude = negative ? -value : value;
    __int128 quotient = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++quotient;
    return negative ? -quotient : quotient;
}

// A number written out in decimal: value = digits x 10^exponent.
struct MoneyDecimalText {
    bool negative = false;
    QString digits; // the integral and fractional digits, leading zeros dropped
    int exponent = 0;
};

bool isMoneyGroupSeparator(QChar c)
{
    return c == u',' || c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

bool isMoneyDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads "[sign] integral [. fraction]" where the integral part may be grouped in threes, and,
// for what a server wrote, an exponent. "12,50" is refused: read as 1250 it would be a French
// 12.50 multiplied by a hundred.
std::optional<MoneyDecimalText> readMoneyDecimalText(const QString &raw, bool allowExponent, MoneyProblem *problem)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) {
        setMoneyProblem(problem, MoneyProblem::empty);
        return std::nullopt;
    }
    const auto unreadable = [problem]() -> std::optional<MoneyDecimalText> {
        setMoneyProblem(problem, MoneyProblem::unreadable);
        return std::nullopt;
    };
    if (text.size() > kMaxMoneyTextLength)
        return unreadable();
    MoneyDecimalText out;
    qsizetype i = 0;
    if (text[i] == u'-' || text[i] == QChar(0x2212)) {
        out.negative = true;
        ++i;
    } else if (text[i] == u'+') {
        ++i;
    }
    QString integral;
    QList<int> groups{0};
    std::optional<QChar> separator;
    for (; i < text.size() && (isMoneyDigit(text[i]) || isMoneyGroupSeparator(text[i])); ++i) {
        if (isMoneyDigit(text[i])) {
            integral += text[i];
            ++groups.last();
            continue;
        }
        if (separator && *separator != text[i])
            return unreadable();
        separator = text[i];
        groups.append(0);
    }
    if (groups.size() > 1) {
        if (groups.first() < 1 || groups.first() > 3)
            return unreadable();
        for (qsizetype g = 1; g < groups.size(); ++g)
            if (groups[g] != 3)
                return unreadable();
    }
    QString fraction;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && isMoneyDigit(text[i]); ++i)
            fraction += text[i];
    }
    if (integral.isEmpty() && fraction.isEmpty())
        return unreadable();
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        if (!allowExponent)
            return unreadable();
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            negativeExponent = text[i++] == u'-';
        const qsizetype start = i;
        for (; i < text.size() && isMoneyDigit(text[i]); ++i) {
            // Past four digits the value is 0 or far out of range either way.
            if (i - start < 4)
                exponent = exponent * 10 + text[i].digitValue();
        }
        if (i == start)
            return unreadable();
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return unreadable();
    QString digits = integral + fraction;
    qsizetype lead = 0;
    while (lead < digits.size() && digits[lead] == u'0')
        ++lead;
    out.digits = digits.mid(lead);
    out.exponent = exponent - int(fraction.size());
    return out;
}

// The decimal as a whole number of 10^-places units. With rounding, the digits past the places
// round with halves away from zero; without, any non-zero digit there refuses the value.
std::optional<qint64> moneyUnitsOf(const MoneyDecimalText &text, int places, bool round, MoneyProblem *problem)
{
    if (text.digits.isEmpty())
        return 0;
    const long shift = long(text.exponent) + places;
    QString kept;
    bool roundUp = false;
    if (shift >= 0) {
        if (text.digits.size() + shift > 15) {
            setMoneyProblem(problem, MoneyProblem::tooLarge);
            return std::nullopt;
        }
        kept = text.digits + QString(qsizetype(shift), u'0');
    } else {
        const qsizetype drop = qsizetype(-shift);
        const qsizetype keep = std::max<qsizetype>(0, text.digits.size() - drop);
        kept = text.digits.left(keep);
        const QString dropped = text.digits.mid(keep);
        const bool anyDropped = std::any_of(dropped.begin(), dropped.end(), [](QChar c) { return c != u'0'; });
        if (!round && anyDropped) {
            setMoneyProblem(problem, MoneyProblem::tooManyDecimals);
            return std::nullopt;
        }
        // The first digit dropped; when more digits are dropped than there are, it is a leading 0.
        roundUp = round && drop <= text.digits.size() && text.digits[keep].digitValue() >= 5;
    }
    if (kept.size() > 15) {
        setMoneyProblem(problem, MoneyProblem::tooLarge);
        return std::nullopt;
    }
    qint64 units = kept.isEmpty() ? 0 : kept.toLongLong();
    if (roundUp)
        ++units;
    if (units > Money::kMaxMinorUnits) {
        setMoneyProblem(problem, MoneyProblem::tooLarge);
        return std::nullopt;
    }
    return text.negative ? -units : units;
}

QString groupMoneyDigits(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

} // namespace

int currencyDecimals(const QString &code)
{
    static const char *const kNoMinorUnit[] = {"BIF", "CLP", "DJF", "GNF", "ISK", "JPY", "KMF", "KRW", "PYG",
                                                "RWF", "UGX", "UYI", "VND", "VUV", "XAF", "XOF", "XPF"};
    static const char *const kThousandths[] = {"BHD", "IQD", "JOD", "KWD", "LYD", "OMR", "TND"};
    static const char *const kTenThousandths[] = {"CLF", "UYW"};
    const QString c = code.trimmed().toUpper();
    for (const char *x : kNoMinorUnit)
        if (c == QLatin1String(x))
            return 0;
    for (const char *x : kThousandths)
        if (c == QLatin1String(x))
            return 3;
    for (const char *x : kTenThousandths)
        if (c == QLatin1String(x))
            return 4;
    return 2;
}

// ---------------------------------------------------------------------------------------------

std::optional<Decimal> Decimal::parse(const QString &text, int maxScale, MoneyProblem *problem)
{
    setMoneyProblem(problem, MoneyProblem::none);
    const std::optional<MoneyDecimalText> read = readMoneyDecimalText(text, false, problem);
    if (!read)
        return std::nullopt;
    MoneyDecimalText value = *read;
    // Trailing zeros after the point say nothing: "2.50" is 2.5.
    while (value.exponent < 0 && value.digits.endsWith(u'0')) {
        value.digits.chop(1);
        ++value.exponent;
    }
    const int scale = value.digits.isEmpty() ? 0 : std::max(0, -value.exponent);
    if (scale > std::clamp(maxScale, 0, kMoneyMaxScale)) {
        setMoneyProblem(problem, MoneyProblem::tooManyDecimals);
        return std::nullopt;
    }
    const std::optional<qint64> units = moneyUnitsOf(value, scale, false, problem);
    if (!units)
        return std::nullopt;
    return Decimal{*units, scale};
}

double Decimal::toDouble() const
{
    return double(units) / double(kMoneyPowersOfTen[std::clamp(scale, 0, kMoneyMaxScale)]);
}

Json Decimal::toJson() const
{
    const qint64 unit = kMoneyPowersOfTen[std::clamp(scale, 0, kMoneyMaxScale)];
    if (units % unit == 0)
        return Json(units / unit);
    return Json(toDouble());
}

// ---------------------------------------------------------------------------------------------

int Money::clampDecimals(int decimals)
{
    return std::clamp(decimals, 0, kMaxDecimals);
}

Money Money::fromMinor(qint64 minorUnits, int decimals)
{
    Money money(decimals);
    money.m_minor = minorUnits;
    return money;
}

std::optional<Money> Money::fromJson(const Json *value, int decimals)
{
    return value ? fromJson(*value, decimals) : std::nullopt;
}

std::optional<Money> Money::fromJson(const Json &value, int decimals)
{
    const int places = clampDecimals(decimals);
    const qint64 unit = kMoneyPowersOfTen[places];
    if (value.is_number_unsigned()) {
        const auto whole = value.get<std::uint64_t>();
        if (whole > std::uint64_t(kMaxMinorUnits / unit))
            return std::nullopt;
        return fromMinor(qint64(whole) * unit, places);
    }
    if (value.is_number_integer()) {
        const auto whole = value.get<qint64>();
        if (whole > kMaxMinorUnits / unit || whole < -(kMaxMinorUnits / unit))
            return std::nullopt;
        return fromMinor(whole * unit, places);
    }
    QString text;
    if (value.is_number_float()) {
        // The shortest text that reads back as the same double, so 0.30000000000000004 rounds to
        // 0.30 as it is written, not through another binary product.
        if (!std::isfinite(value.get<double>()))
            return std::nullopt;
        text = json::textForm(value).value_or(QString());
    } else if (value.is_string()) {
        text = json::toQString(value.get_ref<const std::string &>());
    } else {
        return std::nullopt;
    }
    const std::optional<MoneyDecimalText> read = readMoneyDecimalText(text, true, nullptr);
    if (!read)
        return std::nullopt;
    const std::optional<qint64> minor = moneyUnitsOf(*read, places, true, nullptr);
    if (!minor)
        return std::nullopt;
    return fromMinor(*minor, places);
}

std::optional<Money> Money::parse(const QString &text, int decimals, MoneyProblem *problem)
{
    setMoneyProblem(problem, MoneyProblem::none);
    const int places = clampDecimals(decimals);
    const std::optional<MoneyDecimalText> read = readMoneyDecimalText(text, false, problem);
    if (!read)
        return std::nullopt;
    const std::optional<qint64> minor = moneyUnitsOf(*read, places, false, problem);
    if (!minor)
        return std::nullopt;
    return fromMinor(*minor, places);
}

Money Money::withDecimals(int decimals) const
{
    const int places = clampDecimals(decimals);
    if (places == m_decimals)
        return *this;
    if (places > m_decimals)
        return fromMinor(moneySaturated(__int128(m_minor) * kMoneyPowersOfTen[places - m_decimals]), places);
    return fromMinor(moneySaturated(moneyDivideRounded(m_minor, m_decimals - places)), places);
}

int Money::compare(const Money &other) const
{
    const int places = std::max(m_decimals, other.m_decimals);
    const __int128 a = __int128(m_minor) * kMoneyPowersOfTen[places - m_decimals];
    const __int128 b = __int128(other.m_minor) * kMoneyPowersOfTen[places - other.m_decimals];
    return a < b ? -1 : (a > b ? 1 : 0);
}

Money Money::operator+(const Money &other) const
{
    const int places = std::max(m_decimals, other.m_decimals);
    const __int128 a = __int128(m_minor) * kMoneyPowersOfTen[places - m_decimals];
    const __int128 b = __int128(other.m_minor) * kMoneyPowersOfTen[places - other.m_decimals];
    return fromMinor(moneySaturated(a + b), places);
}

Money Money::operator-(const Money &other) const
{
    return *this + (-other);
}

Money Money::operator-() const
{
    return fromMinor(moneySaturated(-__int128(m_minor)), m_decimals);
}

std::optional<Money> Money::times(const Decimal &factor) const
{
    const int scale = std::clamp(factor.scale, 0, kMoneyMaxScale);
    const __int128 product = moneyDivideRounded(__int128(m_minor) * factor.units, scale);
    if (product > kMaxMinorUnits || product < -kMaxMinorUnits)
        return std::nullopt;
    return fromMinor(qint64(product), m_decimals);
}

double Money::toDouble() const
{
    return double(m_minor) / double(kMoneyPowersOfTen[m_decimals]);
}

Json Money::toJson() const
{
    const qint64 unit = kMoneyPowersOfTen[m_decimals];
    if (m_minor % unit == 0)
        return Json(m_minor / unit);
    // Exact: the minor units are a whole number below 2^53 and the quotient is rounded once, to
    // the double whose shortest text is this very decimal (fifteen digits at most).
    return Json(double(m_minor) / double(unit));
}

QString Money::groupedMagnitude(Decimals decimals) const
{
    const quint64 magnitude = m_minor < 0 ? quint64(0) - quint64(m_minor) : quint64(m_minor);
    const quint64 unit = quint64(kMoneyPowersOfTen[m_decimals]);
    const QString whole = groupMoneyDigits(QString::number(magnitude / unit));
    const quint64 fraction = magnitude % unit;
    if (m_decimals == 0 || (decimals == Decimals::whenFraction && fraction == 0))
        return whole;
    return whole + u'.' + QStringLiteral("%1").arg(fraction, m_decimals, 10, QLatin1Char('0'));
}

QString Money::grouped(Decimals decimals) const
{
    const QString magnitude = groupedMagnitude(decimals);
    return m_minor < 0 ? u'-' + magnitude : magnitude;
}

QString Money::toPlainText() const
{
    QString text = grouped(Decimals::always);
    text.remove(u',');
    return text;
}

} // namespace vando
