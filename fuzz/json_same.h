#pragma once

#include "vando_core/src/json/json.h"

#include <cstring>

namespace vando::fuzz {

// The same value down to the kind of every number (unsigned, signed, decimal), the key order and
// the texts; decimals bit for bit (-0.0 and 0.0 are different answers). One difference is allowed:
// simdjson cannot tell "-0" from "0", so the integer zero may be signed on one side and unsigned
// on the other (both read as 0).
inline bool sameJson(const Json &a, const Json &b)
{
    using Kind = Json::value_t;
    if (a.is_number_integer() && b.is_number_integer() && a == 0 && b == 0)
        return true;
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Kind::object: {
        if (a.size() != b.size())
            return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !sameJson(*x, *y))
                return false;
        return true;
    }
    case Kind::array: {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameJson(a[i], b[i]))
                return false;
        return true;
    }
    case Kind::number_float: {
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
        return a == b;
    }
}

} // namespace vando::fuzz
