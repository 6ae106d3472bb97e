#include "vando_core/src/api/api_response.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/json/json_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vando {
namespace coretest {

Json parsed(const char *text)
{
    return json::parse(QByteArrayView(text)).value_or(Json());
}

TEST(Json, TextFormKeepsTheServersSpelling)
{
    const Json doc = parsed(R"({"i": 12, "neg": -3, "d": 3.0, "f": 2.5, "t": true, "s": "x",
                               "n": null, "o": {"a": 1}, "big": 18446744073709551615})");
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"i", "12"},    {"neg", "-3"}, {"d", "3.0"},   {"f", "2.5"},
        {"t", "true"},  {"s", "x"},    {"n", std::nullopt}, {"o", R"({"a":1})"},
        {"missing", std::nullopt},     {"big", "18446744073709551615"},
    };
    for (const auto &[key, expected] : cases)
        EXPECT_EQ(json::optText(doc, key), expected) << key;
}

TEST(Json, LenientReadersNeverThrow)
{
    const Json doc = parsed(R"({"n": "12", "f": 4.0, "x": "abc", "b": "true", "l": [1, null, "", "a"],
                               "o": 5})");
    EXPECT_EQ(json::integer(doc, "n"), 12);
    EXPECT_EQ(json::integer(doc, "f"), 4);
    EXPECT_EQ(json::integer(doc, "x"), std::nullopt);
    EXPECT_EQ(json::number(doc, "n"), 12.0);
    EXPECT_EQ(json::boolean(doc, "b"), true);
    EXPECT_EQ(json::boolean(doc, "n"), std::nullopt);
    EXPECT_TRUE(json::object(doc, "o").is_object());
    EXPECT_TRUE(json::list(doc, "o").empty());
    EXPECT_EQ(json::textList(json::list(doc, "l")), (QStringList{"1", "", "a"}));
    EXPECT_EQ(json::textList(json::list(doc, "l"), true), (QStringList{"1", "a"}));
    // Readers on something that is not an object.
    EXPECT_EQ(json::optText(Json::array(), "a"), std::nullopt);
    EXPECT_EQ(json::integer(Json(), "a"), std::nullopt);
    EXPECT_FALSE(json::parse(QByteArrayView("{not json")).has_value());
}

TEST(Json, CountsAreHeldWithinRange)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const struct {
        Json value;
        std::optional<qint64> count;
    } cases[] = {
        {12, 12},
        {12.9, 12},
        {-3, 0},
        {-0.5, 0},
        {1e300, most},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<std::uint64_t>::max(), most},
        {9223372036854775808.0, most},
        {"12", std::nullopt},
        {true, std::nullopt},
        {nullptr, std::nullopt},
        {Json::array({1}), std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(json::countOf(c.value), c.count) << c.value.dump();
        EXPECT_EQ(json::count(Json{{"n", c.value}}, "n"), c.count) << c.value.dump();
    }
    EXPECT_EQ(json::count(Json::object(), "n"), std::nullopt);
}

TEST(Json, PayloadsFromQtTexts)
{
    const Json body = {{"name", QStringLiteral("Zawadi Ñ")}, {"tags", QStringList{"a", "b"}}};
    EXPECT_EQ(json::dump(body), QByteArray(R"({"name":"Zawadi Ñ","tags":["a","b"]})"));
    EXPECT_EQ(body["name"].get<QString>(), QStringLiteral("Zawadi Ñ"));
}

struct ListCase {
    const char *name;
    const char *body;
    const char *expected;
};

TEST(ApiResponse, ListView)
{
    const ListCase cases[] = {
        {"bare list", R"([1,2])", "[1,2]"},
        {"data list", R"({"items":[9],"data":[1]})", "[1]"},
        {"items before results", R"({"results":[2],"items":[1]})", "[1]"},
        {"data object, first list in key order", R"({"data":{"x":[0]},"b":[1],"a":[2]})", "[1]"},
        {"no list at all", R"({"data":{"x":1},"n":2})", "[]"},
        {"scalar", R"(7)", "[]"},
    };
    for (const auto &c : cases) {
        const ApiResponse r(200, parsed(c.body));
        EXPECT_EQ(r.list().dump(), std::string(c.expected)) << c.name;
    }
}

TEST(ApiResponse, BodyMessageAndCode)
{
    EXPECT_EQ(ApiResponse(200, parsed(R"({"data":{"id":7}})")).body().dump(), R"({"id":7})");
    EXPECT_EQ(ApiResponse(200, parsed(R"({"data":null,"id":7})")).body().dump(), R"({"data":null,"id":7})");

    const std::pair<const char *, const char *> messages[] = {
        {R"({"message":"Nope","error":"E"})", "Nope"},
        {R"({"message":null,"error":"E"})", "E"},
        {R"({"message":""})", ""},
        {R"({"code":3})", "Unknown error"},
        {R"([1])", "Unknown error"},
        {R"({"message":404})", "404"},
    };
    for (const auto &[body, expected] : messages)
        EXPECT_EQ(ApiResponse(400, parsed(body)).message(), QString::fromUtf8(expected)) << body;

    EXPECT_EQ(ApiResponse(400, parsed(R"({"code":4001})")).code(), 4001);
    EXPECT_EQ(ApiResponse(400, parsed(R"({"code":"4001"})")).code(), 400);
    EXPECT_EQ(ApiResponse(400, parsed(R"({"code":4.0})")).code(), 400);
    EXPECT_TRUE(ApiResponse(299, Json::object()).isSuccess());
    EXPECT_FALSE(ApiResponse(300, Json::object()).isSuccess());
}

TEST(ApiResponse, DecodingOfOddBodies)
{
    struct Case {
        const char *name;
        QByteArray body;
        QByteArray contentType;
        const char *expected;
    };
    const Case cases[] = {
        {"empty body", "", "application/json", "{}"},
        {"plain text", "Bad gateway", "text/html", R"({"message":"Bad gateway"})"},
        {"json without charset is utf-8", "{\"n\":\"\xC3\xA9\"}", "application/json", "{\"n\":\"\xC3\xA9\"}"},
        {"latin-1 by name", "{\"n\":\"\xE9\"}", "application/json; charset=ISO-8859-1", "{\"n\":\"\xC3\xA9\"}"},
        {"text without charset is latin-1", "caf\xE9", "text/plain", "{\"message\":\"caf\xC3\xA9\"}"},
        {"unknown charset falls back to latin-1", "caf\xE9", "text/plain; charset=x-nonsense", "{\"message\":\"caf\xC3\xA9\"}"},
        {"broken utf-8 still decodes", "{\"n\":\"a\xFF\"}", "application/json", "{\"n\":\"a\xEF\xBF\xBD\"}"},
        {"decimal keeps its point", "{\"v\":3.0}", "application/json", "{\"v\":3.0}"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApiResponse::decode(c.body, c.contentType).dump(), std::string(c.expected)) << c.name;
}

} // namespace coretest
} // namespace vando
