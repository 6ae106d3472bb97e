#include "vando_core/src/api/api_response.h"
#include "vando_core/src/json/fast_json.h"
#include "vando_core/src/json/json_limits.h"

#include <gtest/gtest.h>

#include <functional>

namespace vando::json {
namespace {

// The same value down to the kind of every number (unsigned, signed, decimal) and key order.
void expectIdentical(const Json &a, const Json &b, const std::string &where = "$")
{
    ASSERT_EQ(a.type(), b.type()) << where;
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        auto ib = b.begin();
        for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
            ASSERT_EQ(ia.key(), ib.key()) << where;
            expectIdentical(*ia, *ib, where + "." + ia.key());
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size()) << where;
        for (size_t i = 0; i < a.size(); ++i)
            expectIdentical(a[i], b[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(a.dump(), b.dump()) << where;
    }
}

TEST(FastJson, ReadsWhatTheOrdinaryParserReadsTheSameWay)
{
    const char *documents[] = {
        R"({"z": 1, "a": 2, "m": {"y": [3, 3.0, -3, 1e2, 2.5E-3, 0, 0.0]}})",
        R"({"negative zero decimal": -0.0, "more": [1]})",
        R"([{"id": 18446744073709551615, "n": -9223372036854775808, "big": 9223372036854775808}])",
        R"({"k": 1, "k": 2, "j": 3})", // a repeated key keeps its first place and its last value
        R"({"text": "caf\u00e9 \ud83d\ude00 \"q\" \\ \/ \b\f\n\r\t", "raw": "mañana ✓"})",
        R"({"t": true, "f": false, "n": null, "e": {}, "l": [], "nested": [[[]]]})",
        R"(  {"spaces": [ 1 , 2 ] }  )",
        "\xEF\xBB\xBF{\"bom\": 1}",
        R"({"d": 0.1, "p": 3.141592653589793, "x": 1.7976931348623157e308, "tiny": 5e-324})",
    };
    for (const char *doc : documents) {
        SCOPED_TRACE(doc);
        const std::optional<Json> ordinary = parse(QByteArrayView(doc));
        const std::optional<Json> fast = fastParse(QByteArrayView(doc));
        ASSERT_TRUE(ordinary);
        if (!fast)
            continue; // refused: the ordinary path decides, which is the same outcome
        expectIdentical(*fast, *ordinary);
    }
    // The ones that matter for the list pages must really take the fast path.
    EXPECT_TRUE(fastParse(QByteArrayView(documents[0])));
    EXPECT_TRUE(fastParse(QByteArrayView(documents[2])));
    EXPECT_TRUE(fastParse(QByteArrayView(documents[3])));
}

TEST(FastJson, RefusesWhatItCannotReadExactly)
{
    const std::string deep = std::string(kMaxDepth + 5, '[') + std::string(kMaxDepth + 5, ']');
    const std::string atBound = std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']');
    const std::string cases[] = {
        R"({"a": 1,})",
        R"({"a": 1} trailing)",
        "{\"bad\": \"\xC3\x28\"}", // invalid UTF-8
        R"({"lone": "\ud800"})",
        R"({"huge": 123456789012345678901234567890})",
        R"("just a text")",
        "42",
        deep,
        atBound,
    };
    for (const std::string &doc : cases) {
        SCOPED_TRACE(doc.substr(0, 60));
        EXPECT_FALSE(fastParse(QByteArrayView(doc.data(), qsizetype(doc.size()))));
    }
}

// "-0" is the integer 0 on both paths (its text form "0"); only the sign bit of the stored
// integer kind may differ, which no reader of the core sees.
TEST(FastJson, MinusZeroIsTheIntegerZero)
{
    const std::optional<Json> fast = fastParse(QByteArrayView(R"({"n": -0})"));
    ASSERT_TRUE(fast);
    EXPECT_TRUE((*fast)["n"].is_number_integer());
    EXPECT_EQ(textForm((*fast)["n"]).value_or(QString()), QStringLiteral("0"));
}

// A large answer goes through the fast path and reads exactly as the ordinary one would.
TEST(FastJson, LargeAnswersDecodeAsBefore)
{
    std::string body = R"({"code": 0, "data": [)";
    for (int i = 0; i < 2000; ++i)
        body += (i ? "," : "") + std::string(R"({"id": )") + std::to_string(i) + R"(, "price": )" + std::to_string(i)
              + R"(.0, "name": "Row )" + std::to_string(i) + R"(", "z": null, "a": [1, -2]})";
    body += R"(], "meta": {"total": 2000}})";
    ASSERT_GE(qsizetype(body.size()), kFastParseMinBytes);
    const QByteArray bytes = QByteArray::fromStdString(body);
    const Json decoded = ApiResponse::decode(bytes, "application/json");
    const std::optional<Json> ordinary = parse(QByteArrayView(bytes));
    ASSERT_TRUE(ordinary);
    expectIdentical(decoded, *ordinary);
    EXPECT_EQ(ApiResponse(200, decoded).list().size(), 2000u);
    EXPECT_EQ(decoded["data"][5]["price"].dump(), "5.0");

    // Not JSON at all: the answer still becomes {"message": <the text>}.
    const QByteArray notJson(20000, 'x');
    EXPECT_EQ(ApiResponse::decode(notJson, "application/json")["message"].get<std::string>().size(), 20000u);
}

} // namespace
} // namespace vando::json
