#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

namespace vando::accounting {

// A date received with a time cut to its day ("2024-03-01T00:00:00Z" -> "2024-03-01").
QString invoiceDateText(const Json *value);

} // namespace vando::accounting
