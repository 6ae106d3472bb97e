#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/features/chat/chat_live_connection.h"
#include "vando_business/features/chat/chat_page.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_views_actions.h"
#include "vando_business/features/chat/chat_views_input.h"
#include "vando_business/features/chat/chat_views_messages.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace vando::chat::pagessandboxtest {

using test::runTask;
using test::waitUntil;

QCoro::Task<Json> chatPagesCall(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    co_return json::parse(QByteArrayView(bytes)).value_or(Json::object());
}

// Two chat pages, each signed in as its own demo user with its own live connection, against the
// sandbox back end in this process: what one types and sends shows on the other.
class ChatPagesSandboxTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        sandbox::SandboxOptions options;
        options.databasePath = QStringLiteral(":memory:");
        options.quiet = true;
        server = std::make_unique<sandbox::SandboxServer>(options);
        ASSERT_NE(server->listen(), 0) << server->errorString().toStdString();
        initializeWith(server->origin());
        for (QWidget *w : {&adminWindow, &janeWindow}) {
            w->resize(1000, 700);
            VandoSnackHost::install(w);
        }
    }
    void TearDown() override
    {
        delete adminPage.data();
        delete janePage.data();
        test::pumpEvents(20);
        server.reset();
        CoreTest::TearDown();
    }
    Json login(const char *user, const char *password)
    {
        const QByteArray body = json::dump(Json{{"username", user}, {"password", password}});
        return runTask(chatPagesCall(nam, "POST", QUrl(server->apiBase() + "/auth/user/login"), body));
    }
    // Stores the user's session as the sign-in does, then opens a chat page on the conversation.
    ChatPage *openAs(const char *user, const char *password, const QString &userId, QWidget &window,
                     const QString &conversation)
    {
        const Json answer = login(user, password);
        const QString token = json::text(answer, "access_token");
        EXPECT_FALSE(token.isEmpty()) << answer.dump();
        runTask(TokenStorage::saveToken(token));
        runTask(TokenStorage::saveUserProfile(Json{{"id", userId}, {"username", QString::fromUtf8(user)}}));
        auto *page = new ChatPage(new ChatPageState(ChatPageConfig{.conversationId = conversation, .reply = true}), &window);
        page->setGeometry(0, 0, window.width(), window.height());
        window.show();
        EXPECT_TRUE(waitUntil([page, conversation] {
            return page->state()->wsConnected() && page->state()->selectedId() == conversation &&
                   !page->state()->loadingMessages();
        }));
        return page;
    }
    static int rows(ChatPage *page) { return page->messageList()->messageModel()->rowCount(); }
    static const ChatMessage &row(ChatPage *page, int i) { return page->messageList()->messageModel()->item(i).message; }
    static const ChatMessage &lastRow(ChatPage *page) { return row(page, rows(page) - 1); }
    static QWidget *shown(QWidget *root, const QString &name)
    {
        for (auto *w : root->findChildren<QWidget *>(name))
            if (w->isVisibleTo(root))
                return w;
        return nullptr;
    }

    std::unique_ptr<sandbox::SandboxServer> server;
    QNetworkAccessManager nam;
    QWidget adminWindow, janeWindow;
    QPointer<ChatPage> adminPage, janePage;
};

TEST_F(ChatPagesSandboxTest, TwoUsersExchangeMessagesTypingAndEdits)
{
    // Jane starts the direct conversation with the administrator.
    const QString janeToken = json::text(login("jane.employee", "Jane#2024"), "access_token");
    QNetworkRequest request(QUrl(server->apiBase() + "/chat/conversations/direct"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("X-User-Token", "Bearer " + janeToken.toLatin1());
    QNetworkReply *reply = nam.post(request, json::dump(Json{{"recipient_id", "usr-admin"}, {"recipient_name", "admin"}}));
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    const QString conv = json::text(json::object(json::parse(QByteArrayView(reply->readAll())).value_or(Json::object()), "data"), "id");
    reply->deleteLater();
    ASSERT_FALSE(conv.isEmpty());

    // Each page keeps the session it started with on its own socket.
    adminPage = openAs("admin", "Admin#2024", "usr-admin", adminWindow, conv);
    janePage = openAs("jane.employee", "Jane#2024", "usr-jane", janeWindow, conv);
    ASSERT_TRUE(adminPage && janePage);
    EXPECT_TRUE(janePage->inputBar()->field()->hasFocus() || !janeWindow.isActiveWindow());

    // Jane types: the administrator's page shows her typing.
    QPlainTextEdit *janeField = janePage->inputBar()->field();
    QTest::keyClicks(janeField, "Habari");
    ASSERT_TRUE(waitUntil([this] { return shown(&adminWindow, "chatTypingBar") != nullptr; }));
    EXPECT_TRUE(adminPage->state()->typingUsers().values().join(',').contains("jane"));

    // Enter sends it; both pages show it once, Jane's as her own.
    QTest::keyClick(janeField, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return rows(adminPage) == 1 && rows(janePage) == 1; }));
    EXPECT_EQ(lastRow(adminPage).content, "Habari");
    EXPECT_EQ(lastRow(adminPage).senderId, "usr-jane");
    EXPECT_TRUE(janePage->messageList()->messageModel()->isMe(lastRow(janePage)));
    EXPECT_FALSE(adminPage->messageList()->messageModel()->isMe(lastRow(adminPage)));
    EXPECT_TRUE(janeField->toPlainText().isEmpty());
    ASSERT_TRUE(waitUntil([this] { return shown(&adminWindow, "chatTypingBar") == nullptr; })) << "stop_typing after the send";

    // The administrator answers from his page.
    QPlainTextEdit *adminField = adminPage->inputBar()->field();
    QTest::keyClicks(adminField, "Nzuri, asante");
    QTest::keyClick(adminField, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return rows(adminPage) == 2 && rows(janePage) == 2; }));
    EXPECT_EQ(lastRow(janePage).content, "Nzuri, asante");
    EXPECT_EQ(lastRow(janePage).senderId, "usr-admin");

    // Jane edits her message through its menu; the administrator sees the new text, marked edited.
    // (The REST edit goes out with the session stored last, which is Jane's.)
    janePage->openMessageActions(0);
    QPushButton *edit = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *sheet = qobject_cast<ChatActionsSheet *>(top); sheet && sheet->isVisible())
                edit = sheet->button(MessageAction::Edit);
        if (!edit)
            for (auto *sheet : janePage->findChildren<ChatActionsSheet *>())
                if (sheet->isVisible())
                    edit = sheet->button(MessageAction::Edit);
        return edit != nullptr;
    }));
    edit->click();
    ASSERT_TRUE(waitUntil([&] { return janeField->toPlainText() == "Habari"; }));
    janeField->selectAll();
    QTest::keyClicks(janeField, "Habari za asubuhi");
    QTest::keyClick(janeField, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return row(adminPage, 0).isEdited && row(adminPage, 0).content == "Habari za asubuhi"; }));
    // Jane's own row changes when her request is answered, which may come after the broadcast.
    EXPECT_TRUE(waitUntil([this] { return row(janePage, 0).isEdited && row(janePage, 0).content == "Habari za asubuhi"; }))
        << row(janePage, 0).content.toStdString();
    EXPECT_EQ(rows(adminPage), 2) << "an edit changes the row, it adds none";
}

} // namespace vando::chat::pagessandboxtest
