#include "vando_business/features/notifications/tests/notif_test_support.h"

#include "vando_business/features/notifications/in_app_notifications_page.h"
#include "vando_business/features/notifications/notifications_pages.h"
#include "vando_business/shared/erp/erp_list_page.h"

#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace vando::notiftest {

// Each page at a width on either side of where its rows change shape.
class NarrowLayoutsTest : public NotifTest {
protected:
    QWidget *show(QWidget *page, int width)
    {
        page->resize(width, 800);
        host.resize(width, 800);
        host.show();
        page->show();
        settle();
        return page;
    }
    // Where a child sits inside the row, in the row's coordinates.
    static QRect placeOf(QWidget *row, const QString &child)
    {
        QWidget *w = row->findChild<QWidget *>(child);
        return w ? QRect(w->mapTo(row, QPoint(0, 0)), w->size()) : QRect();
    }
};

TEST_F(NarrowLayoutsTest, GroupRowsStackBelowFiveHundredPixels)
{
    gw.on("GET", kApi + "/notifications/contact-groups",
          FakeReply::json(200, {{"data", Json::array({{{"id", "g1"}, {"name", "Drivers of the northern region"},
                                                       {"description", "Everyone who drives north"}, {"member_count", 12}}})}}));
    const struct {
        int width;
        bool chipBesideName;
    } cases[] = {{900, true}, {620, true}, {500, false}, {360, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        auto *page = show(notifications::createContactGroupsListPage(&host), c.width);
        ASSERT_TRUE(waitUntil([&] { return visible("groupRow_g1") != nullptr && qobject_cast<ErpListPage *>(page)->customValuesReady(); }));
        settle();
        QWidget *row = visible("groupRow_g1");
        ASSERT_TRUE(row);
        const QRect name = placeOf(row, "groupName");
        const QRect description = placeOf(row, "groupDescription");
        const QRect chip = placeOf(row, "groupMembers");
        const QRect remove = placeOf(row, "groupDelete");
        EXPECT_EQ(row->findChild<QLabel *>("groupMembers")->text(), "12 members");
        EXPECT_GT(description.top(), name.top());
        if (c.chipBesideName) {
            // Chip and delete at the end of the line, level with the text.
            EXPECT_GE(chip.left(), name.right());
            EXPECT_LT(chip.top(), description.bottom());
            EXPECT_GT(remove.left(), chip.right());
        } else {
            // Delete beside the name; the chip under the description.
            EXPECT_LT(remove.top(), description.top());
            EXPECT_GE(chip.top(), description.bottom());
            EXPECT_LT(chip.left(), remove.left());
        }
        delete page;
    }
}

TEST_F(NarrowLayoutsTest, NotificationLogShowsCardsBelowSevenHundredSixtyPixels)
{
    gw.on("GET", kApi + "/notifications/notifications",
          FakeReply::json(200, {{"data", Json::array({{{"id", "n 1"}, {"channel", "email"}, {"status", "sent"}, {"recipient", "a@x"},
                                                       {"message", "Hello"}, {"created_at", "yesterday"}},
                                                      {{"id", "n2"}, {"subject", "Bill"}}})}}));
    const struct {
        int width;
        bool cards;
    } cases[] = {{1100, false}, {820, false}, {740, true}, {380, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        auto *page = qobject_cast<ErpListPage *>(show(notifications::createNotificationsListPage(&host), c.width));
        ASSERT_TRUE(page);
        ASSERT_TRUE(waitUntil([page, &c] {
            return !page->isLoading() && page->allRowCount() == 2 && page->customValuesReady() && page->showsCards() == c.cards;
        }));
        settle(); // laid out
        EXPECT_EQ(page->showsCards(), c.cards);
        EXPECT_EQ(page->findChild<QTableView *>("erpListTable")->isVisibleTo(page), !c.cards);
        QWidget *card = visible("notification-card-n 1");
        EXPECT_EQ(card != nullptr, c.cards);
        if (card) {
            EXPECT_EQ(card->findChild<QLabel *>("notificationCardSubject")->text(), "Hello");
            EXPECT_EQ(card->findChild<QLabel *>("notificationCardRecipient")->text(), "a@x");
            EXPECT_EQ(card->findChild<QLabel *>("notificationCardTime")->text(), "yesterday");
            EXPECT_EQ(visible("notification-card-n2")->findChild<QLabel *>("notificationCardRecipient")->text(), "—");
            card->findChild<QPushButton *>("notificationCardView")->click();
            EXPECT_EQ(went.last(), "/notifications/n%201");
        }
        delete page;
    }
}

TEST_F(NarrowLayoutsTest, ManufacturingRowsPutTheAgeUnderTheTitleWhenNarrow)
{
    const Json rows = Json::array({notif("m1", false, "machine_down", "9")});
    gw.on("GET", kApi + "/notifications/in-app/me", FakeReply::json(200, {{"data", rows}}));
    gw.on("GET", kApi + "/notifications/in-app/me/unread-count", FakeReply::json(200, {{"unread_count", 1}}));
    controller->didChangeAppLifecycleState(Qt::ApplicationActive);
    controller->syncPolling(true);
    const struct {
        int width;
        bool ageBeside;
    } cases[] = {{900, true}, {360, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        auto *page = show(new notifications::ManufacturingInAppNotificationsPage(&host), c.width);
        ASSERT_TRUE(waitUntil([&] { return visible("mfgRow_m1") != nullptr; }));
        settle();
        QWidget *row = visible("mfgRow_m1");
        ASSERT_TRUE(row);
        const QRect title = placeOf(row, "mfgTitle");
        const QRect age = placeOf(row, "mfgAge");
        if (c.ageBeside) {
            EXPECT_GE(age.left(), title.right());
            EXPECT_LT(age.top(), title.bottom());
        } else {
            EXPECT_GE(age.top(), title.bottom());
        }
        delete page;
    }
}

} // namespace vando::notiftest
