#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/in_app_notification_navigation.h"
#include "vando_business/features/notifications/in_app_notification_panel.h"
#include "vando_l10n/src/vando_localizations.h"

namespace vando::notiftest {

using notifications::InAppNotification;
using test::runTask;

const QString kMe = kApi + "/notifications/in-app/me";
const QString kCount = kApi + "/notifications/in-app/me/unread-count";

class InAppControllerTest : public NotifTest {
protected:
    void signIn()
    {
        gw.on("GET", kCount, FakeReply::json(200, {{"unread_count", 4}}));
        controller->didChangeAppLifecycleState(Qt::ApplicationActive);
        controller->syncPolling(true);
        ASSERT_TRUE(waitUntil([this] { return controller->unreadCount() == 4; }));
        gw.clearRequests();
    }
    void load(const Json &rows)
    {
        gw.on("GET", kMe, FakeReply::json(200, {{"data", rows}}));
        runTask(controller->fetchNotifications());
        gw.reset();
    }
};

TEST_F(InAppControllerTest, ReadsRecordsLeniently)
{
    const InAppNotification n = InAppNotification::fromJson(
        Json{{"id", 42}, {"type", "LOW_STOCK"}, {"entity_id", 7}, {"is_read", "true"}, {"title", nullptr}});
    EXPECT_EQ(n.id, "42");
    EXPECT_EQ(n.entityId, "7");
    EXPECT_EQ(n.title, "");
    EXPECT_EQ(n.category, "system");
    EXPECT_EQ(n.priority, "normal");
    EXPECT_FALSE(n.isRead) << "only the boolean true reads as read";
    EXPECT_TRUE(InAppNotification::fromJson(Json{{"is_read", true}}).isRead);
    EXPECT_FALSE(InAppNotification::fromJson(Json{{"is_read", 1}}).isRead);
    const InAppNotification copy = n.copyWith(true);
    EXPECT_TRUE(copy.isRead);
    EXPECT_EQ(copy.copyWith(false), n);
}

TEST_F(InAppControllerTest, UnreadCountAnswers)
{
    const struct {
        const char *body;
        int status;
        int expected;
    } cases[] = {
        {R"({"unread_count": 3})", 200, 3},
        {R"({"data": {"unread_count": "12"}})", 200, 12},
        {R"({"data": {"data": {"unread_count": 5}}})", 200, 5},
        {R"({"data": {"other": 1}})", 200, 0},
        {R"({"unread_count": 2.5})", 200, 0},
        {R"({"unread_count": "many"})", 200, 0},
        {R"({"unread_count": 4294967297})", 200, 2147483647},
        {R"({"unread_count": 18446744073709551615})", 200, 2147483647},
        {R"({"unread_count": -3})", 200, 0},
        {R"({"message": "down"})", 500, 7},
        {R"([1, 2])", 200, 7},
    };
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    for (const auto &c : cases) {
        gw.reset();
        gw.on("GET", kCount, FakeReply::json(200, {{"unread_count", 7}}));
        controller->syncPolling(false);
        controller->syncPolling(true);
        ASSERT_TRUE(waitUntil([this] { return controller->unreadCount() == 7; })) << c.body;
        gw.reset();
        gw.on("GET", kCount, FakeReply::rawJson(c.status, c.body));
        runTask(controller->fetchUnreadCount());
        EXPECT_EQ(controller->unreadCount(), c.expected) << c.body;
    }
}

TEST_F(InAppControllerTest, PollingFollowsSignInAndForeground)
{
    gw.on("GET", kCount, FakeReply::json(200, {{"unread_count", 2}}));
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    controller->syncPolling(true);
    EXPECT_TRUE(controller->isPolling());
    ASSERT_TRUE(waitUntil([this] { return controller->unreadCount() == 2; }));
    EXPECT_EQ(gw.count("GET", kCount), 1);

    // Signed in again while polling: still one timer, no extra request.
    controller->syncPolling(true);
    settle(50);
    EXPECT_EQ(gw.count("GET", kCount), 1);

    // Leaving the foreground stops the poll and keeps the count; coming back fetches at once.
    controller->didChangeAppLifecycleState(Qt::ApplicationInactive);
    EXPECT_FALSE(controller->isPolling());
    runTask(controller->fetchUnreadCount());
    EXPECT_EQ(gw.count("GET", kCount), 1) << "nothing is sent in the background";
    EXPECT_EQ(controller->unreadCount(), 2);
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    EXPECT_TRUE(controller->isPolling());
    ASSERT_TRUE(waitUntil([this] { return gw.count("GET", kCount) == 2; }));

    // Signing out drops the badge at once, also in the background, and ignores a late answer.
    gw.on("GET", kCount, FakeReply::json(200, {{"unread_count", 9}}).after(150));
    controller->fetchUnreadCount();
    controller->didChangeAppLifecycleState(Qt::ApplicationHidden);
    controller->syncPolling(false);
    EXPECT_EQ(controller->unreadCount(), 0);
    settle(300);
    EXPECT_EQ(controller->unreadCount(), 0);
    EXPECT_FALSE(controller->isPolling());

    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    EXPECT_FALSE(controller->isPolling());
    controller->syncPolling(true);
    EXPECT_TRUE(controller->isPolling());
    controller->onClose();
    EXPECT_FALSE(controller->isPolling());
}

TEST_F(InAppControllerTest, UnreadRequestsNeverOverlap)
{
    signIn();
    gw.on("GET", kCount, FakeReply::json(200, {{"unread_count", 1}}).after(200));
    controller->fetchUnreadCount();
    controller->fetchUnreadCount();
    controller->fetchUnreadCount();
    ASSERT_TRUE(waitUntil([this] { return controller->unreadCount() == 1; }));
    EXPECT_EQ(gw.count("GET", kCount), 1);
}

TEST_F(InAppControllerTest, PagesOfFiftyAndMalformedAnswers)
{
    Json full = Json::array();
    for (int i = 0; i < 50; ++i)
        full.push_back(notif(QString::number(i)));
    gw.on("GET", kMe, FakeReply::json(200, {{"data", full}}));
    runTask(controller->fetchNotifications());
    EXPECT_EQ(controller->notifications().size(), 50);
    EXPECT_TRUE(controller->moreAvailable());
    EXPECT_EQ(gw.requests("GET", kMe).last().query.toString(), "limit=50&offset=0");

    gw.reset();
    gw.on("GET", kMe, FakeReply::json(200, Json::array({notif("x")})));
    runTask(controller->fetchNotifications(true, true));
    EXPECT_EQ(gw.requests("GET", kMe).last().query.toString(), "limit=50&offset=50&is_read=false");
    EXPECT_EQ(controller->notifications().size(), 51);
    EXPECT_FALSE(controller->moreAvailable());

    const struct {
        const char *body;
        int status;
        const char *error;
        qsizetype size;
    } cases[] = {
        {R"({"data": "oops"})", 200, "Invalid notifications response", 51},
        {R"({"data": [1]})", 200, "Invalid notifications response", 51},
        {R"({"message": "Forbidden"})", 403, "Forbidden", 51},
        {R"({"data": {"items": [{"id": 1}]}})", 200, "", 0},
        {R"({})", 200, "", 0},
    };
    for (const auto &c : cases) {
        load(Json::array({notif("a")}));
        load(full);
        gw.on("GET", kMe, FakeReply::rawJson(c.status, c.body));
        if (c.size == 51) {
            runTask(controller->fetchNotifications(true));
        } else {
            runTask(controller->fetchNotifications());
        }
        EXPECT_EQ(controller->errorText(), c.error) << c.body;
        EXPECT_EQ(controller->notifications().size(), c.size == 51 ? 50 : c.size) << c.body;
        EXPECT_FALSE(controller->isLoading());
    }

    gw.on("GET", kMe, FakeReply::dropped());
    runTask(controller->fetchNotifications());
    EXPECT_EQ(controller->errorText(), ConnectionFailure::sentence());
}

TEST_F(InAppControllerTest, SecondFetchWhileLoadingDoesNothing)
{
    gw.on("GET", kMe, FakeReply::json(200, {{"data", Json::array({notif("1")})}}).after(150));
    controller->fetchNotifications();
    controller->fetchNotifications(false, true);
    ASSERT_TRUE(waitUntil([this] { return !controller->isLoading() && !controller->notifications().isEmpty(); }));
    EXPECT_EQ(gw.count("GET", kMe), 1);
    EXPECT_FALSE(gw.requests("GET", kMe).first().query.hasQueryItem("is_read"));
}

TEST_F(InAppControllerTest, ActionsKeepListAndCountInStep)
{
    signIn();
    const struct {
        const char *what;
        const char *id;
        bool remove;
        int count;
        qsizetype size;
    } cases[] = {
        {"read unread", "u", false, 3, 2},
        {"read already read", "r", false, 4, 2},
        {"read not loaded", "zz", false, 3, 2},
        {"delete unread", "u", true, 3, 1},
        {"delete read", "r", true, 4, 1},
        {"delete not loaded", "zz", true, 4, 2},
    };
    for (const auto &c : cases) {
        load(Json::array({notif("u"), notif("r", true)}));
        gw.on("GET", kCount, FakeReply::json(200, {{"unread_count", 4}}));
        runTask(controller->fetchUnreadCount());
        ASSERT_EQ(controller->unreadCount(), 4);
        const QString id = QString::fromLatin1(c.id);
        if (c.remove) {
            gw.on("DELETE", kApi + "/notifications/in-app/" + id, FakeReply::json(200, {}));
            EXPECT_TRUE(runTask(controller->deleteNotification(id))) << c.what;
        } else {
            gw.on("PATCH", kApi + "/notifications/in-app/" + id + "/read", FakeReply::json(200, {}));
            EXPECT_TRUE(runTask(controller->markAsRead(id))) << c.what;
            if (id == "u") {
                EXPECT_TRUE(controller->notifications().first().isRead);
            }
        }
        EXPECT_EQ(controller->unreadCount(), c.count) << c.what;
        EXPECT_EQ(controller->notifications().size(), c.size) << c.what;
    }

    // The count never goes below zero.
    gw.on("GET", kCount, FakeReply::json(200, {{"unread_count", 0}}));
    runTask(controller->fetchUnreadCount());
    gw.on("PATCH", kApi + "/notifications/in-app/zz/read", FakeReply::json(200, {}));
    EXPECT_TRUE(runTask(controller->markAsRead("zz")));
    EXPECT_EQ(controller->unreadCount(), 0);
}

TEST_F(InAppControllerTest, FailedActionsChangeNothingAndReport)
{
    signIn();
    load(Json::array({notif("u"), notif("v")}));
    gw.on("POST", kMe + "/read-all", FakeReply::json(403, {{"message", "Not yours"}}));
    EXPECT_FALSE(runTask(controller->markAllRead()));
    EXPECT_EQ(controller->errorText(), "Not yours");
    EXPECT_FALSE(controller->notifications().first().isRead);
    EXPECT_EQ(controller->unreadCount(), 4);

    gw.on("DELETE", kApi + "/notifications/in-app/u", FakeReply::json(500, {{"error", "Boom"}}));
    EXPECT_FALSE(runTask(controller->deleteNotification("u")));
    EXPECT_EQ(controller->errorText(), "Boom");
    EXPECT_EQ(controller->notifications().size(), 2);

    gw.on("PATCH", kApi + "/notifications/in-app/u/read", FakeReply::dropped());
    EXPECT_FALSE(runTask(controller->markAsRead("u")));
    EXPECT_EQ(controller->errorText(), ConnectionFailure::sentence());

    gw.on("POST", kMe + "/read-all", FakeReply::json(202, {}));
    EXPECT_TRUE(runTask(controller->markAllRead())) << "any 2xx is a success";
    EXPECT_TRUE(controller->errorText().isEmpty());
    EXPECT_TRUE(controller->notifications().last().isRead);
    EXPECT_EQ(controller->unreadCount(), 0);
}

TEST_F(InAppControllerTest, IdsStayOneSegment)
{
    gw.setFallback(FakeReply::json(200, {}));
    EXPECT_TRUE(runTask(controller->markAsRead("a/b?c")));
    EXPECT_EQ(gw.last()->path, kApi + "/notifications/in-app/a%2Fb%3Fc/read");
    EXPECT_TRUE(runTask(controller->deleteNotification("x y")));
    EXPECT_EQ(gw.last()->path, kApi + "/notifications/in-app/x%20y");
    const int before = gw.requests().size();
    EXPECT_FALSE(runTask(controller->deleteNotification("..")));
    EXPECT_FALSE(runTask(controller->markAsRead("")));
    EXPECT_EQ(gw.requests().size(), before) << "an id that cannot stay one segment is never sent";
}

TEST(InAppNavigation, CueLabelsAndRoutes)
{
    const struct {
        const char *type;
        const char *entity;
        std::optional<QString> label;
        std::optional<QString> route;
    } cases[] = {
        {"MACHINE_DOWN", "m1", "Machine", "/manufacturing/machines/m1"},
        {"machine_down", "", "Machine", std::nullopt},
        {"prod_late", "7", "Production", "/manufacturing/production-orders/7"},
        {"qc_failed", "9", "QC", "/manufacturing/quality-checks/9"},
        {"sla_breach", "t1", "Ticket alert", "/service-desk/tickets/t1"},
        {"payroll_reminder", "p1", "Payroll reminder", std::nullopt},
        {"daily_summary", "anything", "Daily summary", "/pos/sales"},
        {"quote_expiry", "q1", "Quote expiring", "/sales/quotes/q1/edit"},
        {"low_stock", "a/b c", "Stock alert", "/scm/products/a%2Fb%20c"},
        {"low_stock", "..", "Stock alert", std::nullopt},
        {"something_else", "1", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        InAppNotification n;
        n.type = QString::fromLatin1(c.type);
        n.entityId = QString::fromLatin1(c.entity);
        EXPECT_EQ(notifications::inAppNotificationCueLabel(n), c.label) << c.type;
        EXPECT_EQ(notifications::inAppNotificationRoute(n), c.route) << c.type << " " << c.entity;
    }
}

TEST(InAppTimeAgo, FormsByAgeAndLanguage)
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto ago = [&now](qint64 secs) { return now.addSecs(-secs).toUTC().toString(Qt::ISODate); };
    const auto en = VandoLocalizations::lookup({"en", {}});
    const auto fr = VandoLocalizations::lookup({"fr", {}});
    const auto sw = VandoLocalizations::lookup({"sw", {}});
    const QDate old = now.addDays(-7).date();
    const struct {
        QString created;
        const VandoLocalizations *lang;
        QString expected;
    } cases[] = {
        {ago(59), en.get(), "Just now"},
        {ago(-300), en.get(), "Just now"},
        {ago(60), en.get(), "1 minute ago"},
        {ago(59 * 60 + 59), en.get(), "59 minutes ago"},
        {ago(3600), en.get(), "1 hour ago"},
        {ago(23 * 3600 + 59 * 60), en.get(), "23 hours ago"},
        {ago(24 * 3600), en.get(), "1 day ago"},
        {ago(6 * 86400 + 23 * 3600), en.get(), "6 days ago"},
        {ago(7 * 86400), en.get(), QStringLiteral("%1/%2/%3").arg(old.day()).arg(old.month()).arg(old.year())},
        {ago(86400), fr.get(), "Il y a 1 jour"},
        {ago(3 * 3600), sw.get(), "Saa 3 zilizopita"},
        {"not a date", en.get(), ""},
        {"", en.get(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(notifications::inAppTimeAgo(c.created, now, *c.lang), c.expected) << c.created.toStdString();
}

TEST(InAppPanelGeometry, UnderTheBellWithinTheWindow)
{
    const struct {
        QSize window;
        QRect bell;
        QRect expected;
    } cases[] = {
        {{300, 600}, {250, 10, 32, 32}, {8, 50, 284, 390}},
        {{1200, 800}, {1000, 10, 40, 40}, {660, 58, 380, 520}},
        {{1200, 800}, {1150, 10, 48, 40}, {812, 58, 380, 520}},
        {{1200, 800}, {}, {8, 8, 380, 520}},
        {{10, 100}, {0, 0, 5, 5}, {8, 13, 0, 65}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(notifications::inAppPanelGeometry(c.window, c.bell), c.expected)
            << c.window.width() << "x" << c.window.height();
}

} // namespace vando::notiftest
