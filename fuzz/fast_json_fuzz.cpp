// json::fastParse (simdjson) against the ordinary parser: whenever the fast path answers a value,
// the ordinary parser answers the same one, with the same kinds of numbers (unsigned, signed,
// decimal), the same key order and the same texts; the fast path may refuse anything (the caller
// then parses the ordinary way). One difference is allowed: simdjson cannot tell "-0" from "0",
// so the integer zero may be signed on one path and unsigned on the other (both read as 0).
#include "fuzz/fuzz_input.h"
#include "vando_core/src/json/fast_json.h"
#include "vando_core/src/json/json.h"

#include <cstring>

namespace {

bool fastJsonSame(const vando::Json &a, const vando::Json &b)
{
    using Kind = vando::Json::value_t;
    if (a.is_number_integer() && b.is_number_integer() && a == 0 && b == 0)
        return true;
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Kind::object: {
        if (a.size() != b.size())
            return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !fastJsonSame(*x, *y))
                return false;
        return true;
    }
    case Kind::array: {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!fastJsonSame(a[i], b[i]))
                return false;
        return true;
    }
    case Kind::number_float: {
        // Bit for bit: -0.0 and 0.0 are different answers.
        const double x = a.get<double>();
        const double y = b.get<double>();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
        return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Json> fast = json::fastParse(text);
    if (!fast)
        return 0;
    const std::optional<Json> ordinary = json::parse(text);
    VANDO_FUZZ_CHECK(ordinary.has_value());
    VANDO_FUZZ_CHECK(fastJsonSame(*fast, *ordinary));
    return 0;
}
