#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace vando {

// How many digits an amount of the currency keeps after the point, as ISO 4217 gives them: 0 for
// the currencies without a minor unit (UGX, RWF, JPY, ...), 3 for those counted in thousandths
// (KWD, BHD, ...), 2 for every other code, an empty one or an unknown one included.
int currencyDecimals(const QString &code);

// Why typed text is not an amount (or a quantity).
enum class MoneyProblem {
    none,
    empty,
    unreadable,      // not a number, or separators that are not groups of three ("12,50")
    tooManyDecimals, // more digits after the point than the currency (or the quantity) keeps
    tooLarge,
};

// An exact decimal number, units / 10^scale: what an amount is multiplied by (a quantity, a rate).
struct Decimal {
    qint64 units = 0;
    int scale = 0;

    // Text typed by a user, read as Money::parse reads it, with at most maxScale decimals.
    static std::optional<Decimal> parse(const QString &text, int maxScale = 6, MoneyProblem *problem = nullptr);

    bool isZero() const { return units == 0; }
    double toDouble() const;
    // For a request body: a whole value as an integer, any other as the decimal it is.
    Json toJson() const;
};

// An amount of money held exactly, as a whole number of the currency's minor units (cents) with
// the currency's decimals, so that sums and comparisons never meet binary fractions
// (0.1 + 0.2 is 0.30, never 0.30000000000000004) and no amount shows as "-0.00".
class Money {
public:
    // Fifteen digits: every amount up to this reads back exactly from the JSON number it is sent as.
    static constexpr qint64 kMaxMinorUnits = 999'999'999'999'999;
    static constexpr int kMaxDecimals = 4;

    Money() = default;
    explicit Money(int decimals) : m_decimals(clampDecimals(decimals)) {}
    static Money fromMinor(qint64 minorUnits, int decimals = 2);

    // A server value: a JSON number, or a text that reads as one (grouping commas and an exponent
    // allowed), rounded to the currency's decimals with halves away from zero. Absent for a missing
    // value, null, anything unreadable and amounts past the range.
    static std::optional<Money> fromJson(const Json &value, int decimals = 2);
    static std::optional<Money> fromJson(const Json *value, int decimals = 2);
    // Text typed by a user: blanks around it, an optional sign, "," or a blank between groups of
    // three digits, and no more decimals than the currency keeps (nothing is rounded away behind
    // the user's back). Absent otherwise, with the reason in problem.
    static std::optional<Money> parse(const QString &text, int decimals = 2, MoneyProblem *problem = nullptr);

    qint64 minorUnits() const { return m_minor; }
    int decimals() const { return m_decimals; }
    bool isZero() const { return m_minor == 0; }
    bool isPositive() const { return m_minor > 0; }
    bool isNegative() const { return m_minor < 0; }

    // Amounts of different decimals meet at the larger; the result is held at the limits of the
    // 64-bit range rather than wrapping (a sum of in-range amounts never gets there in practice).
    Money operator+(const Money &other) const;
    Money operator-(const Money &other) const;
    Money operator-() const;
    Money &operator+=(const Money &other) { return *this = *this + other; }
    Money &operator-=(const Money &other) { return *this = *this - other; }
    bool operator==(const Money &other) const { return compare(other) == 0; }
    std::strong_ordering operator<=>(const Money &other) const { return compare(other) <=> 0; }
    // The amount times a factor (a line's quantity), to the nearest minor unit with halves away
    // from zero; absent when the result is past the range.
    std::optional<Money> times(const Decimal &factor) const;
    // The same amount held with other decimals, rounded with halves away from zero when fewer.
    Money withDecimals(int decimals) const;

    // For drawing (a chart's bar, a statement's cell): sums and comparisons stay in Money.
    double toDouble() const;
    // For a request body: a whole amount as an integer, any other as the decimal number with the
    // currency's decimals (0.3, never 0.30000000000000004).
    Json toJson() const;
    // "1250.50", "-3.00", "0.00": every decimal, no grouping (an input's text).
    QString toPlainText() const;
    // Decimals always, or only when the amount has a fraction ("1,250" but "1,250.50").
    enum class Decimals { always, whenFraction };
    // "," between groups of three digits, "." before the decimals, "-" before a negative amount;
    // zero never carries a sign.
    QString grouped(Decimals decimals = Decimals::whenFraction) const;
    // grouped() of the amount's magnitude.
    QString groupedMagnitude(Decimals decimals = Decimals::whenFraction) const;

private:
    static int clampDecimals(int decimals);
    int compare(const Money &other) const;

    qint64 m_minor = 0;
    int m_decimals = 2;
};

} // namespace vando
