#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

#include <optional>

namespace vando::scm {

// The amount text shown beside prices and totals on the purchasing screens: no currency sign,
// "," between thousands and "." before two decimals, whatever the locale.
class NumberFormatHelper {
public:
    static QString money(double amount);
};

// An amount or quantity out of a JSON value whatever its form: a number as it is, else its text
// parsed as a decimal number, else 0 (null, unreadable text, lists and maps).
double toDouble(const Json &value);

// The text of an amount field that groups thousands with "," as the user types: every "," is
// dropped before reading. Absent when the rest is not a finite decimal number, so that a typo is
// refused instead of being read as 0; empty text is absent as well.
std::optional<double> readGroupedAmount(const QString &text);

} // namespace vando::scm
