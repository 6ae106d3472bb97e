#pragma once

#include "vando_core/src/json/json.h"

#include <simdjson.h>

namespace vando::json {

// The ordered value of a simdjson element, as json::parse would give it: key order kept, a
// repeated key keeps its first place and its last value, non-negative integers unsigned. False
// where simdjson's reading may differ from the ordinary parser's (a decimal -0.0): the caller then
// reads the text the ordinary way.
bool fastBuild(const simdjson::dom::element &value, Json &out);

} // namespace vando::json
