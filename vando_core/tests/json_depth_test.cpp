#include "vando_core/src/api/api_response.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/json/json_limits.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace vando {
namespace coretest {

namespace {

// Runs work on a thread with the stack a Windows main thread gets, so that recursion on deep
// values fails here as it would there, whatever the test runner's own stack.
void onSmallStack(std::function<void()> work)
{
    QThread *thread = QThread::create(std::move(work));
    thread->setStackSize(1024 * 1024);
    thread->start();
    thread->wait();
    delete thread;
}

QByteArray nested(int depth, char open, char close, const QByteArray &inner = {})
{
    return QByteArray(depth, open) + inner + QByteArray(depth, close);
}

// A value nested depth lists deep, built without recursion.
Json deepList(int depth)
{
    Json value = Json::array();
    for (int i = 1; i < depth; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(value));
        value = std::move(outer);
    }
    return value;
}

} // namespace

TEST(JsonDepth, AnswersNestedBeyondTheLimitAreRefusedLikeAnyBodyThatIsNotJson)
{
    const QByteArray deepBody = "{\"data\":" + nested(60000, '[', ']') + ",\"total\":1}";
    ApiResponse response;
    onSmallStack([&] {
        RawResponse raw;
        raw.statusCode = 200;
        raw.headers = {{"Content-Type", "application/json"}};
        raw.body = deepBody;
        response = ApiResponse::fromRaw(raw);
        // Copying is what recursed: the page-side value must be safe to pass around.
        const ApiResponse copy = response;
        EXPECT_TRUE(copy.list().empty());
    });
    EXPECT_EQ(response.statusCode(), 200);
    EXPECT_TRUE(response.list().empty());
    EXPECT_EQ(json::find(response.data(), "data"), nullptr);
    ASSERT_TRUE(response.data().is_object());
    EXPECT_EQ(response.data().size(), 1u); // only the message of an unreadable body
}

TEST(JsonDepth, TheLimitFallsBetweenRealAnswersAndHostileOnes)
{
    struct Case {
        const char *name;
        QByteArray text;
        bool accepted;
    };
    const int limit = json::kMaxDepth;
    const Case cases[] = {
        {"lists at the limit", nested(limit, '[', ']'), true},
        {"lists one past the limit", nested(limit + 1, '[', ']'), false},
        {"objects at the limit", QByteArray("{\"a\":").repeated(limit - 1) + "{}"
                                     + QByteArray(limit - 1, '}'),
         true},
        {"objects one past the limit", QByteArray("{\"a\":").repeated(limit) + "{}" + QByteArray(limit, '}'),
         false},
        {"mixed, deep inside a wide answer",
         "{\"items\":[1,2,3],\"x\":" + nested(limit, '[', ']') + "}", false},
        {"brackets inside a text do not count", "[\"" + QByteArray(5000, '[') + "\"]", true},
        {"unbalanced deep text is simply not JSON", QByteArray(100000, '['), false},
    };
    for (const Case &c : cases) {
        const std::optional<Json> value = json::parse(QByteArrayView(c.text));
        EXPECT_EQ(value.has_value(), c.accepted) << c.name;
    }
}

TEST(JsonDepth, PrintingMatchesTheLibraryAndNeedsNoRecursion)
{
    const char *samples[] = {
        R"({"a":1,"b":[true,false,null],"c":{"d":"x","e":[]},"f":{}})",
        R"([3.0,2.5,-0.0,1e300,18446744073709551615,-9223372036854775808])",
        R"({"z":1,"a":2,"m":{"y":[[[]]],"b":"é\"\\\n"}})",
        R"("only a text")",
        R"([])",
    };
    for (const char *sample : samples) {
        const Json value = Json::parse(sample);
        EXPECT_EQ(json::dump(value).toStdString(), value.dump()) << sample;
    }
    // Invalid UTF-8 built in code is replaced, never thrown.
    const Json broken = {{"k", std::string("a\xFF")}};
    EXPECT_EQ(json::dump(broken), QByteArray("{\"k\":\"a\xEF\xBF\xBD\"}"));

    QByteArray printed;
    std::optional<QString> text;
    onSmallStack([&] {
        const Json deep = deepList(100000);
        printed = json::dump(deep);
        Json holder = Json::object();
        holder["v"] = Json::array();
        holder["v"].push_back(deepList(100000));
        text = json::optText(holder, "v");
    });
    EXPECT_EQ(printed, nested(100000, '[', ']'));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->size(), 2 * 100001);
}

} // namespace coretest
} // namespace vando
