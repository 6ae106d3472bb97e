#pragma once

#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>

namespace vando {

// Amounts read the same in every language: "," between groups of three digits, "." before the
// decimals, two decimals only when the value has a fraction.
QString formatThousands(double value);
QString formatThousandsInteger(std::int64_t value);
QString formatThousandsInteger(std::uint64_t value);

template <std::integral T>
QString formatThousands(T value)
{
    if constexpr (std::is_signed_v<T>)
        return formatThousandsInteger(static_cast<std::int64_t>(value));
    else
        return formatThousandsInteger(static_cast<std::uint64_t>(value));
}

// For values of unknown type: an invalid/null QVariant (absent) gives the empty text, a number is
// grouped, any other value is grouped when its text without commas reads as a number and is
// returned unchanged otherwise.
QString formatMoneyValue(const QVariant &value);
QString formatMoneyValue(const nlohmann::ordered_json &value);
QString formatMoneyValue(const QString &text);

// Whether a record field's JSON key names an amount of money ("net_salary", "credit_limit"),
// the listed word standing whole between underscores or the ends of the key.
bool isMoneyKey(const QString &key);

// Inserts a "," before every digit followed by whole groups of three digits.
QString groupThousands(const QString &digits);

} // namespace vando
