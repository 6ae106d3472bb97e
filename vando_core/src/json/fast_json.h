#pragma once

#include "vando_core/src/json/json.h"

#include <QByteArrayView>

#include <optional>

namespace vando::json {

// Parses UTF-8 JSON with simdjson (on demand) into the same ordered value json::parse gives:
// key order kept, a repeated key keeps its first place and its last value, non-negative integers
// unsigned and negative ones signed, 3.0 a decimal. Absent whenever simdjson cannot decide
// exactly as json::parse would (malformed text, numbers beyond 64 bits, -0.0, nesting near
// kMaxDepth, a scalar document): the caller then parses the ordinary way.
std::optional<Json> fastParse(QByteArrayView utf8);

// Bodies from this size on take the fast path; below it the set-up costs more than it saves.
inline constexpr qsizetype kFastParseMinBytes = 16 * 1024;

} // namespace vando::json
