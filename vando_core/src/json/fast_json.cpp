#include "vando_core/src/json/fast_json.h"

#include "vando_core/src/json/fast_json_build.h"
#include "vando_core/src/json/json_limits.h"

#include <cmath>

namespace vando::json {

namespace sj = simdjson::dom;

// Every failure is reported as false: the caller falls back to the ordinary parser, which has the
// last word on text that simdjson refuses or might read differently.
bool fastBuild(const sj::element &value, Json &out)
{
    switch (value.type()) {
    case sj::element_type::OBJECT: {
        const sj::object fields(value);
        out = Json::object();
        Json::object_t &members = out.get_ref<Json::object_t &>();
        members.reserve(fields.size());
        for (const sj::key_value_pair field : fields) {
            // A repeated key keeps its first place and takes the last value, as the ordinary
            // parser does; keys are few, so the scan is cheaper than a map.
            Json *slot = nullptr;
            for (auto &member : members)
                if (member.first == field.key) {
                    slot = &member.second;
                    break;
                }
            if (!slot)
                slot = &members.emplace_back(std::string(field.key), Json()).second;
            if (!fastBuild(field.value, *slot))
                return false;
        }
        return true;
    }
    case sj::element_type::ARRAY: {
        const sj::array items(value);
        out = Json::array();
        out.get_ref<Json::array_t &>().reserve(items.size());
        for (const sj::element item : items) {
            out.push_back(Json());
            if (!fastBuild(item, out.back()))
                return false;
        }
        return true;
    }
    case sj::element_type::STRING: {
        out = std::string(std::string_view(value));
        return true;
    }
    case sj::element_type::BOOL:
        out = bool(value);
        return true;
    case sj::element_type::NULL_VALUE:
        out = nullptr;
        return true;
    case sj::element_type::INT64: {
        const std::int64_t i = std::int64_t(value);
        // The ordinary parser files every integer without a sign as unsigned.
        if (i >= 0)
            out = std::uint64_t(i);
        else
            out = i;
        return true;
    }
    case sj::element_type::UINT64:
        out = std::uint64_t(value);
        return true;
    case sj::element_type::DOUBLE: {
        const double d = double(value);
        // simdjson reads "-0" as a decimal; the ordinary parser as the integer 0. Both spellings
        // end here, so the ordinary parser decides.
        if (d == 0 && std::signbit(d))
            return false;
        out = d;
        return true;
    }
    }
    return false;
}

std::optional<Json> fastParse(QByteArrayView utf8)
{
    thread_local sj::parser parser;
    // A little shallower than the ordinary parser's bound: a document near the bound always takes
    // the ordinary path, so both paths refuse the same documents.
    constexpr size_t depth = size_t(kMaxDepth) - 2;
    const size_t size = size_t(utf8.size());
    if (parser.capacity() < size || parser.max_depth() != depth)
        if (parser.allocate(std::max(size, size_t(64 * 1024)), depth) != simdjson::SUCCESS)
            return std::nullopt;
    sj::element root;
    if (parser.parse(utf8.data(), size, true).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    if (!root.is_object() && !root.is_array())
        return std::nullopt;
    Json out;
    if (!fastBuild(root, out))
        return std::nullopt;
    return out;
}

} // namespace vando::json
