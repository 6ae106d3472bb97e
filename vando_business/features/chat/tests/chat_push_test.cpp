#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/features/chat/chat_notification_service.h"
#include "vando_business/features/chat/chat_push.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/errors/state_error.h"
#include "vando_core/tests/core_fixture.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace vando::chat::pushtest {

using test::FakeReply;
using test::runTask;
using test::waitUntil;

// Local notifications that record what they show and can be told to fail.
class ChatFakeNotifications final : public ChatLocalNotifications {
public:
    struct Shown {
        int id;
        QString title, body, payload;
    };
    QCoro::Task<> initialize() override
    {
        ++*initializations;
        co_return;
    }
    QCoro::Task<> show(int id, QString title, QString body, QString payload) override
    {
        shown->append({id, title, body, payload});
        co_return;
    }
    std::shared_ptr<int> initializations = std::make_shared<int>(0);
    std::shared_ptr<QList<Shown>> shown = std::make_shared<QList<Shown>>();
};

class ChatFakePushPlatform final : public PushPlatform {
public:
    int applicationCount() const override { return 1; }
    QCoro::Task<> initializeDefaultApp() override { co_return; }
    QCoro::Task<QString> requestPermission() override { co_return QStringLiteral("authorized"); }
    QCoro::Task<std::optional<QString>> deviceToken() override { co_return std::nullopt; }
    QCoro::Task<std::optional<PushMessage>> initialMessage() override { co_return std::nullopt; }
};

class ChatPushTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        ChatPush::resetForTests();
        auto fake = std::make_unique<ChatFakeNotifications>();
        initializations = fake->initializations;
        shown = fake->shown;
        ChatPush::setPlugin(std::move(fake));
    }
    void TearDown() override
    {
        ChatPush::resetForTests();
        CoreTest::TearDown();
    }
    void signIn(const QString &tenant, const QString &user, const QString &token)
    {
        runTask(TokenStorage::saveTenantId(tenant));
        runTask(TokenStorage::saveUserProfile(Json{{"id", user}, {"username", "me"}}));
        runTask(TokenStorage::saveToken(token));
    }

    test::FakeGateway gw;
    std::shared_ptr<int> initializations;
    std::shared_ptr<QList<ChatFakeNotifications::Shown>> shown;
};

TEST_F(ChatPushTest, InitializesOnceForEveryCaller)
{
    runTask(ChatPush::initialize());
    runTask(ChatPush::initialize());
    EXPECT_EQ(*initializations, 1);
}

TEST_F(ChatPushTest, RepliesGoOutOnlyForTheSessionSignedInNow)
{
    signIn("acme", "u1", "tok");
    const Json good{{"conversation_id", "c1"}, {"tenant_id", "acme"}, {"recipient_id", "u1"}};
    const struct {
        const char *name;
        Json data;
        QString text;
    } refused[] = {
        {"only spaces", good, "   "},
        {"another workspace", Json{{"conversation_id", "c1"}, {"tenant_id", "kilima"}, {"recipient_id", "u1"}}, "hi"},
        {"another user", Json{{"conversation_id", "c1"}, {"tenant_id", "acme"}, {"recipient_id", "u2"}}, "hi"},
        {"no conversation", Json{{"tenant_id", "acme"}, {"recipient_id", "u1"}}, "hi"},
    };
    for (const auto &c : refused) {
        try {
            runTask(sendNotificationReply(c.data, c.text));
            ADD_FAILURE() << c.name << ": posted";
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), "The notification does not match the signed-in session.") << c.name;
        }
    }
    runTask(TokenStorage::saveToken(""));
    EXPECT_THROW(runTask(sendNotificationReply(good, "hi")), StateError);
    EXPECT_TRUE(gw.requests().isEmpty());

    runTask(TokenStorage::saveToken("tok"));
    const QString path = "/api/v1/chat/conversations/a%2Fb/messages";
    gw.on("POST", path, FakeReply::json(201, Json::object()));
    Json slashed = good;
    slashed["conversation_id"] = "a/b";
    runTask(sendNotificationReply(slashed, "  on my way "));
    ASSERT_EQ(gw.count("POST", path), 1);
    EXPECT_EQ(gw.requests("POST", path)[0].json(), (Json{{"content", "on my way"}, {"message_type", "text"}}));

    gw.reset();
    gw.on("POST", "/api/v1/chat/conversations/c1/messages", FakeReply::json(403, {{"message", "You left this group"}}));
    try {
        runTask(sendNotificationReply(good, "hi"));
        ADD_FAILURE() << "a refusal passed as success";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), "You left this group");
    }
}

TEST_F(ChatPushTest, AFailedReplyComesBackAsADraftNotification)
{
    // Not a reply: nothing happens.
    runTask(ChatPush::handleReply({"open", QStringLiteral("x"), QStringLiteral("{}")}));
    EXPECT_TRUE(shown->isEmpty());

    // A payload that is no object: the draft keeps the typed text, with an otherwise empty payload.
    runTask(ChatPush::handleReply({"chat_reply", QStringLiteral("see you"), QStringLiteral("[1,2]")}));
    ASSERT_EQ(shown->size(), 1);
    EXPECT_EQ(json::parse(shown->at(0).payload), (Json{{"draft", "see you"}}));
    EXPECT_EQ(shown->at(0).body, "see you");

    // Signed out: the draft carries the push's own data too.
    runTask(handleRemoteIosReply(Json{{"input", "later"}, {"data", {{"conversation_id", "c1"}, {"tenant_id", "acme"}}}}));
    ASSERT_EQ(shown->size(), 2);
    EXPECT_EQ(json::parse(shown->at(1).payload), (Json{{"conversation_id", "c1"}, {"tenant_id", "acme"}, {"draft", "later"}}));
    EXPECT_TRUE(gw.requests().isEmpty());
}

TEST_F(ChatPushTest, ShowUsesTheNotificationPartThenTheData)
{
    PushMessage message;
    message.data = Json{{"conversation_id", "c1"}, {"title", "From data"}, {"body", "Data body"}};
    runTask(ChatPush::show(message));
    message.messageId = "m-9";
    message.notificationTitle = "Amina";
    message.notificationBody = "Lunch?";
    runTask(ChatPush::show(message));
    ASSERT_EQ(shown->size(), 2);
    EXPECT_EQ(shown->at(0).title, "From data");
    EXPECT_EQ(shown->at(0).body, "Data body");
    EXPECT_EQ(shown->at(1).title, "Amina");
    EXPECT_EQ(shown->at(1).body, "Lunch?");
    EXPECT_NE(shown->at(0).id, shown->at(1).id);
    EXPECT_GE(shown->at(0).id, 0);
    EXPECT_EQ(json::parse(shown->at(0).payload), message.data);
}

TEST(ChatPushDesktop, ShowingANotificationFailsWithoutAPlatformService)
{
    ChatPush::resetForTests();
    EXPECT_THROW(runTask(ChatPush::show(PushMessage{Json{{"module", "chat"}}})), StateError);
    // A failed reply's draft cannot be shown either: the failure is what the caller gets.
    EXPECT_THROW(runTask(ChatPush::handleReply({"chat_reply", QStringLiteral("x"), QStringLiteral("[]")})), StateError);
    ChatPush::resetForTests();
}

// ---- foreground pushes: banner and snack bar

class ChatPushBannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FirebaseBootstrap::setPlatform(std::make_unique<ChatFakePushPlatform>());
        ChatPushBanner::setTimesForTests(400, 20);
        window.resize(800, 600);
        snacks = VandoSnackHost::install(&window);
        window.show();
        service = std::make_unique<ChatNotificationService>();
        service->setShell({[this]() -> QWidget * { return hasWindow ? &window : nullptr; },
                           [this]() -> std::optional<QString> { return location; },
                           [this](const QString &l) { went.append(l); }});
    }
    void TearDown() override
    {
        service.reset();
        ChatPushBanner::setTimesForTests(5000, 300);
        FirebaseBootstrap::setPlatform(nullptr);
    }
    void push(const PushMessage &message) { Q_EMIT FirebaseBootstrap::platform().foregroundMessage(message); }
    static PushMessage chatPush(const QString &conversation, const QString &content)
    {
        return PushMessage{Json{{"module", "chat"}, {"conversation_id", conversation}, {"content", content}}};
    }

    QWidget window;
    VandoSnackHost *snacks = nullptr;
    std::unique_ptr<ChatNotificationService> service;
    bool hasWindow = true;
    std::optional<QString> location = QStringLiteral("/dashboard");
    QStringList went;
};

TEST_F(ChatPushBannerTest, AChatPushOnTheChatPageShowsNothing)
{
    for (const QString &at : {QStringLiteral("/chat"), QStringLiteral("/chat?conversation_id=c9")}) {
        location = at;
        push(chatPush("c1", "hello"));
    }
    EXPECT_TRUE(service->banners().isEmpty());
    hasWindow = false;
    location = QStringLiteral("/dashboard");
    push(chatPush("c1", "hello"));
    EXPECT_TRUE(service->banners().isEmpty());
}

TEST_F(ChatPushBannerTest, BannerTitleContentAndTapOpensTheConversation)
{
    push(chatPush("c/1", "are you free?"));
    PushMessage titled = chatPush("c2", "ignored");
    titled.notificationTitle = "Amina";
    titled.notificationBody = "Lunch?";
    push(titled);
    const QList<ChatPushBanner *> banners = service->banners();
    ASSERT_EQ(banners.size(), 2);
    EXPECT_EQ(banners[0]->title(), "New chat message");
    EXPECT_EQ(banners[0]->content(), "are you free?");
    EXPECT_EQ(banners[1]->title(), "Amina");
    EXPECT_EQ(banners[1]->content(), "Lunch?");
    EXPECT_EQ(banners[0]->findChild<QLabel *>("chatPushBannerAvatar")->text(), "N");
    EXPECT_EQ(banners[0]->width(), 800 - 32);
    EXPECT_EQ(banners[0]->x(), 16);

    QPointF at(banners[0]->width() / 3.0, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, banners[0]->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, banners[0]->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(banners[0], &press);
    QCoreApplication::sendEvent(banners[0], &release);
    EXPECT_EQ(went, QStringList{"/chat?conversation_id=c%2F1&reply=true"});
    EXPECT_EQ(service->banners().size(), 1);

    banners[1]->findChild<QPushButton *>("chatPushBannerReply")->click();
    EXPECT_EQ(went.last(), "/chat?conversation_id=c2&reply=true");
    EXPECT_TRUE(service->banners().isEmpty());
}

TEST_F(ChatPushBannerTest, CloseOrTimeLetsTheBannerGoWithoutNavigating)
{
    push(chatPush("c1", "first"));
    ChatPushBanner *banner = service->banners().first();
    banner->findChild<QToolButton *>("chatPushBannerClose")->click();
    EXPECT_TRUE(banner->isDismissing());
    banner->dismiss(); // a second dismissal changes nothing
    ASSERT_TRUE(waitUntil([&] { return service->banners().isEmpty(); }));

    push(chatPush("c1", "second"));
    EXPECT_EQ(service->banners().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return service->banners().isEmpty(); }));
    EXPECT_TRUE(went.isEmpty());
}

TEST_F(ChatPushBannerTest, OtherPushesBecomeSnackBars)
{
    const struct {
        PushMessage message;
        QString title;
        QString body; // empty: the bar shows the title alone
    } cases[] = {
        {PushMessage{Json{{"module", "crm"}, {"title", "Deal won"}, {"body", "ACME signed"}}}, "Deal won", "ACME signed"},
        {PushMessage{Json{{"module", "crm"}}}, "New notification", ""},
        {PushMessage{Json{{"module", "crm"}, {"title", "Only a title"}}}, "Only a title", ""},
        {PushMessage{Json{{"module", "crm"}, {"title", "<b>Tagged</b>"}, {"body", "<img src=x>"}}}, "<b>Tagged</b>", "<img src=x>"},
    };
    for (const auto &c : cases) {
        snacks->dismiss();
        QElapsedTimer sincePush;
        sincePush.start();
        push(c.message);
        ASSERT_TRUE(snacks->current());
        EXPECT_EQ(snacks->current()->title(), c.title);
        EXPECT_EQ(snacks->current()->message(), c.body);
        auto *title = snacks->current()->findChild<QLabel *>("vandoSnackTitle");
        auto *body = snacks->current()->findChild<QLabel *>("vandoSnackMessage");
        ASSERT_TRUE(title && body);
        title->ensurePolished();
        EXPECT_TRUE(title->font().bold()) << c.title.toStdString();
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        EXPECT_EQ(body->textFormat(), Qt::PlainText);
        EXPECT_EQ(body->isHidden(), c.body.isEmpty()) << c.title.toStdString();
        // A long stay, however long this machine took to get here.
        EXPECT_EQ(snacks->remainingMs() + sincePush.elapsed() > 4000, true);
    }
    EXPECT_TRUE(service->banners().isEmpty());
}

} // namespace vando::chat::pushtest

namespace vando::chat::pushtest {

// Renders the banner over a window into a PNG for review when VANDO_SCREENSHOTS names a folder.
TEST_F(ChatPushBannerTest, BannerScreenshot)
{
    const QString folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
    ChatPushBanner::setTimesForTests(60000, 20);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xF4, 0xF5, 0xF7));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    PushMessage message = chatPush("c1", "Could you send me the signed delivery note for order 1042 before noon? The driver is waiting.");
    message.notificationTitle = "Amina Otieno";
    push(message);
    test::pumpEvents(200);
    EXPECT_TRUE(window.grab(QRect(0, 0, 800, 140)).save(folder + "/chat_banner.png"));
}

} // namespace vando::chat::pushtest
