#pragma once

#include "vando_core/src/json/json.h"

#include <optional>
#include <string_view>

namespace vando::json {

// A count or size the server sent (a file size, an unread or reaction count): a JSON number cut
// toward zero and held within 0 … 2^63−1. A decimal past the range (1e300, infinity) or an
// integer past 2^63−1 reads as the largest count, a negative one as 0 and NaN as 0, so no
// conversion of a huge value is undefined and no count arithmetic starts below zero. Absent when
// the value is not a number (texts of digits included: a count is a number).
std::optional<qint64> countOf(const Json &value);
std::optional<qint64> count(const Json &object, std::string_view key);

} // namespace vando::json
