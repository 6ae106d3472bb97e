#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/in_app_notification_panel.h"
#include "vando_business/features/notifications/in_app_notifications_page.h"

#include <QPushButton>
#include <QTest>

namespace vando::notiftest {

using notifications::InAppNotification;
using notifications::InAppNotificationTile;
using notifications::ManufacturingInAppNotificationsPage;
using test::runTask;

const QString kInbox = kApi + "/notifications/in-app/me";

class InAppViewsTest : public NotifTest {
protected:
    void loadList(const Json &rows, int unread)
    {
        gw.on("GET", kInbox, FakeReply::json(200, {{"data", rows}}));
        gw.on("GET", kInbox + "/unread-count", FakeReply::json(200, {{"unread_count", unread}}));
        controller->didChangeAppLifecycleState(Qt::ApplicationActive);
        controller->syncPolling(true);
        runTask(controller->fetchNotifications());
        ASSERT_TRUE(waitUntil([this, unread] { return controller->unreadCount() == unread; }));
        settle();
    }
    InAppNotificationTile *tile(const QString &id) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        for (auto *t : host.findChildren<InAppNotificationTile *>(QStringLiteral("notificationTile_") + id))
            if (t->isVisibleTo(&host))
                return t;
        return nullptr;
    }
    QString labelText(const QString &name) const
    {
        auto *l = qobject_cast<QLabel *>(visible(name));
        return l ? l->text() : QString();
    }
};

TEST_F(InAppViewsTest, PanelListsFiltersAndLeadsToTheInbox)
{
    loadList(Json::array({notif("1"), notif("2", true)}), 1);
    host.show();
    auto *bell = new QPushButton(&host);
    bell->setGeometry(1000, 10, 40, 40);
    bell->show();
    gw.on("GET", kInbox, FakeReply::json(200, {{"data", Json::array({notif("1"), notif("2", true)})}}));
    QPointer<notifications::NotificationPanelDialog> panel = notifications::showNotificationPanel(bell);
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([this] { return tile("1") && tile("2"); }));
    EXPECT_EQ(panel->geometry().right(), 1039);
    EXPECT_EQ(panel->geometry().top(), 58);
    EXPECT_TRUE(find<QPushButton>("panelMarkAll")->isVisible());

    ASSERT_TRUE(click("panelTabUnread"));
    EXPECT_TRUE(waitUntil([this] { return tile("1") && !tile("2"); }));
    EXPECT_TRUE(tile("1"));
    EXPECT_FALSE(tile("2"));

    // Marking the only unread one read empties the unread tab; the panel stays open (no route).
    gw.on("PATCH", kApi + "/notifications/in-app/1/read", FakeReply::json(200, {}));
    tap(tile("1"));
    ASSERT_TRUE(waitUntil([this] { return labelText("panelEmptyText") == "No unread notifications"; }));
    EXPECT_TRUE(panel);
    EXPECT_TRUE(went.isEmpty());
    EXPECT_FALSE(find<QPushButton>("panelMarkAll")->isVisible());

    ASSERT_TRUE(click("panelViewAll"));
    EXPECT_TRUE(waitUntil([&] { return !went.isEmpty() && (!panel || !panel->isVisible()); }));
    settle(); // no second navigation
    EXPECT_EQ(went, QStringList{"/notifications/inbox"});
    EXPECT_TRUE(!panel || !panel->isVisible());
}

TEST_F(InAppViewsTest, PanelTapNavigatesOnlyAfterTheMarkSucceeded)
{
    loadList(Json::array({notif("m", false, "machine_down", "x/1"), notif("n", false, "machine_down", "x2")}), 2);
    host.show();
    gw.on("GET", kInbox, FakeReply::json(200, {{"data", Json::array({notif("m", false, "machine_down", "x/1"),
                                                                       notif("n", false, "machine_down", "x2")})}}));
    QPointer<notifications::NotificationPanelDialog> panel = notifications::showNotificationPanel(&host);
    ASSERT_TRUE(waitUntil([this] { return tile("m") != nullptr; }));
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(8, 8)) << "a bell without a box puts the panel in the corner";

    gw.on("PATCH", kApi + "/notifications/in-app/n/read", FakeReply::json(500, {{"message", "no"}}));
    tap(tile("n"));
    ASSERT_TRUE(waitUntil([this] { return !labelText("panelErrorText").isEmpty(); }));
    EXPECT_EQ(labelText("panelErrorText"), "Something went wrong. Please try again.");
    EXPECT_TRUE(went.isEmpty());
    EXPECT_TRUE(panel);

    ASSERT_TRUE(click("panelRetry"));
    ASSERT_TRUE(waitUntil([this] { return tile("m") != nullptr; }));
    gw.on("PATCH", kApi + "/notifications/in-app/m/read", FakeReply::json(200, {}));
    tap(tile("m"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went, QStringList{"/manufacturing/machines/x%2F1"});
    EXPECT_TRUE(waitUntil([&] { return !panel || !panel->isVisible(); }));
    EXPECT_TRUE(!panel || !panel->isVisible()) << "a tile that navigates closes the panel";
}

TEST_F(InAppViewsTest, InboxPageStates)
{
    Json full = Json::array();
    for (int i = 0; i < 50; ++i)
        full.push_back(notif(QString::number(i), true));
    gw.on("GET", kInbox, FakeReply::json(200, {{"data", full}}));
    gw.on("GET", kInbox + "/unread-count", FakeReply::json(200, {{"unread_count", 0}}));
    auto *page = new notifications::InAppNotificationsPage(&host);
    page->resize(1000, 800);
    host.show();
    ASSERT_TRUE(waitUntil([this] { return tile("49") != nullptr; }));
    EXPECT_EQ(gw.count("GET", kInbox), 1);
    EXPECT_TRUE(find<QPushButton>("inboxLoadMore")->isVisible());
    EXPECT_FALSE(find<QPushButton>("inboxMarkAll")->isEnabled()) << "disabled while the count is 0";

    ASSERT_TRUE(click("inboxChipUnread"));
    EXPECT_TRUE(waitUntil([this] { return labelText("inboxEmptyText") == "No unread notifications"; }));
    EXPECT_EQ(labelText("inboxEmptyText"), "No unread notifications");
    ASSERT_TRUE(click("inboxChipAll"));

    gw.on("GET", kInbox, FakeReply::json(200, {{"data", Json::array({notif("x")})}}));
    ASSERT_TRUE(click("inboxLoadMore"));
    ASSERT_TRUE(waitUntil([this] { return tile("x") != nullptr; }));
    EXPECT_EQ(gw.requests("GET", kInbox).last().query.queryItemValue("offset"), "50");
    EXPECT_FALSE(find<QPushButton>("inboxLoadMore")->isVisible());

    // A failed refresh shows the banner and keeps the list.
    gw.on("GET", kInbox, FakeReply::json(500, {{"message", "down"}}));
    ASSERT_TRUE(click("inboxRefresh"));
    ASSERT_TRUE(waitUntil([this] { return find<QWidget>("inboxErrorBanner")->isVisible(); }));
    settle();
    EXPECT_TRUE(tile("x"));

    // The delete button removes the card only once the server agreed.
    gw.on("DELETE", kApi + "/notifications/in-app/x", FakeReply::json(500, {{"message", "no"}}));
    auto *del = tile("x")->findChild<QAbstractButton *>("tileDelete");
    del->click();
    ASSERT_TRUE(waitUntil([this] { return gw.count("DELETE", kApi + "/notifications/in-app/x") == 1; }));
    settle(200); // the refusal comes back: the card must stay
    EXPECT_TRUE(tile("x"));
    gw.on("DELETE", kApi + "/notifications/in-app/x", FakeReply::json(204, {}));
    tile("x")->findChild<QAbstractButton *>("tileDelete")->click();
    ASSERT_TRUE(waitUntil([this] { return tile("x") == nullptr; }));
}

TEST_F(InAppViewsTest, InboxPageClosedBeforeItsFirstFrameSendsNothing)
{
    auto *page = new notifications::InAppNotificationsPage(&host);
    host.show();
    delete page;
    settle(100);
    EXPECT_EQ(gw.count("GET", kInbox), 0);
}

TEST_F(InAppViewsTest, ManufacturingFilterAndDots)
{
    const struct {
        const char *title;
        const char *message;
        const char *category;
        const char *type;
        bool manufacturing;
        QColor dot;
    } cases[] = {
        {"x", "y", "MANUFACTURING", "other", true, QColor(0x2F, 0xC6, 0xF6)},
        {"x", "y", "system", "prod_late", true, QColor(0x5F, 0x63, 0xF2)},
        {"x", "the production order is late", "system", "", true, QColor(0x2F, 0xC6, 0xF6)},
        {"x", "run failed", "system", "machine_down", true, QColor(0xFF, 0x4D, 0x4F)},
        {"x", "y", "system", "qc_x", true, QColor(0xFF, 0x4D, 0x4F)},
        {"x", "needs maintenance", "alert", "", true, QColor(0xFF, 0xCD, 0x3C)},
        {"Stock low", "Reorder soon", "alert", "low_stock", false, QColor(0x2F, 0xC6, 0xF6)},
    };
    for (const auto &c : cases) {
        InAppNotification n;
        n.title = c.title;
        n.message = c.message;
        n.category = c.category;
        n.type = c.type;
        EXPECT_EQ(ManufacturingInAppNotificationsPage::isManufacturingNotification(n), c.manufacturing) << c.message;
        EXPECT_EQ(ManufacturingInAppNotificationsPage::dotColor(n), c.dot) << c.message;
        EXPECT_FALSE(ManufacturingInAppNotificationsPage::dotColor(n.copyWith(true)).isValid());
    }
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(ManufacturingInAppNotificationsPage::timeAgo(now.addSecs(-90).toString(Qt::ISODate), now), "1 minute ago");
    EXPECT_EQ(ManufacturingInAppNotificationsPage::timeAgo("bad", now), "");
    EXPECT_FALSE(ManufacturingInAppNotificationsPage::timeAgo(now.addDays(-7).toString(Qt::ISODate), now).contains("ago"));
}

TEST_F(InAppViewsTest, ManufacturingRowsFollowTheController)
{
    const Json rows = Json::array({notif("m1", false, "machine_down", "9"), notif("s1", false, "low_stock", "3")});
    gw.on("GET", kInbox, FakeReply::json(200, {{"data", rows}}));
    gw.on("GET", kInbox + "/unread-count", FakeReply::json(200, {{"unread_count", 2}}));
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    controller->syncPolling(true);
    new ManufacturingInAppNotificationsPage(&host);
    host.show();
    ASSERT_TRUE(waitUntil([this] { return visible("mfgRow_m1"); }));
    EXPECT_FALSE(visible("mfgRow_s1"));
    ASSERT_TRUE(waitUntil([this] { return find<QPushButton>("mfgMarkAll")->isVisibleTo(&host); }));

    ASSERT_TRUE(click("mfgChipUnread"));
    ASSERT_TRUE(click("mfgRefresh"));
    ASSERT_TRUE(waitUntil([this] { return gw.count("GET", kInbox) == 2; }));
    EXPECT_EQ(gw.requests("GET", kInbox).last().query.queryItemValue("is_read"), "false");
    ASSERT_TRUE(waitUntil([this] { return visible("mfgRow_m1"); }));

    // A failed mark-read does not stop the navigation.
    gw.on("PATCH", kApi + "/notifications/in-app/m1/read", FakeReply::json(500, {}));
    tap(visible("mfgRow_m1"));
    ASSERT_TRUE(waitUntil([this] { return !went.isEmpty(); }));
    EXPECT_EQ(went.last(), "/manufacturing/machines/9");

    // The row goes only when the delete succeeded.
    gw.on("DELETE", kApi + "/notifications/in-app/m1", FakeReply::json(500, {{"message", "no"}}));
    EXPECT_FALSE(runTask(controller->deleteNotification("m1")));
    settle();
    EXPECT_TRUE(visible("mfgRow_m1"));
    gw.on("DELETE", kApi + "/notifications/in-app/m1", FakeReply::json(200, {}));
    EXPECT_TRUE(runTask(controller->deleteNotification("m1")));
    ASSERT_TRUE(waitUntil([this] {
        return !visible("mfgRow_m1") && labelText("mfgEmptyText") == "No unread manufacturing notifications.";
    }));
    EXPECT_EQ(labelText("mfgEmptyText"), "No unread manufacturing notifications.");
}

} // namespace vando::notiftest
