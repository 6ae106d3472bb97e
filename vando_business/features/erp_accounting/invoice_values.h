#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

#include <optional>

namespace vando::accounting {

// An amount of an invoice answer read as _toDouble reads it, but absent when missing or unreadable:
// for the amounts whose absence means "work it out" (the balance due).
std::optional<double> invoiceAmountOf(const Json *value);
// A typed quantity or price: trimmed and read as a decimal number, 0 when it does not read.
double invoiceDecimal(const QString &text);
// A number for a request body: a whole value as an integer, any other as the decimal it is.
Json invoiceNumberJson(double value);
// A date received with a time cut to its day ("2024-03-01T00:00:00Z" -> "2024-03-01").
QString invoiceDateText(const Json *value);

} // namespace vando::accounting
