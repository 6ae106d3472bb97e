// The finer behaviour of the chat views: the open conversation's highlight fading between rows,
// the group sheet's height, and which dialogs a click outside them closes.
#include "vando_business/features/chat/tests/chat_views_test_support.h"

#include "vando_business/features/chat/chat_api.h"
#include "vando_business/features/chat/chat_views_conversations.h"
#include "vando_business/features/chat/chat_views_group.h"

#include <QBuffer>
#include <QListView>
#include <QScrollBar>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

namespace vando::chat::viewstest {

namespace {

// Collects what a widget is asked to paint.
class ChatDetailsPaintLog : public QObject {
public:
    explicit ChatDetailsPaintLog(QWidget *target) { target->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// Three conversation rows in a shown list, the delegate following the model's selection.
struct ChatDetailsRows {
    ChatDetailsRows()
    {
        rows = {Json{{"id", "c1"}, {"name", "One"}}, Json{{"id", 2}, {"name", "Two"}}, Json{{"id", "c3"}, {"name", "Three"}}};
        view.resize(300, 400);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setUniformItemSizes(true);
        delegate.attach(&view);
        model.setConversations(rows, {}, std::nullopt);
        view.show();
        test::pumpEvents();
    }
    void select(int i) { model.setConversations(rows, {}, rows.at(i)); }
    qreal level(int row) const { return delegate.highlightLevel(model.index(row)); }
    // The running fades: a finished one may still wait for its deferred deletion.
    QList<QVariantAnimation *> fades() const
    {
        QList<QVariantAnimation *> out;
        for (QVariantAnimation *a : delegate.findChildren<QVariantAnimation *>())
            if (a->state() != QAbstractAnimation::Stopped)
                out << a;
        return out;
    }

    QList<Json> rows;
    QListView view;
    ChatConversationListModel model;
    ChatConversationDelegate delegate;
};

} // namespace

TEST(ChatConversationHighlight, FadesBetweenRowsRepaintingOnlyThem)
{
    ChatDetailsRows f;
    f.select(0);
    ASSERT_TRUE(waitUntil([&] { return !f.delegate.isFading(); }));
    EXPECT_EQ(f.level(0), 1.0);

    // Moving to the second row: both fades run together; held at their middle, each stands
    // half way, and only the two rows concerned are repainted for it.
    f.select(1);
    ASSERT_EQ(f.fades().size(), 2);
    for (QVariantAnimation *a : f.fades()) {
        EXPECT_EQ(a->duration(), 120);
        a->pause();
    }
    test::pumpEvents(); // the list's own repaint after the rows were set
    ChatDetailsPaintLog log(f.view.viewport());
    for (QVariantAnimation *a : f.fades())
        a->setCurrentTime(60);
    const QPoint secondRow = f.view.visualRect(f.model.index(1)).center();
    ASSERT_TRUE(waitUntil([&] { return log.painted.contains(secondRow); }));
    test::pumpEvents(); // whatever else the change repaints
    EXPECT_NEAR(f.level(0), 0.5, 0.05);
    EXPECT_NEAR(f.level(1), 0.5, 0.05);
    EXPECT_EQ(f.level(2), 0.0);
    const QRect third = f.view.visualRect(f.model.index(2));
    EXPECT_FALSE(log.painted.isEmpty());
    EXPECT_FALSE(log.painted.intersects(third)) << "an unrelated row was repainted";
    EXPECT_TRUE(log.painted.contains(f.view.visualRect(f.model.index(1)).center()));

    // Turning back half way starts from where the fade stood.
    f.select(0);
    for (QVariantAnimation *a : f.fades())
        if (a->state() != QAbstractAnimation::Stopped) {
            EXPECT_NEAR(a->startValue().toReal(), 0.5, 0.05);
        }
    ASSERT_TRUE(waitUntil([&] { return !f.delegate.isFading(); }));
    EXPECT_EQ(f.level(0), 1.0);
    EXPECT_EQ(f.level(1), 0.0);
}

TEST(ChatConversationHighlight, TheOpenRowShowsTheThemeColour)
{
    struct Case {
        bool dark;
        QRgb colour;
    } cases[] = {{false, 0xD9FDD3}, {true, 0x2A3942}};
    for (const Case &c : cases) {
        ChatDetailsRows f;
        f.delegate.setDark(c.dark);
        f.select(1);
        ASSERT_TRUE(waitUntil([&] { return !f.delegate.isFading(); }));
        test::pumpEvents();
        const QImage shot = f.view.viewport()->grab().toImage();
        const int y1 = f.view.visualRect(f.model.index(1)).top() + 3;
        const int y2 = f.view.visualRect(f.model.index(2)).top() + 3;
        EXPECT_EQ(shot.pixelColor(4, y1).rgb() & 0xFFFFFF, c.colour) << c.dark;
        EXPECT_NE(shot.pixelColor(4, y2).rgb() & 0xFFFFFF, c.colour) << c.dark;
    }
}

TEST_F(ChatViewsTest, GroupSheetOpensAtSevenTenthsOfTheWindowWithAHandle)
{
    conversations(Json::array({Json{{"id", "g1"}, {"type", "group"}, {"name", "Ops"}}}));
    gw.on("GET", kChatApi + "/chat/conversations/g1/members",
          FakeReply::json(200, {{"data", Json::array({Json{{"user_id", "u-me"}, {"username", "me"}}})}}));
    open();
    select("g1");
    page->openGroupInfo();
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatGroupInfoSheet>() != nullptr; }));
    ChatGroupInfoSheet *sheet = dialog<ChatGroupInfoSheet>();
    ASSERT_TRUE(waitUntil([&] {
        return sheet->dragHandle() && sheet->dragHandle()->isVisible() && sheet->height() == qRound(window.height() * 0.7);
    }));
    ASSERT_TRUE(sheet->dragHandle());
    EXPECT_TRUE(sheet->dragHandle()->isVisible());
    EXPECT_EQ(sheet->height(), qRound(window.height() * 0.7));
}

// Which dialogs of the message actions a click beside them closes.
class ChatOutsideClickTest : public ChatViewsTest {
protected:
    void SetUp() override
    {
        ChatViewsTest::SetUp();
        conversations(Json::array({chatConv("c1", 0, "group"), chatConv("c2")}));
        messagesOf("c1", Json::array({chatMsg("m1", "amina", "theirs"), chatMsg("m2", "u-me", "mine")}));
        open();
        select("c1");
    }
    // The dialog standing now, other than the actions sheet.
    QDialog *standing() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && !qobject_cast<ChatActionsSheet *>(d))
                return d;
        return nullptr;
    }
};

TEST_F(ChatOutsideClickTest, PickersAndTheDeleteQuestionCloseTheReportFormStays)
{
    gw.on("DELETE", kChatApi + "/chat/messages/m2", FakeReply::json(200, {}));
    struct Case {
        const char *message;
        const char *entry;
        const char *dialog; // the class of the dialog it opens
        bool closes;
    } cases[] = {
        {"m1", "chatActionForward", "vando::chat::ChatForwardDialog", true},
        {"m1", "chatActionReact", "vando::chat::ChatReactionPicker", true},
        {"m2", "chatActionDelete", "vando::VandoPopupDialog", true},
        {"m1", "chatActionReport", "vando::chat::ChatReportDialog", false},
    };
    for (const Case &c : cases) {
        const int row = page->messageList()->messageModel()->rowOf(c.message);
        page->openMessageActions(row);
        ASSERT_TRUE(waitUntil([this] { return dialog<ChatActionsSheet>() != nullptr; })) << c.entry;
        ASSERT_TRUE(click(c.entry)) << c.entry;
        ASSERT_TRUE(waitUntil([this] { return standing() != nullptr; })) << c.entry;
        QDialog *d = standing();
        EXPECT_STREQ(d->metaObject()->className(), c.dialog);
        if (auto *ok = d->findChild<QPushButton *>("confirmOk")) {
            EXPECT_TRUE(ok->styleSheet().contains("#ff4d4f")) << "the chat's own red: " << ok->styleSheet().toStdString();
        }
        if (auto *report = qobject_cast<ChatReportDialog *>(d))
            QTest::keyClicks(report->reasonField(), "half a reason");
        QPointer<QDialog> alive(d);
        // A click on the chat window beside the dialog, delivered as the window system does.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(8, 8));
        if (c.closes) {
            EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); })) << c.entry;
        } else {
            settle(60);
        }
        EXPECT_EQ(!alive || !alive->isVisible(), c.closes) << c.entry;
        if (!c.closes) {
            auto *report = qobject_cast<ChatReportDialog *>(alive.data());
            ASSERT_TRUE(report);
            EXPECT_EQ(report->reasonField()->toPlainText(), "half a reason") << "what was typed stays";
            static_cast<QDialog *>(report)->reject();
            settle();
        }
    }
    EXPECT_EQ(gw.count("DELETE", kChatApi + "/chat/messages/m2"), 0) << "a question closed from outside answers no";
    EXPECT_GE(page->messageList()->messageModel()->rowOf("m2"), 0);
    EXPECT_TRUE(gw.requests("POST", kChatApi + "/chat/messages/m1/reactions").isEmpty());
    EXPECT_TRUE(gw.requests("POST", kChatApi + "/chat/messages/m1/reports").isEmpty());
}

TEST_F(ChatOutsideClickTest, AClickOutsideTheActionsMenuDismissesItAndRunsNothing)
{
    page->openMessageActions(page->messageList()->messageModel()->rowOf("m2"));
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatActionsSheet>() != nullptr; }));
    QPointer<ChatActionsSheet> sheet(dialog<ChatActionsSheet>());
    settle();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));
    settle(60);
    EXPECT_EQ(standing(), nullptr);
    EXPECT_FALSE(page->state()->replyTo().has_value());
    EXPECT_FALSE(page->state()->editing().has_value());
    EXPECT_EQ(gw.count("DELETE", kChatApi + "/chat/messages/m2"), 0);
}

TEST_F(ChatViewsTest, PageStateAndMessageListAgreeWhichMessagesAreOwn)
{
    // The signed-in user is "u-me", named "me".
    conversations(Json::array({chatConv("c1", 0, "group")}));
    Json byName = chatMsg("m2", "legacy-7", "sent from an older client");
    byName["sender_name"] = "me";
    Json nameAsId = chatMsg("m3", "me", "id holds the name");
    nameAsId["sender_name"] = "";
    messagesOf("c1", Json::array({chatMsg("m1", "u-me", "mine"), byName, nameAsId, chatMsg("m4", "amina", "theirs")}));
    open();
    select("c1");
    const bool expected[] = {true, true, true, false};
    const ChatMessageListModel *model = page->messageList()->messageModel();
    ASSERT_EQ(page->state()->messages().size(), 4);
    for (int i = 0; i < 4; ++i) {
        const ChatMessage &m = page->state()->messages().at(i);
        EXPECT_EQ(page->state()->isMine(m), expected[i]) << m.id.toStdString();
        EXPECT_EQ(model->isMe(m), expected[i]) << m.id.toStdString();
    }
}

TEST_F(ChatOutsideClickTest, TheReactionPickerShowsAllEightReactions)
{
    page->openMessageActions(page->messageList()->messageModel()->rowOf("m1"));
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatActionsSheet>() != nullptr; }));
    ASSERT_TRUE(click("chatActionReact"));
    ASSERT_TRUE(waitUntil([this] { return dialog<ChatReactionPicker>() != nullptr; }));
    ChatReactionPicker *picker = dialog<ChatReactionPicker>();
    settle();
    for (int i = 0; i < 8; ++i) {
        auto *b = picker->findChild<QPushButton *>(QStringLiteral("chatReaction%1").arg(i));
        ASSERT_TRUE(b) << i;
        EXPECT_EQ(b->text(), ChatReactionPicker::emoji().at(i));
        EXPECT_TRUE(b->isVisible()) << i;
        EXPECT_TRUE(picker->rect().contains(b->geometry())) << "reaction " << i << " lies outside the picker";
    }
}

// Image messages whose pictures the fake gateway answers as each case scripts.
class ChatImageSpinnerTest : public ChatViewsTest {
protected:
    void SetUp() override
    {
        ChatViewsTest::SetUp();
        ChatImageCache::instance().clear();
    }
    void TearDown() override
    {
        ChatViewsTest::TearDown();
        ChatImageCache::instance().clear();
    }
    static Json image(const QString &id, const QString &file)
    {
        Json m = chatMsg(id, "amina", "");
        m["message_type"] = "image";
        m["file_url"] = QString(QStringLiteral("/files/") + file);
        m["file_name"] = file;
        return m;
    }
    static QByteArray png()
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }
    void openWith(const Json &messages)
    {
        conversations(Json::array({chatConv("c1")}));
        messagesOf("c1", messages);
        open();
        select("c1");
    }
    ChatMessageListView *list() const { return page->messageList(); }
    QRect spinnerArea(const QString &id) const
    {
        return list()->partRect(list()->messageModel()->rowOf(id), &ChatBubbleGeometry::bodyRect);
    }
    QImage shotOf(const QRect &area) const { return list()->viewport()->grab(area).toImage(); }
};

TEST_F(ChatImageSpinnerTest, ALoadingImageTurnsRepaintingOnlyItsOwnArea)
{
    gw.on("GET", kChatApi + "/files/slow.png", FakeReply::hanging());
    openWith(Json::array({chatMsg("m0", "amina", "before"), image("m1", "slow.png"), chatMsg("m2", "u-me", "after")}));
    ASSERT_TRUE(waitUntil([this] { return list()->spinnersTurning(); }));
    EXPECT_EQ(list()->spinningMessages(), QStringList{"m1"});
    const QRect area = spinnerArea("m1");
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(area.size(), QSize(240, 180));

    // The spinner moves: the area painted a moment later differs.
    const QImage first = shotOf(area);
    EXPECT_TRUE(waitUntil([&] { return shotOf(area) != first; })) << "the spinner stands still";

    // The list repaints the spinner's area and nothing else for it.
    settle(60);
    ChatDetailsPaintLog log(list()->viewport());
    ASSERT_TRUE(waitUntil([&] { return !log.painted.isEmpty(); }));
    settle(3 * ChatMessageListView::kSpinnerTickMs);
    EXPECT_TRUE(area.contains(log.painted.boundingRect())) << "painted beyond the loading image";
}

TEST_F(ChatImageSpinnerTest, TheTimerStopsWhenNoLoadingImageIsOnScreen)
{
    // An image that arrives and one that fails: once both are settled nothing turns.
    gw.on("GET", kChatApi + "/files/late.png", FakeReply::text(200, png(), "image/png").after(250));
    gw.on("GET", kChatApi + "/files/gone.png", FakeReply::json(404, {}).after(150));
    openWith(Json::array({image("m1", "late.png"), image("m2", "gone.png")}));
    ASSERT_TRUE(waitUntil([this] { return list()->spinnersTurning(); }));
    ASSERT_TRUE(waitUntil([] {
        return ChatImageCache::instance().peek(ChatApi::absoluteFileUrl("/files/late.png")).state !=
               ChatImageCache::State::Loading;
    }));
    EXPECT_TRUE(waitUntil([this] { return !list()->spinnersTurning(); }));
    EXPECT_TRUE(list()->spinningMessages().isEmpty());
}

TEST_F(ChatImageSpinnerTest, ALoadingImageScrolledOutOfViewStopsTheTimer)
{
    gw.on("GET", kChatApi + "/files/slow.png", FakeReply::hanging());
    Json rows = Json::array({image("m0", "slow.png")});
    for (int i = 1; i <= 40; ++i)
        rows.push_back(chatMsg(QStringLiteral("t%1").arg(i), "amina", QStringLiteral("line %1").arg(i)));
    openWith(rows);
    list()->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(waitUntil([this] { return list()->spinnersTurning(); }));
    list()->scrollToEnd(true);
    EXPECT_TRUE(waitUntil([this] { return !list()->spinnersTurning(); })) << "turning for a row nobody sees";
    list()->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(waitUntil([this] { return list()->spinnersTurning(); })) << "back on screen, still loading";
}

TEST_F(ChatImageSpinnerTest, AConversationWithoutImagesNeverStartsTheTimer)
{
    openWith(Json::array({chatMsg("m1", "amina", "hello"), chatMsg("m2", "u-me", "hi")}));
    settle(3 * ChatMessageListView::kSpinnerTickMs);
    EXPECT_FALSE(list()->spinnersTurning());
}

} // namespace vando::chat::viewstest
