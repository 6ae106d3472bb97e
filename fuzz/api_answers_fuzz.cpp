// API answers and the lenient readers: a body with a content type, as the API client decodes it,
// then every reader a page uses on what came back.
#include "fuzz/fuzz_input.h"
#include "vando_core/src/api/api_response.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/json/json_limits.h"

namespace {

const char *const kContentTypes[] = {
    "application/json", "application/json; charset=utf-8", "text/html", "text/plain; charset=ISO-8859-1",
    "application/json; charset=x-unknown", "", "application/json; charset=\"UTF-16\"",
};

void readEverything(const vando::Json &value, int depth)
{
    using namespace vando;
    (void)json::textForm(value);
    (void)json::numberOf(value);
    (void)json::integerOf(value);
    (void)json::booleanOf(value);
    (void)json::textList(value, true);
    if (depth > 4 || !value.is_object())
        return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string &key = it.key();
        (void)json::optText(value, key);
        (void)json::number(value, key);
        (void)json::integer(value, key);
        (void)json::boolean(value, key);
        readEverything(json::object(value, key), depth + 1);
        readEverything(json::list(value, key), depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const char *contentType = kContentTypes[in.byte() % std::size(kContentTypes)];
    const int status = 100 + in.byte() * 2;
    RawResponse raw;
    raw.statusCode = status;
    raw.headers = {{"Content-Type", contentType}};
    raw.body = in.rest();

    const ApiResponse response = ApiResponse::fromRaw(raw);
    const ApiResponse copy = response; // copying a value must never recurse without bound
    (void)copy.message();
    (void)copy.code();
    (void)copy.isSuccess();
    readEverything(copy.body(), 0);
    for (const Json &row : copy.list())
        readEverything(row, 1);

    // What the client prints is what the library prints, and reads back as the same value.
    const QByteArray printed = json::dump(copy.data());
    const std::optional<Json> again = json::parse(QByteArrayView(printed));
    VANDO_FUZZ_CHECK(again.has_value());
    VANDO_FUZZ_CHECK(json::dump(*again) == printed);
    return 0;
}
