#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <string_view>

namespace vando::accounting {

// An amount from a server answer, read the one way every accounting page reads it: a missing
// value (or null) is 0, a number is taken as it is, anything else is read from its text form as
// a decimal number and is 0 when it does not read. A text that reads as infinity or NaN counts as
// unreadable, so no total on screen can turn into "inf".
double _toDouble(const Json *value);
double _toDouble(const Json &value);
// The amount under key of an object (0 when the object lacks it or is not an object).
double _toDouble(const Json &object, std::string_view key);

// The currency code to write before the amounts of an answer: the answer's own "currency" when it
// carries a usable code, else the tenant's currency (accounting settings, then the tenant
// profile), else the empty text. Never a fixed country's code.
QString accountingCurrency(const Json &answer = Json());
// The tenant's currency as known now, without a request (empty when it has not loaded yet).
QString tenantCurrencyCode();
// Loads the tenant's currency when it is not known yet and answers tenantCurrencyCode(); never
// throws (a failed load leaves the code empty and is tried again next time).
QCoro::Task<QString> loadTenantCurrencyCode();

} // namespace vando::accounting
