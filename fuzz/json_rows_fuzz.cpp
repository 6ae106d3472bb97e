// JsonRows (the list pages' rows kept as the answer's text) against the ordinary way of reading a
// list answer: whenever the text is taken, the ordinary parser reads it too, and every row, read
// whole or walked field by field, is the row the ordinary way gives; a text that is refused comes
// back untouched (the caller then reads it the ordinary way). One difference is allowed, as for
// json::fastParse: simdjson cannot tell "-0" from "0", so the integer zero may be signed on one
// path and unsigned on the other (both read as 0).
#include "fuzz/fuzz_input.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/json/json_rows.h"

#include <cstring>

namespace {

bool jsonRowsSame(const vando::Json &a, const vando::Json &b)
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
            if (x.key() != y.key() || !jsonRowsSame(*x, *y))
                return false;
        return true;
    }
    case Kind::array: {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!jsonRowsSame(a[i], b[i]))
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    const QByteArray original(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray text = original;
    const std::optional<JsonRows> rows = JsonRows::fromAnswer(text);
    if (!rows) {
        VANDO_FUZZ_CHECK(text == original);
        return 0;
    }
    const std::optional<Json> ordinary = json::parse(QByteArrayView(original));
    VANDO_FUZZ_CHECK(ordinary.has_value());
    const ApiResponse answer(200, *ordinary);
    QList<Json> expected;
    for (const Json &item : answer.list())
        if (item.is_object())
            expected.append(item);
    VANDO_FUZZ_CHECK(rows->size() == expected.size());
    for (qsizetype i = 0; i < rows->size(); ++i) {
        VANDO_FUZZ_CHECK(jsonRowsSame(rows->row(i), expected.at(i)));
        Json walked = Json::object();
        rows->forEachField(i, [&walked](const JsonRowField &field) {
            walked[std::string(field.key)] = field.isString ? Json(std::string(field.string)) : *field.value;
        });
        VANDO_FUZZ_CHECK(jsonRowsSame(walked, expected.at(i)));
    }
    return 0;
}
