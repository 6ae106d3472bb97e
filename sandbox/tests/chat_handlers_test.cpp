#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_chat_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;
using vando::test::waitUntil;

using ChatReply = vando::sandbox::SandboxCallReply;

// One signed-in chat socket and the frames it received.
struct ChatClient {
    QWebSocket socket;
    QList<Json> frames;

    void open(const QString &origin, const QByteArray &token)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            frames.append(Json::parse(text.toStdString(), nullptr, false));
        });
        QString ws = origin;
        ws.replace(QLatin1String("http://"), QLatin1String("ws://"));
        socket.open(QUrl(ws + "/api/v1/chat/ws?token=" + QString::fromLatin1(token)));
    }
    void send(const Json &frame) { socket.sendTextMessage(QString::fromStdString(frame.dump())); }
    QList<Json> ofType(const std::string &type) const
    {
        QList<Json> out;
        for (const Json &f : frames)
            if (f.is_object() && f.value("type", "") == type)
                out.append(f);
        return out;
    }
};

class ChatHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        options.quiet = true;
        server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(server->listen(QHostAddress::LocalHost, 0), 0);
        admin = login("admin", "Admin#2024");
        jane = login("jane.employee", "Jane#2024");
        sam = login("sam.shifts", "Sam#2024");
    }
    QByteArray login(const char *user, const char *password)
    {
        const ChatReply r = call("POST", "/auth/user/login", {{"username", user}, {"password", password}}, {});
        EXPECT_EQ(r.status, 200) << r.body.dump();
        return QByteArray::fromStdString(r.body.value("access_token", ""));
    }
    ChatReply call(const QByteArray &method, const QString &path, const Json &body, const QByteArray &token)
    {
        const QByteArray bytes = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
        return vando::test::runTask(vando::sandbox::sendSandboxRequest(nam, method, QUrl(server->apiBase() + path), bytes, token));
    }
    QString directWithJane()
    {
        const ChatReply r = call("POST", "/chat/conversations/direct", {{"recipient_id", "usr-jane"}, {"recipient_name", "Jane"}}, admin);
        EXPECT_TRUE(r.status == 201 || r.status == 200) << r.body.dump();
        return QString::fromStdString(r.body["data"].value("id", ""));
    }

    std::unique_ptr<SandboxServer> server;
    QNetworkAccessManager nam;
    QByteArray admin, jane, sam;
};

TEST_F(ChatHandlersTest, TwoUsersTalkOverTheSocket)
{
    const QString conv = directWithJane();
    // The same pair asking again gets the same conversation.
    EXPECT_EQ(directWithJane(), conv);

    ChatClient a, j, s;
    a.open(server->origin(), admin);
    j.open(server->origin(), jane);
    s.open(server->origin(), sam);
    ASSERT_TRUE(waitUntil([&] {
        return a.socket.state() == QAbstractSocket::ConnectedState && j.socket.state() == QAbstractSocket::ConnectedState
            && s.socket.state() == QAbstractSocket::ConnectedState;
    })) << a.socket.state() << " " << a.socket.closeCode() << " " << a.socket.closeReason().toStdString() << " "
        << a.socket.errorString().toStdString();

    j.send({{"type", "join_conversation"}, {"conversation_id", conv.toStdString()}, {"data", Json::object()}});
    a.send({{"type", "typing"}, {"conversation_id", conv.toStdString()}, {"data", Json::object()}});
    ASSERT_TRUE(waitUntil([&] { return j.ofType("user_typing").size() == 1; }));
    EXPECT_EQ(j.ofType("user_typing")[0]["data"]["user_id"], "usr-admin");
    EXPECT_TRUE(a.ofType("user_typing").isEmpty());

    a.send({{"type", "send_message"}, {"conversation_id", conv.toStdString()}, {"data", {{"content", " hello Jane "}, {"message_type", "text"}}}});
    ASSERT_TRUE(waitUntil([&] { return j.ofType("new_message").size() == 1 && a.ofType("new_message").size() == 1; }));
    const Json message = j.ofType("new_message")[0];
    EXPECT_EQ(message["conversation_id"], conv.toStdString());
    EXPECT_EQ(message["data"]["content"], "hello Jane");
    EXPECT_EQ(message["data"]["sender_id"], "usr-admin");
    // Nobody outside the conversation hears it.
    a.send({{"type", "ping"}, {"conversation_id", ""}, {"data", Json::object()}});
    ASSERT_TRUE(waitUntil([&] { return a.ofType("pong").size() == 1; }));
    EXPECT_TRUE(s.ofType("new_message").isEmpty());
    EXPECT_TRUE(s.ofType("user_typing").isEmpty());

    // Jane has one unread message until she reads.
    const ChatReply list = call("GET", "/chat/conversations", nullptr, jane);
    ASSERT_EQ(list.body["data"].size(), 1u);
    EXPECT_EQ(list.body["data"][0]["unread_count"], 1);
    EXPECT_EQ(list.body["data"][0]["other_user_name"], "admin");
    EXPECT_EQ(list.body["data"][0]["last_message"], "hello Jane");
    j.send({{"type", "mark_read"}, {"conversation_id", conv.toStdString()}, {"data", Json::object()}});
    ASSERT_TRUE(waitUntil([&] { return call("GET", "/chat/conversations", nullptr, jane).body["data"][0]["unread_count"] == 0; }));

    // Edits, reactions and deletions made over REST reach both sides.
    const QString id = QString::fromStdString(message["data"]["id"].get<std::string>());
    EXPECT_EQ(call("PUT", "/chat/messages/" + id, {{"content", "hi"}}, jane).status, 403);
    EXPECT_EQ(call("PUT", "/chat/messages/" + id, {{"content", "hello again"}}, admin).status, 200);
    EXPECT_EQ(call("POST", "/chat/messages/" + id + "/reactions", {{"emoji", "👍"}}, jane).status, 201);
    EXPECT_EQ(call("DELETE", "/chat/messages/" + id, nullptr, admin).status, 200);
    // Each side hears it on its own socket, in its own time.
    ASSERT_TRUE(waitUntil([&] { return j.ofType("message_deleted").size() == 1 && a.ofType("message_deleted").size() == 1; }));
    EXPECT_EQ(j.ofType("message_edited")[0]["data"]["content"], "hello again");
    EXPECT_EQ(j.ofType("new_reaction")[0]["data"]["message_id"], id.toStdString());
    EXPECT_EQ(a.ofType("message_deleted")[0]["data"]["id"], id.toStdString());
    EXPECT_TRUE(call("GET", "/chat/conversations/" + conv + "/messages", nullptr, jane).body["data"].empty());
    // A conversation is closed to those outside it.
    EXPECT_EQ(call("GET", "/chat/conversations/" + conv + "/messages", nullptr, sam).status, 404);
}

TEST_F(ChatHandlersTest, TheSendersClientIdComesBackWithItsMessage)
{
    const QString conv = directWithJane();
    ChatClient a, j;
    a.open(server->origin(), admin);
    j.open(server->origin(), jane);
    ASSERT_TRUE(waitUntil([&] {
        return a.socket.state() == QAbstractSocket::ConnectedState && j.socket.state() == QAbstractSocket::ConnectedState;
    }));
    const struct {
        Json clientId; // null: not sent
        Json echoed;   // null: not in the message
    } cases[] = {
        {"c-1", "c-1"},
        {nullptr, nullptr},
        {"", nullptr},
        {std::string(129, 'x'), nullptr},
        {Json::array({"c-2"}), nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        Json data{{"content", "line " + std::to_string(++n)}, {"message_type", "text"}};
        if (!c.clientId.is_null())
            data["client_message_id"] = c.clientId;
        a.send({{"type", "send_message"}, {"conversation_id", conv.toStdString()}, {"data", data}});
        ASSERT_TRUE(waitUntil([&] { return a.ofType("new_message").size() == n && j.ofType("new_message").size() == n; }));
        for (const Json &frame : {a.ofType("new_message").last(), j.ofType("new_message").last()})
            EXPECT_EQ(frame["data"].value("client_message_id", Json()), c.echoed) << c.clientId.dump();
    }
    // The stored message keeps it: a client back from a drop finds what it sent among them.
    const ChatReply stored = call("GET", "/chat/conversations/" + conv + "/messages", nullptr, admin);
    ASSERT_EQ(stored.body["data"].size(), 5u);
    EXPECT_EQ(stored.body["data"][0]["client_message_id"], "c-1");
    EXPECT_FALSE(stored.body["data"][1].contains("client_message_id"));
}

TEST_F(ChatHandlersTest, ASocketWithoutAValidTokenIsClosed)
{
    for (const QByteArray &token : {QByteArray(), QByteArray("forged.token.value")}) {
        ChatClient c;
        bool closed = false;
        QObject::connect(&c.socket, &QWebSocket::disconnected, [&] { closed = true; });
        c.open(server->origin(), token);
        ASSERT_TRUE(waitUntil([&] { return closed; })) << token.constData();
        EXPECT_EQ(c.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    }
}

TEST_F(ChatHandlersTest, GroupsMembersAndRoles)
{
    const ChatReply created =
        call("POST", "/chat/conversations/group", {{"name", "  Ops  "}, {"member_ids", {"usr-jane"}}}, admin);
    ASSERT_EQ(created.status, 201) << created.body.dump();
    const QString g = QString::fromStdString(created.body["data"]["id"].get<std::string>());
    EXPECT_EQ(created.body["data"]["name"], "Ops");
    EXPECT_EQ(call("POST", "/chat/conversations/group", {{"name", " "}}, admin).status, 422);

    const auto members = [&] { return call("GET", "/chat/conversations/" + g + "/members", nullptr, admin).body["data"]; };
    ASSERT_EQ(members().size(), 2u);
    EXPECT_EQ(members()[0]["role"], "owner");
    // A plain member cannot add; the owner can.
    EXPECT_EQ(call("POST", "/chat/conversations/" + g + "/members", {{"user_ids", {"usr-sam"}}}, jane).status, 403);
    EXPECT_EQ(call("POST", "/chat/conversations/" + g + "/members", {{"user_ids", {"usr-sam"}}}, admin).status, 200);
    EXPECT_EQ(members().size(), 3u);
    EXPECT_EQ(call("PATCH", "/chat/conversations/" + g + "/members/usr-jane/role", {{"role", "admin"}}, admin).status, 200);
    EXPECT_EQ(call("PATCH", "/chat/conversations/" + g + "/members/usr-admin/role", {{"role", "member"}}, jane).status, 403);
    EXPECT_EQ(call("DELETE", "/chat/conversations/" + g + "/members/usr-sam", nullptr, jane).status, 200);
    // Anyone may leave.
    EXPECT_EQ(call("DELETE", "/chat/conversations/" + g + "/members/usr-jane", nullptr, jane).status, 200);
    EXPECT_EQ(members().size(), 1u);
    EXPECT_EQ(call("GET", "/chat/conversations/" + g + "/messages", nullptr, jane).status, 404);
}

TEST_F(ChatHandlersTest, UploadAndDirectorySearch)
{
    const QString conv = directWithJane();
    QNetworkRequest request(QUrl(server->apiBase() + "/chat/conversations/" + conv + "/upload"));
    request.setRawHeader("X-User-Token", "Bearer " + admin);
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"file\"; filename=\"photo.png\"");
    part.setBody("PNGDATA");
    multipart->append(part);
    QNetworkReply *reply = nam.post(request, multipart);
    multipart->setParent(reply);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    const QByteArray bytes = reply->readAll();
    const Json answer = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    reply->deleteLater();
    ASSERT_TRUE(answer.is_object()) << bytes.constData();
    EXPECT_EQ(answer["data"]["file_name"], "photo.png");
    EXPECT_EQ(answer["data"]["file_size"], 7);
    EXPECT_EQ(answer["data"]["message_type"], "image");

    const QString url = QString::fromStdString(answer["data"]["file_url"].get<std::string>());
    QNetworkRequest download(QUrl(server->apiBase() + url));
    download.setRawHeader("X-User-Token", "Bearer " + jane);
    QNetworkReply *file = nam.get(download);
    ASSERT_TRUE(waitUntil([&] { return file->isFinished(); }));
    EXPECT_EQ(file->readAll(), "PNGDATA");
    file->deleteLater();

    const Json users = call("GET", "/auth/users?q=jane", nullptr, admin).body["users"];
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["id"], "usr-jane");
    EXPECT_GE(call("GET", "/auth/users?q=", nullptr, admin).body["users"].size(), 4u);
}

} // namespace sandbox_chat_tests

namespace sandbox_chat_tests {

// Bodies of the wrong shape are refused with a message, never a crash.
TEST_F(ChatHandlersTest, MalformedBodiesAreRefused)
{
    const QString conv = directWithJane();
    const struct {
        QByteArray method;
        QString path;
        Json body;
        int status;
    } cases[] = {
        {"POST", "/chat/conversations/group", Json::array({1, 2}), 422},
        {"POST", "/chat/conversations/group", {{"name", "G"}, {"member_ids", "usr-jane"}}, 422},
        {"POST", "/chat/conversations/direct", Json(5), 404},
        {"POST", "/chat/conversations/" + conv + "/messages", Json::array(), 422},
        {"POST", "/chat/conversations/" + conv + "/messages", {{"content", "   "}}, 422},
        {"POST", "/chat/conversations/nope/messages", {{"content", "hi"}}, 404},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call(c.method, c.path, c.body, admin).status, c.status) << c.path.toStdString() << " " << c.body.dump();
}

} // namespace sandbox_chat_tests
