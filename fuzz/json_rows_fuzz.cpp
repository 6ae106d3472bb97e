// JsonRows (the list pages' rows kept as the answer's text) against the ordinary way of reading a
// list answer: whenever the text is taken, the ordinary parser reads it too, and every row, read
// whole or walked field by field, is the row the ordinary way gives; a text that is refused comes
// back untouched (the caller then reads it the ordinary way). One difference is allowed, as for
// json::fastParse: simdjson cannot tell "-0" from "0", so the integer zero may be signed on one
// path and unsigned on the other (both read as 0).
#include "fuzz/fuzz_input.h"
#include "fuzz/json_same.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/json/json_rows.h"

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
        VANDO_FUZZ_CHECK(fuzz::sameJson(rows->row(i), expected.at(i)));
        Json walked = Json::object();
        rows->forEachField(i, [&walked](const JsonRowField &field) {
            walked[std::string(field.key)] = field.isString ? Json(std::string(field.string)) : *field.value;
        });
        VANDO_FUZZ_CHECK(fuzz::sameJson(walked, expected.at(i)));
    }
    return 0;
}
