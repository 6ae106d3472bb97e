#include "vando_business/features/chat/tests/chat_views_test_support.h"

#include "vando_business/features/chat/chat_views_conversations.h"
#include "vando_business/features/chat/chat_views_input.h"
#include "vando_business/features/chat/chat_views_outbox.h"

#include "vando_business/features/chat/chat_views_common.h"
#include "vando_ui/src/theme/vando_fonts.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QListView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace vando::chat::viewstest {

namespace {

ChatMessage listMsg(const QString &id, const QString &sender, const QString &at = QStringLiteral("2026-01-02T10:00:00"))
{
    ChatMessage m;
    m.id = id;
    m.senderId = sender;
    m.senderName = sender;
    m.content = "text " + id;
    m.createdAt = at;
    return m;
}

} // namespace

// The model follows the state's list with row-level changes, so a live frame in a long
// conversation neither resets the view nor loses the reader's place.
TEST(ChatMessageModel, LiveChangesBecomeRowChanges)
{
    ChatMessageListModel model;
    model.setIdentity("u-me", "me");
    QList<ChatMessage> list{listMsg("m1", "amina"), listMsg("m2", "u-me"), listMsg("m3", "amina")};
    model.sync(list, {});
    ASSERT_EQ(model.rowCount(), 3);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    struct Step {
        const char *what;
        std::function<void(QList<ChatMessage> &)> change;
        int resets, inserted, removed, changed;
    } steps[] = {
        {"append", [](QList<ChatMessage> &l) { l.append(listMsg("m4", "baraka")); }, 0, 1, 0, 0},
        {"edit", [](QList<ChatMessage> &l) { l[1].content = "new"; l[1].isEdited = true; }, 0, 0, 0, 1},
        {"reaction", [](QList<ChatMessage> &l) { l[0].reactionCount += 1; }, 0, 0, 0, 1},
        {"delete in the middle", [](QList<ChatMessage> &l) { l.removeAt(1); }, 0, 0, 1, 0},
        {"another conversation", [](QList<ChatMessage> &l) { l = {listMsg("x1", "z"), listMsg("x2", "z")}; }, 1, 0, 0, 0},
    };
    for (const Step &s : steps) {
        resets.clear();
        inserted.clear();
        removed.clear();
        changed.clear();
        s.change(list);
        model.sync(list, {});
        EXPECT_EQ(resets.size(), s.resets) << s.what;
        EXPECT_EQ(inserted.size(), s.inserted) << s.what;
        EXPECT_EQ(removed.size(), s.removed) << s.what;
        EXPECT_EQ(changed.size(), s.changed) << s.what;
        ASSERT_EQ(model.rowCount(), list.size()) << s.what;
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ(model.item(i).message, list.at(i)) << s.what << " row " << i;
    }
}

TEST(ChatMessageModel, PendingRowsFollowTheMessages)
{
    ChatMessageListModel model;
    model.setIdentity("u-me", "me");
    ChatPendingMessage p{.localId = "local-1", .conversationId = "c1", .content = "offline text"};
    model.sync({listMsg("m1", "amina")}, {p});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.item(1).pending);
    EXPECT_EQ(model.item(1).message.content, "offline text");
    EXPECT_FALSE(model.showsDatePill(1)) << "a waiting message has no day of its own";

    // A message arriving meanwhile goes before the waiting one.
    model.sync({listMsg("m1", "amina"), listMsg("m2", "amina")}, {p});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.item(1).message.id, "m2");
    EXPECT_TRUE(model.item(2).pending);
    // Its echo arrived: the waiting row goes.
    model.sync({listMsg("m1", "amina"), listMsg("m2", "amina"), listMsg("m3", "u-me")}, {});
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_FALSE(model.item(2).pending);
}

TEST(ChatMessageModel, DatePillsQuotesAndOwnership)
{
    ChatMessageListModel model;
    model.setIdentity("u-me", "me");
    ChatMessage reply = listMsg("m4", "amina", "2026-01-03T09:00:00");
    reply.replyToId = "m2";
    ChatMessage orphan = listMsg("m5", "amina", "2026-01-03T09:01:00");
    orphan.replyToId = "gone";
    model.sync({listMsg("m1", "amina", "2026-01-02T08:00:00"), listMsg("m2", "u-me", "2026-01-02T23:00:00"),
                listMsg("m3", "amina", "not a time"), reply, orphan},
               {});
    const bool pills[] = {true, false, true, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(model.showsDatePill(i), pills[i]) << i;
    ASSERT_NE(model.quoted(3), nullptr);
    EXPECT_EQ(model.quoted(3)->id, "m2");
    EXPECT_EQ(model.quoted(4), nullptr) << "a reply to a message that is not loaded shows no quote";
    EXPECT_EQ(model.quoted(0), nullptr);

    struct Case {
        const char *senderId, *senderName;
        bool me;
    } cases[] = {{"u-me", "Someone", true}, {"x", "me", true}, {"me", "x", true}, {"x", "y", false}, {"", "", false}};
    for (const Case &c : cases) {
        ChatMessage m;
        m.senderId = c.senderId;
        m.senderName = c.senderName;
        EXPECT_EQ(model.isMe(m), c.me) << c.senderId << "/" << c.senderName;
    }
    // A profile without id or username makes nobody's message "own" (and editable).
    model.setIdentity("", "");
    ChatMessage anonymous;
    EXPECT_FALSE(model.isMe(anonymous));
}

TEST(ChatMessageModel, TimesReadTheSameAsTheGeneralParser)
{
    const char *times[] = {
        "2026-01-02T03:04:05Z", "2026-01-02T03:04:05.123Z", "2026-01-02T23:59:59+03:00", "2026-01-02T00:30:00-05:00",
        "2026-01-02T10:00:00+0530", "2024-02-29T12:00:00Z", "2026-01-02T10:00:00", "2026-01-02 10:00:00",
        "2026-13-02T10:00:00Z", "2026-01-02T10:00:00Zjunk", "garbage", "",
    };
    ChatMessageListModel model;
    QList<ChatMessage> list;
    for (const char *t : times)
        list.append(listMsg(QString::fromUtf8(t), "x", QString::fromUtf8(t)));
    model.sync(list, {});
    for (int i = 0; i < list.size(); ++i) {
        const QDateTime general = parseChatTime(list[i].createdAt);
        EXPECT_EQ(model.item(i).day, general.isValid() ? general.date() : QDate()) << times[i];
        EXPECT_EQ(model.item(i).time, general.isValid() ? general.toString("HH:mm") : QString()) << times[i];
    }
}

class ChatBubbleLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(800, 600);
        view.bubbleDelegate()->setWindowWidth(1000);
    }
    const ChatBubbleGeometry &geo(int row) { return view.bubbleDelegate()->geometry(view.messageModel()->index(row), 800); }
    ChatMessageListView view;
};

// Body lines are found without the text engine; each painted line must fit the bubble as the
// engine measures it, or its end would be cut off.
TEST_F(ChatBubbleLayoutTest, LaidOutLinesFitTheirBubble)
{
    const QString texts[] = {
        QStringLiteral("Morning team! Who is on site today?"),
        QString("The supplier confirmed the cement delivery for Thursday morning, but the truck can only reach ").repeated(3),
        QStringLiteral("line one\nline two\n\nafter an empty line   "),
        QString(300, QLatin1Char('W')),
        QStringLiteral("Ça coûte 1 500 KSh — déjà payé, ñandú, Łódź, Straße"),
        QStringLiteral("mixed 😊 emoji take the engine's way"),
    };
    QList<ChatMessage> list;
    for (int i = 0; i < 6; ++i) {
        ChatMessage m = listMsg(QString::number(i), "amina");
        m.content = texts[i];
        list.append(m);
    }
    view.messageModel()->sync(list, {});
    const QFontMetrics fm(VandoFonts::font(14));
    for (int i = 0; i < 6; ++i) {
        const ChatBubbleGeometry &g = geo(i);
        QString rebuilt;
        for (const auto &[start, length] : g.bodyLines) {
            const QString line = texts[i].mid(start, length);
            EXPECT_LE(fm.horizontalAdvance(line), g.bodyRect.width()) << i << ": " << line.toStdString();
            rebuilt += line;
        }
        if (!g.bodyLines.isEmpty()) {
            EXPECT_EQ(QString(rebuilt).remove(' '), QString(texts[i]).remove(' ').remove('\n')) << i;
            EXPECT_EQ(g.bodyRect.height(), g.bodyLines.size() == 1 ? fm.height() : int(g.bodyLines.size()) * fm.lineSpacing());
        }
        EXPECT_LE(g.bubbleRect.width(), 450) << i;
    }
    EXPECT_EQ(geo(2).bodyLines.size(), 4);
    EXPECT_TRUE(geo(5).bodyLines.isEmpty()) << "emoji: the text engine wraps";
}

TEST_F(ChatBubbleLayoutTest, SidesSendersChipsAndFileCards)
{
    ChatMessageListModel *model = view.messageModel();
    model->setIdentity("u-me", "me");
    ChatMessage mine = listMsg("m1", "u-me");
    mine.isEdited = true;
    ChatMessage theirs = listMsg("m2", "amina");
    theirs.reactionCount = 2;
    ChatMessage file = listMsg("m3", "amina");
    file.messageType = "file";
    file.fileName = "report.PDF";
    file.fileUrl = "/files/report.pdf";
    file.fileSize = 2048;
    ChatMessage system = listMsg("m4", "u-me");
    system.messageType = "system";
    system.content = "created the group";
    ChatMessage longText = listMsg("m5", "amina");
    longText.content = QString("word ").repeated(400);
    model->setGroup(true);
    model->sync({mine, theirs, file, system, longText}, {});

    const ChatBubbleGeometry &own = geo(0);
    EXPECT_TRUE(own.own);
    EXPECT_GT(own.bubbleRect.left(), 400) << "own messages sit on the right";
    EXPECT_TRUE(own.avatarRect.isNull());
    EXPECT_TRUE(own.chipRect.isNull()) << "no reactions, no chip";
    EXPECT_LT(own.moreRect.right(), own.bubbleRect.left()) << "the more button stands before the bubble";

    const ChatBubbleGeometry &other = geo(1);
    EXPECT_FALSE(other.own);
    EXPECT_LT(other.bubbleRect.left(), 100);
    EXPECT_FALSE(other.avatarRect.isNull()) << "others in a group show their avatar";
    EXPECT_FALSE(other.nameRect.isNull());
    EXPECT_FALSE(other.chipRect.isNull());
    EXPECT_GT(other.chipRect.top(), other.bubbleRect.bottom());

    const ChatBubbleGeometry &card = geo(2);
    EXPECT_FALSE(card.downloadRect.isNull());
    EXPECT_TRUE(card.bubbleRect.contains(card.downloadRect));

    EXPECT_TRUE(geo(3).system);
    EXPECT_TRUE(geo(3).moreRect.isNull()) << "system notes have no actions";

    // At most 45 % of the window's width, however long the text.
    EXPECT_LE(geo(4).bubbleRect.width(), 450);
    EXPECT_GT(geo(4).height, 200);

    // In a direct conversation nobody shows an avatar or a name.
    model->setGroup(false);
    EXPECT_TRUE(geo(1).avatarRect.isNull());
    EXPECT_TRUE(geo(1).nameRect.isNull());
}

// ---------------------------------------------------------------------------------------------

TEST_F(ChatViewsTest, LayoutFollowsTheWindowWidth)
{
    struct Case {
        int width;
        bool narrow;
        int panel;
    } cases[] = {{699, true, 0}, {700, false, 260}, {899, false, 260}, {900, false, 300}, {1280, false, 300}};
    for (const Case &c : cases) {
        EXPECT_EQ(ChatPage::narrowFor(c.width), c.narrow) << c.width;
        if (!c.narrow) {
            EXPECT_EQ(ChatPage::panelWidthFor(c.width), c.panel) << c.width;
        }
    }

    conversations(Json::array({chatConv("c1"), chatConv("c2")}));
    open();
    window.resize(650, 700);
    page->resize(650, 700);
    ASSERT_TRUE(waitUntil([this] { return page->isNarrow() && find("chatPanel") != nullptr && find("chatPane") == nullptr; }));
    ASSERT_TRUE(page->isNarrow());
    EXPECT_TRUE(find("chatPanel"));
    EXPECT_FALSE(find("chatPane")) << "narrow with nothing open: the panel alone";

    select("c1");
    EXPECT_TRUE(waitUntil([this] { return find("chatPane") != nullptr && find("chatPanel") == nullptr; }));
    EXPECT_FALSE(find("chatPanel"));
    EXPECT_TRUE(find("chatPane"));
    ASSERT_TRUE(click("chatBack"));
    EXPECT_TRUE(waitUntil([this] { return find("chatPanel") != nullptr && !page->state()->selected(); }));
    EXPECT_TRUE(find("chatPanel"));
    EXPECT_FALSE(page->state()->selected());

    // Widening keeps the open conversation and brings the panel back beside it.
    select("c2");
    window.resize(1000, 700);
    page->resize(1000, 700);
    EXPECT_TRUE(waitUntil([this] {
        return !page->isNarrow() && find("chatPanel") != nullptr && find("chatPane") != nullptr && page->panelWidth() == 300
            && find("chatPageHeader") != nullptr && find("chatBack") == nullptr;
    }));
    EXPECT_FALSE(page->isNarrow());
    EXPECT_TRUE(find("chatPanel"));
    EXPECT_TRUE(find("chatPane"));
    EXPECT_EQ(page->panelWidth(), 300);
    EXPECT_FALSE(find("chatBack"));
    EXPECT_TRUE(find("chatPageHeader"));
}

// A theme installed while a conversation is open re-polishes the page, which hands its views
// back their first palettes; the page must end up in the new theme's colours, and stay in them
// when a resize lays it out again.
TEST_F(ChatViewsTest, AThemeChangeWhileOpenRecoloursTheWholePage)
{
    struct LightAgain {
        ~LightAgain() { VandoTheme::apply(VandoTheme::light()); }
    } lightAgain;
    VandoTheme::apply(VandoTheme::light());
    conversations(Json::array({chatConv("c1"), chatConv("c2")}));
    open();
    select("c1");
    auto *list = page->findChild<QListView *>(QStringLiteral("chatConversationList"));
    auto *wall = page->findChild<QWidget *>(QStringLiteral("chatMessageStack"));
    ASSERT_TRUE(list && wall);
    ASSERT_EQ(list->palette().color(QPalette::Base), chatSurface(false));

    for (const bool dark : {true, false, true}) {
        VandoTheme::apply(dark ? VandoTheme::dark() : VandoTheme::light());
        EXPECT_TRUE(waitUntil([&] {
            return list->palette().color(QPalette::Base) == chatSurface(dark) && wall->palette().color(QPalette::Window) == chatWallpaper(dark);
        })) << "dark " << dark;
    }
    window.resize(1000, 700);
    page->resize(1000, 700);
    settle();
    EXPECT_EQ(list->palette().color(QPalette::Base), chatSurface(true));
    EXPECT_EQ(wall->palette().color(QPalette::Window), chatWallpaper(true));
}

TEST_F(ChatViewsTest, ConversationRowsFilterAndShowUnreadCounts)
{
    conversations(Json::array({
        Json{{"id", "1"}, {"type", "group"}, {"name", "ABC"}, {"unread_count", 3}, {"last_message", "hello"}},
        Json{{"id", "2"}, {"type", "direct"}, {"other_user_name", "Team"}, {"unread_count", 0}},
        Json{{"id", "3"}, {"type", "channel"}, {"name", "Ops"}, {"unread_count", 2.0}},
        Json{{"id", "4"}, {"name", ""}, {"display_name", "Shown"}, {"unread_count", nullptr}},
    }));
    open();
    ChatConversationListModel *rows = page->conversationModel();
    ASSERT_EQ(rows->rowCount(), 4);
    struct Case {
        const char *name;
        qint64 unread;
        bool group;
    } cases[] = {{"ABC", 3, true}, {"Team", 0, false}, {"Ops", 2, true}, {"Shown", 0, false}};
    for (int i = 0; i < 4; ++i) {
        const QModelIndex at = rows->index(i);
        EXPECT_EQ(at.data(ChatConversationListModel::NameRole).toString(), cases[i].name);
        EXPECT_EQ(at.data(ChatConversationListModel::UnreadRole).toLongLong(), cases[i].unread) << cases[i].name;
        EXPECT_EQ(at.data(ChatConversationListModel::GroupRole).toBool(), cases[i].group) << cases[i].name;
    }

    auto *search = find<QLineEdit>("chatConvSearch");
    ASSERT_TRUE(search);
    QTest::keyClicks(search, "ab");
    ASSERT_TRUE(waitUntil([rows] { return rows->rowCount() == 1; }));
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0).data(ChatConversationListModel::NameRole).toString(), "ABC");
    search->clear();
    EXPECT_TRUE(waitUntil([rows] { return rows->rowCount() == 4; }));
    EXPECT_EQ(rows->rowCount(), 4);
    QTest::keyClicks(search, "zzz");
    EXPECT_TRUE(waitUntil([this] { return find("chatNoConversations") != nullptr; }));
    EXPECT_TRUE(find("chatNoConversations"));
    search->clear();

    // Opening a row marks it selected and clears its unread count.
    page->conversationList()->clicked(rows->index(0));
    ASSERT_TRUE(waitUntil([&] {
        auto *subtitle = find<QLabel>("chatTopSubtitle");
        return page->state()->selected() && !page->state()->loadingMessages()
            && rows->index(0).data(ChatConversationListModel::SelectedRole).toBool()
            && rows->index(0).data(ChatConversationListModel::UnreadRole).toLongLong() == 0 && subtitle
            && subtitle->text() == "Tap for group info";
    }));
    EXPECT_TRUE(rows->index(0).data(ChatConversationListModel::SelectedRole).toBool());
    EXPECT_EQ(rows->index(0).data(ChatConversationListModel::UnreadRole).toLongLong(), 0);
    EXPECT_FALSE(rows->index(1).data(ChatConversationListModel::SelectedRole).toBool());
    EXPECT_EQ(find<QLabel>("chatTopSubtitle")->text(), "Tap for group info");
}

TEST_F(ChatViewsTest, AListThatFailedShowsTheReasonWithRetry)
{
    gw.on("GET", kChatApi + "/chat/conversations", FakeReply::dropped());
    open({.conversationId = "c1", .reply = true});
    ASSERT_TRUE(waitUntil([this] { return find("chatConversationsRetry") != nullptr; }));
    EXPECT_FALSE(find("chatNoConversations")) << "a failed list is not an empty inbox";
    EXPECT_TRUE(find<QLabel>("chatConversationsError")->text().startsWith("We couldn't connect"));
    EXPECT_EQ(find<QLabel>("chatConversationsError")->textFormat(), Qt::PlainText);
    EXPECT_NE(snackText(), "This conversation is no longer available.");

    conversations(Json::array({chatConv("c1"), chatConv("c2")}));
    ASSERT_TRUE(click("chatConversationsRetry"));
    ASSERT_TRUE(waitUntil([this] { return page->state()->selectedId() == "c1" && !page->state()->loadingMessages(); }));
    EXPECT_FALSE(find("chatConversationsRetry"));
    EXPECT_EQ(page->conversationModel()->rowCount(), 2);
}

TEST_F(ChatViewsTest, MessagesWaitingInOtherConversationsShowAndCanBeRemoved)
{
    conversations(Json::array({chatConv("c1"), chatConv("c2")}));
    open();
    select("c1");
    ChatPageState *s = page->state();
    ws.stop();
    ASSERT_TRUE(waitUntil([s] { return !s->wsConnected(); }));
    for (const char *text : {"<b>hi</b> & yo", "second"}) {
        s->setInputText(QString::fromUtf8(text));
        runTask(s->sendOrEdit());
    }
    EXPECT_FALSE(find("chatOutbox")) << "the open conversation shows its own in the message list";

    select("c2");
    ASSERT_TRUE(waitUntil([this] { return find("chatOutbox") != nullptr; }));
    EXPECT_EQ(page->outbox()->rowTexts(), (QStringList{"Conv c1: <b>hi</b> & yo", "Conv c1: second"}));
    auto *row = find<QToolButton>("chatOutboxOpen");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(), "Conv c1: <b>hi</b> && yo") << "shown as typed, not as a shortcut mark or markup";

    // Removing one leaves the other; its conversation opens from the strip.
    ASSERT_TRUE(click("chatOutboxRemove"));
    ASSERT_TRUE(waitUntil([s] { return s->pendingMessages().size() == 1; }));
    EXPECT_EQ(s->pendingMessages()[0].content, "second");
    EXPECT_EQ(page->outbox()->rowTexts(), QStringList{"Conv c1: second"});
    ASSERT_TRUE(click("chatOutboxOpen"));
    ASSERT_TRUE(waitUntil([s] { return s->selectedId() == "c1"; }));
    EXPECT_TRUE(waitUntil([this] { return find("chatOutbox") == nullptr; }));

    // A conversation that left the list still shows what waits for it, and it can go.
    s->leftConversation("c1");
    ASSERT_TRUE(waitUntil([this] { return find("chatOutbox") != nullptr; }));
    EXPECT_EQ(page->outbox()->rowTexts(), QStringList{"Chat: second"});
    EXPECT_FALSE(find<QToolButton>("chatOutboxOpen")->isEnabled());
    ASSERT_TRUE(click("chatOutboxRemove"));
    EXPECT_TRUE(waitUntil([this] { return find("chatOutbox") == nullptr; }));
    EXPECT_TRUE(s->pendingMessages().isEmpty());
}

TEST_F(ChatViewsTest, DisconnectedMarkFollowsTheConnection)
{
    conversations(Json::array({chatConv("c1")}));
    open();
    ASSERT_TRUE(waitUntil([this] { return page->state()->wsConnected(); }));
    ASSERT_TRUE(waitUntil([this] { return !ws.clients.isEmpty(); }));
    settle();
    EXPECT_FALSE(find("chatDisconnected"));
    ws.dropAll();
    ASSERT_TRUE(waitUntil([this] { return find("chatDisconnected") != nullptr; }));
    ASSERT_TRUE(waitUntil([this] { return find("chatDisconnected") == nullptr; })) << "back after the reconnection";
}

TEST_F(ChatViewsTest, MessagesShowSpinnerEmptyTextAndRows)
{
    conversations(Json::array({chatConv("c1"), chatConv("c2")}));
    gw.on("GET", kChatApi + "/chat/conversations/c1/messages", FakeReply::json(200, {{"data", Json::array()}}).after(300));
    messagesOf("c2", Json::array({chatMsg("m1", "amina", "hi"), chatMsg("m2", "u-me", "hello")}));
    open();
    auto selecting = page->state()->selectConversation(page->state()->conversations().at(0));
    EXPECT_TRUE(waitUntil([this] { return find("chatMessagesSpinner") != nullptr; }));
    EXPECT_TRUE(find("chatMessagesSpinner")) << "the answer is held back 300 ms";
    ASSERT_TRUE(waitUntil([this] { return find("chatNoMessages") != nullptr; }));
    EXPECT_EQ(find<QLabel>("chatNoMessages")->text(), "No messages yet");
    select("c2");
    ASSERT_TRUE(waitUntil([this] {
        return page->messageList()->messageModel()->rowCount() == 2 && find("chatMessageList") != nullptr;
    }));
    EXPECT_TRUE(find("chatMessageList"));

    // A live message of the open conversation is appended to the rows.
    ASSERT_TRUE(waitUntil([this] { return !ws.clients.isEmpty(); }));
    ws.sendAll(Json{{"type", "new_message"}, {"conversation_id", "c2"}, {"data", chatMsg("m3", "amina", "live")}});
    ASSERT_TRUE(waitUntil([this] { return page->messageList()->messageModel()->rowCount() == 3; }));
    EXPECT_EQ(page->messageList()->messageModel()->item(2).message.content, "live");
}

// ---------------------------------------------------------------------------------------------

TEST_F(ChatViewsTest, InputBarSendsOnEnterAndKeepsTheFocus)
{
    conversations(Json::array({chatConv("c1")}));
    open();
    select("c1");
    ASSERT_TRUE(waitUntil([this] { return !ws.clients.isEmpty(); }));
    QPlainTextEdit *field = page->inputBar()->field();
    field->setFocus();
    window.activateWindow();

    QTest::keyClicks(field, "  hello  ");
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), "  hello  \n") << "Shift+Enter breaks the line and sends nothing";
    QTest::keyClicks(field, "there");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !ws.ofType("send_message").isEmpty() && field->toPlainText().isEmpty(); }));
    const Json sent = ws.ofType("send_message").first();
    EXPECT_EQ(json::text(json::object(sent, "data"), "content"), "hello  \nthere");
    EXPECT_EQ(field->toPlainText(), "");
    EXPECT_TRUE(field->hasFocus() || QApplication::focusWidget() == field || !window.isActiveWindow());

    // Blank text: the button sends nothing and the blanks stay.
    field->setPlainText("   ");
    ASSERT_TRUE(click("chatSend"));
    settle(60);
    EXPECT_EQ(ws.ofType("send_message").size(), 1);
    EXPECT_EQ(field->toPlainText(), "   ");
}

TEST_F(ChatViewsTest, BannersTypingBarAndUploadSpinner)
{
    conversations(Json::array({chatConv("c1", 0, "group")}));
    messagesOf("c1", Json::array({chatMsg("m1", "amina", "the quoted text"), chatMsg("m2", "u-me", "mine")}));
    open();
    select("c1");
    ChatPageState *s = page->state();
    QPlainTextEdit *field = page->inputBar()->field();

    // Reply: the banner names the sender; cancelling keeps the typed text.
    s->setReplyTo(*s->messageById("m1"));
    ASSERT_TRUE(waitUntil([this] { return find("chatReplyBanner") != nullptr; }));
    EXPECT_EQ(find<ChatComposeBanner>("chatReplyBanner")->titleText(), "amina");
    QTest::keyClicks(field, "draft");
    ASSERT_TRUE(click("chatReplyBannerClose"));
    EXPECT_TRUE(waitUntil([this] { return find("chatReplyBanner") == nullptr; }));
    EXPECT_FALSE(find("chatReplyBanner"));
    EXPECT_EQ(field->toPlainText(), "draft");

    // Edit: the field takes the content, the send button turns yellow; cancelling empties it.
    s->startEdit(*s->messageById("m2"));
    ASSERT_TRUE(waitUntil([&] { return find("chatEditBanner") != nullptr && field->toPlainText() == "mine"; }));
    EXPECT_EQ(field->toPlainText(), "mine");
    EXPECT_TRUE(page->inputBar()->isEditing());
    EXPECT_EQ(field->placeholderText(), "Edit message...");
    ASSERT_TRUE(click("chatEditBannerClose"));
    EXPECT_TRUE(waitUntil([this] { return find("chatEditBanner") == nullptr; }));
    EXPECT_FALSE(find("chatEditBanner"));
    EXPECT_EQ(field->toPlainText(), "");
    EXPECT_EQ(s->inputText(), "");
    EXPECT_FALSE(page->inputBar()->isEditing());

    // Typing notices of others.
    ASSERT_TRUE(waitUntil([this] { return !ws.clients.isEmpty(); }));
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u2"}, {"username", "Amina"}}}});
    ASSERT_TRUE(waitUntil([this] { return find("chatTypingBar") != nullptr; }));
    EXPECT_EQ(find<ChatTypingBar>("chatTypingBar")->text(), "Amina is typing...");
    ASSERT_TRUE(waitUntil([this] { return find("chatTypingBar") == nullptr; })) << "the mark expires";
    // Names stand in the order their owners started typing, whatever their ids.
    s->setTypingDelays(150, 60000);
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u9"}, {"username", "Zawadi"}}}});
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u1"}, {"username", "Baraka"}}}});
    ASSERT_TRUE(waitUntil([this] { return find("chatTypingBar") && find<ChatTypingBar>("chatTypingBar")->text().contains("Baraka"); }));
    EXPECT_EQ(find<ChatTypingBar>("chatTypingBar")->text(), "Zawadi, Baraka are typing...");
    ws.sendAll(Json{{"type", "user_stop_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u9"}}}});
    ws.sendAll(Json{{"type", "user_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u9"}, {"username", "Zawadi"}}}});
    ASSERT_TRUE(waitUntil([this] { return find<ChatTypingBar>("chatTypingBar")->text() == "Baraka, Zawadi are typing..."; }));
    s->setTypingDelays(150, 300);
    ws.sendAll(Json{{"type", "user_stop_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u9"}}}});
    ws.sendAll(Json{{"type", "user_stop_typing"}, {"conversation_id", "c1"}, {"data", {{"user_id", "u1"}}}});
    ASSERT_TRUE(waitUntil([this] { return find("chatTypingBar") == nullptr; }));

    // Upload: a spinner takes the attach button's place until the upload ends.
    gw.on("POST", kChatApi + "/chat/conversations/c1/upload", FakeReply::json(500, {{"message", "no"}}).after(300));
    s->setFileChooser([]() -> QCoro::Task<std::optional<ChatPickedFile>> {
        co_return ChatPickedFile{QStringLiteral("a.txt"), QByteArray("abc")};
    });
    ASSERT_TRUE(click("chatAttach"));
    ASSERT_TRUE(waitUntil([this] { return find("chatUploadSpinner") != nullptr; }));
    EXPECT_FALSE(find("chatAttach"));
    ASSERT_TRUE(waitUntil([this] { return find("chatAttach") != nullptr; }));
    EXPECT_FALSE(find("chatUploadSpinner"));
}

} // namespace vando::chat::viewstest
