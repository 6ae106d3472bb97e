#pragma once

#include "vando_business/features/chat/chat_page.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_views_dialogs.h"
#include "vando_business/features/chat/chat_views_actions.h"
#include "vando_business/features/chat/chat_views_messages.h"
#include "vando_business/features/chat/tests/chat_state_test_support.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QUrl>

namespace vando::chat::viewstest {

using statetest::chatConv;
using statetest::chatMsg;
using statetest::ChatWsFake;
using statetest::kChatApi;
using test::FakeReply;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

// A signed-in user "u-me" (username "me"), the fake gateway for REST, the fake WebSocket server,
// and a window with a snack host holding the chat page.
class ChatViewsTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        runTask(TokenStorage::saveToken("tok-1"));
        runTask(TokenStorage::saveUserProfile(Json{{"id", "u-me"}, {"username", "me"}}));
        gw.setFallback(FakeReply::json(200, {{"data", Json::array()}}));
        window.resize(1100, 760);
        snacks = VandoSnackHost::install(&window);
        setChatSearchDelayForTests(60);
        setChatUrlOpenerForTests([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        closeDialogs();
        delete page.data();
        test::pumpEvents(20);
        setChatSearchDelayForTests(400);
        setChatUrlOpenerForTests({});
        AppServices::clear();
        CoreTest::TearDown();
    }
    void conversations(const Json &rows)
    {
        gw.on("GET", kChatApi + "/chat/conversations", FakeReply::json(200, {{"data", rows}}));
    }
    void messagesOf(const QString &id, const Json &rows)
    {
        gw.on("GET", kChatApi + "/chat/conversations/" + id + "/messages", FakeReply::json(200, {{"data", rows}}));
    }
    // The page in the window, started; waits for the list to load.
    ChatPage *open(ChatPageConfig config = {})
    {
        auto *state = new ChatPageState(std::move(config));
        state->live()->setAddressOverride(ws.address());
        state->live()->setReconnectMs(100);
        state->setTypingDelays(150, 300);
        page = new ChatPage(state, &window);
        page->setGeometry(0, 0, window.width(), window.height());
        window.show();
        page->show();
        EXPECT_TRUE(waitUntil([this] { return !page->state()->loadingConversations(); }));
        settle();
        return page;
    }
    void select(const QString &id)
    {
        for (const Json &c : page->state()->conversations())
            if (conversationId(c) == id) {
                runTask(page->state()->selectConversation(c));
                settle();
                return;
            }
        ADD_FAILURE() << "no conversation " << id.toStdString();
    }
    template <typename T>
    T *dialog() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
                return d;
        if (page)
            for (T *d : page->findChildren<T *>())
                if (d->isVisible())
                    return d;
        return nullptr;
    }
    void closeDialogs()
    {
        for (int i = 0; i < 4; ++i) {
            bool any = false;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) {
                    d->reject();
                    any = true;
                }
            if (!any)
                break;
            test::pumpEvents(10);
        }
    }
    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        for (auto *w : window.findChildren<T *>(name))
            if (w->isVisibleTo(&window))
                return w;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible())
                for (auto *w : top->findChildren<T *>(name))
                    if (w->isVisibleTo(top))
                        return w;
        return nullptr;
    }
    bool click(const QString &name) const
    {
        auto *b = find<QAbstractButton>(name);
        if (!b || !b->isEnabled())
            return false;
        b->click();
        return true;
    }
    QString snackText() const { return snacks->current() ? snacks->current()->message() : QString(); }
    static void settle(int ms = 30) { test::pumpEvents(ms); }

    test::FakeGateway gw;
    ChatWsFake ws;
    QWidget window;
    VandoSnackHost *snacks = nullptr;
    QPointer<ChatPage> page;
    QList<QUrl> opened;
};

inline Json chatMsgAt(const QString &id, const QString &sender, const QString &content, const QString &at)
{
    Json m = chatMsg(id, sender, content);
    m["created_at"] = at;
    return m;
}

} // namespace vando::chat::viewstest
