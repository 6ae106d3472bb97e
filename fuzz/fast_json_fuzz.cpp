// json::fastParse (simdjson) against the ordinary parser: whenever the fast path answers a value,
// the ordinary parser answers the same one, with the same kinds of numbers (unsigned, signed,
// decimal), the same key order and the same texts; the fast path may refuse anything (the caller
// then parses the ordinary way). One difference is allowed: simdjson cannot tell "-0" from "0",
// so the integer zero may be signed on one path and unsigned on the other (both read as 0).
#include "fuzz/fuzz_input.h"
#include "fuzz/json_same.h"
#include "vando_core/src/json/fast_json.h"
#include "vando_core/src/json/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<Json> fast = json::fastParse(text);
    if (!fast)
        return 0;
    const std::optional<Json> ordinary = json::parse(text);
    VANDO_FUZZ_CHECK(ordinary.has_value());
    VANDO_FUZZ_CHECK(fuzz::sameJson(*fast, *ordinary));
    return 0;
}
