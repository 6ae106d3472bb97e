#include "vando_business/features/chat/chat_api.h"

#include "vando_core/src/auth/token_storage.h"
#include "vando_core/tests/core_fixture.h"

#include <functional>

namespace vando::chat::apitest {

using test::FakeReply;
using test::runTask;

class ChatApiTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
    }
    test::FakeGateway gw;
    ChatApi api;
};

// Every call: the method, the path as sent (ids as one encoded segment) and the body.
TEST_F(ChatApiTest, EachCallSendsItsMethodPathAndBody)
{
    gw.setFallback(FakeReply::json(200, Json::object()));
    const struct {
        const char *name;
        std::function<QCoro::Task<ApiResponse>()> call;
        QByteArray method;
        QString path;
        Json body; // null: no body expected
    } cases[] = {
        {"C1", [&] { return api.listConversations(); }, "GET", "/api/v1/chat/conversations", nullptr},
        {"C2", [&] { return api.createDirect("u2", "Baraka"); }, "POST", "/api/v1/chat/conversations/direct",
         Json{{"recipient_id", "u2"}, {"recipient_name", "Baraka"}}},
        {"C3", [&] { return api.createGroup("  Team  ", {"u2", "u3"}); }, "POST", "/api/v1/chat/conversations/group",
         Json{{"name", "Team"}, {"member_ids", {"u2", "u3"}}}},
        {"C4", [&] { return api.messages("c1"); }, "GET", "/api/v1/chat/conversations/c1/messages", nullptr},
        {"C4 slash in id", [&] { return api.messages("a/b"); }, "GET", "/api/v1/chat/conversations/a%2Fb/messages", nullptr},
        {"C5", [&] { return api.markRead("c1"); }, "POST", "/api/v1/chat/conversations/c1/read", Json::object()},
        {"C6", [&] { return api.postMessage("c?1", Json{{"content", "hi"}, {"message_type", "text"}}); }, "POST",
         "/api/v1/chat/conversations/c%3F1/messages", Json{{"content", "hi"}, {"message_type", "text"}}},
        {"C7", [&] { return api.editMessage("m1", " new "); }, "PUT", "/api/v1/chat/messages/m1", Json{{"content", "new"}}},
        {"C8", [&] { return api.deleteMessage("m/1"); }, "DELETE", "/api/v1/chat/messages/m%2F1", nullptr},
        {"C9", [&] { return api.react("m1", "👍"); }, "POST", "/api/v1/chat/messages/m1/reactions", Json{{"emoji", "👍"}}},
        {"C10", [&] { return api.report("m1", " spam "); }, "POST", "/api/v1/chat/messages/m1/reports", Json{{"reason", "spam"}}},
        {"C11", [&] { return api.members("g1"); }, "GET", "/api/v1/chat/conversations/g1/members", nullptr},
        {"C12", [&] { return api.addMembers("g1", {"u4"}); }, "POST", "/api/v1/chat/conversations/g1/members",
         Json{{"user_ids", {"u4"}}}},
        {"C13", [&] { return api.setMemberRole("g1", "u/4", "admin"); }, "PATCH",
         "/api/v1/chat/conversations/g1/members/u%2F4/role", Json{{"role", "admin"}}},
        {"C14", [&] { return api.removeMember("g1", "u4"); }, "DELETE", "/api/v1/chat/conversations/g1/members/u4", nullptr},
        {"C15", [&] { return api.searchUsers(" ami "); }, "GET", "/api/v1/auth/users", nullptr},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        const ApiResponse answer = runTask(c.call());
        EXPECT_EQ(answer.statusCode(), 200) << c.name;
        const auto sent = gw.last();
        ASSERT_TRUE(sent) << c.name;
        EXPECT_EQ(sent->method, c.method) << c.name;
        EXPECT_EQ(sent->path, c.path) << c.name;
        if (!c.body.is_null()) {
            EXPECT_EQ(sent->json(), c.body) << c.name;
        }
    }
    EXPECT_EQ(gw.last()->query.queryItemValue("q"), "ami");
}

TEST_F(ChatApiTest, IdsThatCannotBeOneSegmentNeverReachTheServer)
{
    for (const QString &id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        EXPECT_EQ(runTask(api.messages(id)).statusCode(), 400);
        EXPECT_EQ(runTask(api.deleteMessage(id)).statusCode(), 400);
        EXPECT_EQ(runTask(api.removeMember("g1", id)).statusCode(), 400);
    }
    EXPECT_TRUE(gw.requests().isEmpty());
}

TEST_F(ChatApiTest, UploadSendsOneFilePartAndAnyTwoHundredIsSuccess)
{
    gw.on("POST", "/api/v1/chat/conversations/c1/upload",
          FakeReply::json(201, {{"data", {{"file_url", "/files/r.pdf"}, {"file_name", "r.pdf"}}}}));
    const ApiResponse answer = runTask(api.upload("c1", "PDFDATA", "r.pdf"));
    EXPECT_TRUE(answer.isSuccess());
    const auto sent = gw.last();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_TRUE(sent->body.contains("name=\"file\"; filename=\"r.pdf\""));
    EXPECT_TRUE(sent->body.contains("PDFDATA"));
}

TEST_F(ChatApiTest, AnswerReaders)
{
    // Conversations come from an array body only; an "items" list is not read as one.
    EXPECT_EQ(ChatApi::conversationsFrom(ApiResponse(200, Json{{"data", {{{"id", "c1"}}, 3}}})).size(), 1);
    EXPECT_TRUE(ChatApi::conversationsFrom(ApiResponse(200, Json{{"items", {{{"id", "c1"}}}}})).isEmpty());
    EXPECT_TRUE(ChatApi::conversationsFrom(ApiResponse(200, Json::object())).isEmpty());

    EXPECT_FALSE(ChatApi::messagesFrom(ApiResponse(200, Json::object())));
    EXPECT_EQ(ChatApi::messagesFrom(ApiResponse(200, Json::array({{{"id", "m1"}}})))->size(), 1);

    EXPECT_EQ(ChatApi::createdIdFrom(ApiResponse(201, Json{{"data", {{"id", 12}}}})), "12");
    EXPECT_EQ(ChatApi::createdIdFrom(ApiResponse(201, Json{{"data", Json::array()}})), "");

    EXPECT_EQ(ChatApi::membersFrom(ApiResponse(200, Json{{"items", {{{"user_id", "u1"}}}}})).size(), 1);
    EXPECT_EQ(ChatApi::usersFrom(ApiResponse(500, Json{{"users", {{{"id", "u1"}}}}})).size(), 1);
    EXPECT_TRUE(ChatApi::usersFrom(ApiResponse(200, Json::array())).isEmpty());
}

TEST_F(ChatApiTest, FileLinksOpenOnlyAsHttpWithAHost)
{
    const struct {
        QString url;
        bool openable;
    } cases[] = {
        {"https://files.example.com/a.pdf", true}, {"http://10.0.0.2:8080/a", true},
        {"file:///etc/passwd", false},             {"javascript:alert(1)", false},
        {"https:///nohost", false},                {"ftp://example.com/a", false},
        {"", false},                               {"httpx://example.com", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChatApi::isOpenableFileUrl(c.url), c.openable) << c.url.toStdString();
    EXPECT_EQ(ChatApi::absoluteFileUrl("/files/a.pdf"), gw.apiBase() + "/files/a.pdf");
    EXPECT_EQ(ChatApi::absoluteFileUrl("https://cdn/x"), "https://cdn/x");
    EXPECT_EQ(ChatApi::absoluteFileUrl("file:///etc/passwd"), "file:///etc/passwd");
}

TEST_F(ChatApiTest, DownloadsFromTheGatewayCarryTheSessionAndOthersDoNot)
{
    runTask(TokenStorage::saveToken("tok-1"));
    gw.on("GET", "/api/v1/files/a.pdf", FakeReply::text(200, "PDF"));
    const RawResponse file = runTask(api.download("/files/a.pdf"));
    EXPECT_EQ(file.body, "PDF");
    ASSERT_EQ(gw.count("GET", "/api/v1/files/a.pdf"), 1);
    EXPECT_EQ(gw.requests("GET", "/api/v1/files/a.pdf").first().header("X-User-Token"), "Bearer tok-1");

    // The same server under another name is another origin: no session headers go there.
    gw.on("GET", "/elsewhere/b.pdf", FakeReply::text(200, "B"));
    const QString other = QStringLiteral("http://localhost:%1/elsewhere/b.pdf").arg(gw.port());
    EXPECT_EQ(runTask(api.download(other)).body, "B");
    ASSERT_EQ(gw.count("GET", "/elsewhere/b.pdf"), 1);
    EXPECT_FALSE(gw.requests("GET", "/elsewhere/b.pdf").first().hasHeader("X-User-Token"));

    EXPECT_EQ(runTask(api.download("file:///etc/passwd")).statusCode, 0);
    EXPECT_EQ(gw.count("GET", "/api/v1/files/a.pdf") + gw.count("GET", "/elsewhere/b.pdf"), 2);
}

} // namespace vando::chat::apitest
