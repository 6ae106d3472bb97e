#include "vando_core/src/api/api_response.h"
#include "vando_core/src/json/json_limits.h"
#include "vando_core/src/json/json_rows.h"

#include <gtest/gtest.h>

namespace vando {
namespace {

// The rows the ordinary way: the answer decoded, its list found, objects only.
QList<Json> ordinaryRows(const QByteArray &text)
{
    const ApiResponse answer(200, ApiResponse::decode(text, "application/json"));
    QList<Json> rows;
    for (const Json &item : answer.list())
        if (item.is_object())
            rows.append(item);
    return rows;
}

// The same value down to the kind of every number and the order of keys.
void expectIdentical(const Json &a, const Json &b)
{
    ASSERT_EQ(a.type(), b.type()) << a.dump() << " / " << b.dump();
    if (a.is_object()) {
        ASSERT_EQ(a.size(), b.size());
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
            ASSERT_EQ(ia.key(), ib.key());
            expectIdentical(*ia, *ib);
        }
    } else if (a.is_array()) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            expectIdentical(a[i], b[i]);
    } else {
        EXPECT_EQ(a.dump(), b.dump());
    }
}

void expectSameRows(const JsonRows &rows, const QList<Json> &expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        expectIdentical(rows.row(i), expected.at(i));
        // The walk gives the same fields, in the same order, as the decoded row.
        Json walked = Json::object();
        rows.forEachField(i, [&walked](const JsonRowField &field) {
            walked[std::string(field.key)] = field.isString ? Json(std::string(field.string)) : *field.value;
        });
        expectIdentical(walked, expected.at(i));
    }
}

TEST(JsonRows, AnAnswerKeptAsTextGivesTheRowsTheOrdinaryParserGives)
{
    const char *answers[] = {
        R"([{"id": 1}, {"id": 2, "name": "b"}])",
        R"({"code": 0, "data": [{"id": "a"}], "meta": {"total": 1}})",
        R"({"results": [{"id": 3}], "items": [{"id": 2}], "data": [{"id": 1}]})", // "data" first
        R"({"items": [{"id": 2}], "results": [{"id": 3}]})",
        R"({"data": null, "rows": [{"id": 9}], "more": [{"id": 10}]})", // the first list otherwise
        R"({"d\u0061ta": [{"id": "escaped key"}]})",
        R"({"data": [1, "two", null, {"id": 3}, [4], {"id": 5}]})", // only objects are rows
        R"({"data": [{"s": "a]}{[\"\\", "q": "\\\"", "t": "\"}"}, {"after": true}]})",
        R"({"data": [{"n": {"deep": [{"x": [1, 2, {"y": "}"}]}]}, "tags": ["a", "b"]}]})",
        R"({"data": [{"k": 1, "k": 2, "j": 3}]})", // first place, last value
        R"({"meta": [{"id": 1}], "meta": {"total": 1}})", // a repeated key's last value counts
        R"({"data": [{"id": 1}], "data": null, "items": [{"id": 2}]})",
        R"({"data": [{"z": 3.0, "u": 18446744073709551615, "i": -9223372036854775808, "e": 1e2, "neg0": -0, "negdec": -0.0}]})",
        R"({"data": [{"big": 123456789012345678901234567890}]})",
        "\xEF\xBB\xBF{\"data\": [{\"bom\": 1}]}",
        " \n\t{ \"data\" : [ { \"a\" : 1 } , { \"b\" : \"caf\\u00e9 ✓\" } ] } \r\n",
        R"({"data": []})",
        R"({"message": "no list here"})",
        R"({})",
        R"([])",
    };
    for (const char *answer : answers) {
        SCOPED_TRACE(answer);
        QByteArray text(answer);
        const QList<Json> expected = ordinaryRows(text);
        std::optional<JsonRows> rows = JsonRows::fromAnswer(text);
        if (!rows) {
            // Refused: the caller reads it the ordinary way, which is the same outcome. Only a
            // number beyond 64 bits or a byte-order mark may be refused here.
            EXPECT_TRUE(QByteArray(answer).contains("1234567890123456789") || QByteArray(answer).startsWith("\xEF\xBB\xBF"));
            EXPECT_EQ(text, QByteArray(answer)) << "a refused text is given back untouched";
            expectSameRows(JsonRows::fromValues(expected), expected);
            continue;
        }
        expectSameRows(*rows, expected);
    }
}

TEST(JsonRows, RefusesWhatIsNotJsonAndGivesTheTextBack)
{
    const std::string deep = "{\"data\": [" + std::string(json::kMaxDepth + 5, '[') + std::string(json::kMaxDepth + 5, ']') + "]}";
    const std::string cases[] = {
        R"({"data": [{"a": 1},]})",
        R"({"data": [{"a": 1}]} trailing)",
        R"({"data": [{"a": tru}]})",
        R"({"data": [{"a": 1}], "meta": {"x": nul}})", // malformed outside the rows too
        "{\"data\": [{\"bad\": \"\xC3\x28\"}]}",
        R"({"data": [{"a": "unterminated}]})",
        R"("just a text")",
        "",
        deep,
    };
    for (const std::string &answer : cases) {
        SCOPED_TRACE(answer.substr(0, 60));
        QByteArray text = QByteArray::fromStdString(answer);
        EXPECT_FALSE(JsonRows::fromAnswer(text));
        EXPECT_EQ(text, QByteArray::fromStdString(answer));
    }
}

TEST(JsonRows, RowsDecodedAlreadyKeepEveryValue)
{
    QList<Json> values{Json::parse(R"({"id": 1, "name": "a", "n": -0.0, "d": 2.0})"), Json("a text row"), Json::parse("[1, 2]")};
    const JsonRows rows = JsonRows::fromValues(values);
    ASSERT_EQ(rows.size(), 3);
    for (qsizetype i = 0; i < rows.size(); ++i)
        expectIdentical(rows.row(i), values.at(i));
    int fields = 0;
    rows.forEachField(1, [&fields](const JsonRowField &) { ++fields; });
    EXPECT_EQ(fields, 0) << "a row that is not an object has no fields";
}

TEST(JsonRows, HoldsLittleMoreThanTheText)
{
    QByteArray text = "{\"data\": [";
    for (int i = 0; i < 2000; ++i)
        text += (i ? "," : "") + QByteArray(R"({"id": ")") + QByteArray::number(i) + R"(", "name": "Customer number )"
                + QByteArray::number(i) + R"(", "total": 12.5, "tags": ["retail"]})";
    text += "]}";
    const qsizetype size = text.size();
    const std::optional<JsonRows> rows = JsonRows::fromAnswer(text);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2000);
    EXPECT_LT(rows->heldBytes(), size + size / 5);
    EXPECT_EQ(json::text(rows->row(1999), "name"), QStringLiteral("Customer number 1999"));
}

} // namespace
} // namespace vando
