#include "party_test_support.h"

#include "vando_business/features/erp_party/party_widgets.h"
#include "vando_business/features/erp_party/persons_pages.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

namespace vando::party::ptest {
namespace detail_layout {

const QString kOrg = QStringLiteral("/api/v1/party/organizations/o%2F1");

// A party with enough sub-records for the page to scroll.
Json busyParty(const char *recordKey, Json record)
{
    Json points = Json::array();
    for (int i = 0; i < 12; ++i)
        points.push_back({{"id", "c" + std::to_string(i)}, {"kind", i % 2 ? "phone" : "email"}, {"value", "v" + std::to_string(i)}, {"usage", "work"}});
    return Json{{"data", {{recordKey, record}, {"roles", {{{"kind", "customer"}}}}, {"contact_points", points}}}};
}

template <typename T>
T *shown(QWidget *root, const char *name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return root->findChild<T *>(QString::fromLatin1(name));
}

TEST(PartyContactRow, ListRowFromFiveHundredTwentyPixelsStackedBelow)
{
    const Json point{{"kind", "email"}, {"value", "ann@x.io"}, {"usage", "work"}, {"is_primary", true}};
    struct Case {
        int width;
        bool stacked;
    } cases[] = {{519, true}, {520, false}, {360, true}, {900, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        QWidget host;
        auto *row = new tabs::ContactPointRow(tabs::contactRow(point, [] {}, [] {}), "contacts", 0, &host);
        row->resize(c.width, 120);
        host.resize(c.width, 120);
        host.show();
        pumpEvents(); // laid out at its width
        EXPECT_TRUE(waitUntil([&] { return row->isStacked() == c.stacked; }));
        EXPECT_EQ(row->isStacked(), c.stacked);
        const QWidget *value = row->findChild<QLabel *>("rowFirst");
        const QWidget *second = row->findChild<QLabel *>("rowSecond");
        const QWidget *trailing = row->findChild<QWidget *>("rowTrailing");
        ASSERT_TRUE(value && second && trailing);
        if (c.stacked) {
            // Value, then the second line, then the chip and buttons, each under the one before.
            EXPECT_GE(second->y(), value->geometry().bottom());
            EXPECT_GE(trailing->y(), second->geometry().bottom());
            EXPECT_EQ(second->styleSheet().contains("font-size: 11px"), true);
        } else {
            // The chip and buttons sit at the end of the row, beside the texts.
            EXPECT_GT(trailing->x(), value->geometry().right());
            EXPECT_LT(trailing->y(), second->geometry().bottom());
        }
        EXPECT_TRUE(row->findChild<QWidget *>("contactsEdit_0"));
        EXPECT_TRUE(row->findChild<QWidget *>("contactsDelete_0"));
    }
}

TEST(PartyFieldRow, LabelBesideTheValueFromTwoHundredEightyPixels)
{
    for (const auto &[width, stacked] : {std::pair{279, true}, std::pair{280, false}, std::pair{600, false}, std::pair{200, true}}) {
        SCOPED_TRACE(width);
        QWidget host;
        auto *row = new tabs::FieldRow("Nationality", "Kenyan", 130, &host);
        row->resize(width, 60);
        host.resize(width, 60);
        host.show();
        pumpEvents(); // laid out at its width
        EXPECT_TRUE(waitUntil([&, stacked = stacked] { return row->isStacked() == stacked; }));
        EXPECT_EQ(row->isStacked(), stacked);
        const QWidget *value = row->findChild<QLabel *>("fieldValue");
        EXPECT_EQ(value->y() > 10, stacked) << "the value goes under its label only when stacked";
    }
}

TEST_F(PartyTest, TheTabStripStaysPinnedWhileTheHeaderScrollsAway)
{
    gw.on("GET", "/api/v1/party/persons/p1", FakeReply::json(200, busyParty("person", {{"full_name", "Ann Lee"}})));
    auto *page = show<PartyDetailPage>(QString("p1"), PartyDetailPage::Kind::Person);
    page->resize(800, 420);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    page->setCurrentTab(1);
    pumpEvents(30);
    auto *pinned = shown<tabs::PartyTabsHeader>(page, "partyTabsHeader");
    auto *scroll = shown<QScrollArea>(page, "personScroll");
    ASSERT_TRUE(pinned && scroll);
    QTabBar *strip = pinned->strip();
    ASSERT_EQ(strip, page->tabStrip());
    EXPECT_EQ(pinned->height(), strip->sizeHint().height()) << "its extent is the strip's own height";
    EXPECT_EQ(strip->count(), 8);
    EXPECT_EQ(strip->tabText(7), "Tags && Classes");

    // At the top the strip stands in the flow, under the header and the card.
    EXPECT_FALSE(pinned->isPinned());
    EXPECT_EQ(strip->y(), pinned->mapTo(scroll->viewport(), QPoint(0, 0)).y());
    EXPECT_GT(strip->y(), 0);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), strip->y()) << "the contacts make the page scroll";

    // Scrolled to the end, the header is gone and the strip holds the top edge, over the rows.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_TRUE(waitUntil([pinned] { return pinned->isPinned(); }));
    pumpEvents(); // placed at the top edge
    EXPECT_TRUE(pinned->isPinned());
    EXPECT_EQ(strip->y(), 0);
    EXPECT_LT(shown<QWidget>(page, "personHeader")->mapTo(scroll->viewport(), QPoint(0, 0)).y(), 0);
    EXPECT_TRUE(strip->isVisible());

    // Back at the top it follows the flow again.
    scroll->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(waitUntil([pinned] { return !pinned->isPinned(); }));
    pumpEvents(); // back in the flow
    EXPECT_FALSE(pinned->isPinned());
    EXPECT_GT(strip->y(), 0);
}

TEST_F(PartyTest, TheStripChoosesTheOneViewShownAndARebuildKeepsIt)
{
    gw.on("GET", "/api/v1/party/persons/p1", FakeReply::json(200, busyParty("person", {{"full_name", "Ann Lee"}})));
    auto *page = show<PartyDetailPage>(QString("p1"), PartyDetailPage::Kind::Person);
    int loads = 0;
    QObject::connect(page, &PartyDetailPage::loadFinished, page, [&loads] { ++loads; });
    ASSERT_TRUE(waitUntil([&] { return loads == 1 && page->currentView() && page->currentView()->isVisible(); }));
    EXPECT_EQ(page->currentView()->objectName(), "detailsTab");
    page->tabStrip()->setCurrentIndex(1);
    EXPECT_EQ(page->currentTab(), 1);
    EXPECT_EQ(page->currentView()->objectName(), "contactsTab");
    int visible = 0;
    for (QWidget *view : page->currentView()->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        visible += view->objectName().endsWith("Tab") && view->isVisible();
    EXPECT_EQ(visible, 1);

    page->reload();
    ASSERT_TRUE(waitUntil([&] { return loads == 2 && page->currentView()->isVisible(); }));
    EXPECT_EQ(page->tabStrip()->currentIndex(), 1);
    EXPECT_EQ(page->currentView()->objectName(), "contactsTab");
}

TEST_F(PartyTest, CountChipsSitBesideTheNameFromFourHundredFortyPixelsOfCardForAPersonOnly)
{
    gw.on("GET", "/api/v1/party/persons/p1", FakeReply::json(200, busyParty("person", {{"full_name", "Ann Lee"}})));
    gw.on("GET", kOrg, FakeReply::json(200, busyParty("organization", {{"legal_name", "Acme"}})));
    struct Case {
        const char *name;
        PartyDetailPage::Kind kind;
        QString id;
        int pageWidth;
    } cases[] = {{"wide person", PartyDetailPage::Kind::Person, "p1", 900},
                 {"narrow person", PartyDetailPage::Kind::Person, "p1", 380},
                 {"wide organisation", PartyDetailPage::Kind::Organization, "o/1", 900}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *page = show<PartyDetailPage>(c.id, c.kind);
        page->resize(c.pageWidth, 600);
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading() && page->currentView() && page->currentView()->isVisible(); }));
        pumpEvents(20);
        QWidget *card = shown<QWidget>(page, "personCard");
        QWidget *chips = shown<QWidget>(page, "personCountChips");
        ASSERT_TRUE(card && chips);
        const bool beside = c.kind == PartyDetailPage::Kind::Person && card->width() >= 440;
        EXPECT_EQ(chips->property("beside").toBool(), beside) << "card " << card->width();
        QWidget *name = chips->parentWidget()->findChild<QLabel *>("personPartyId");
        ASSERT_TRUE(name);
        if (beside)
            EXPECT_LT(chips->y(), name->mapTo(card, QPoint(0, 0)).y() + name->height());
        else
            EXPECT_GE(chips->y(), name->mapTo(card, QPoint(0, 0)).y() + name->height());
        delete page;
    }
}

TEST_F(PartyTest, OrganisationTitlesAndTradingLines)
{
    struct Case {
        const char *name;
        Json record;
        const char *title;
        const char *tradingLine; // "" when absent
    } cases[] = {
        {"names differ", {{"legal_name", "Acme Ltd"}, {"trading_name", "Acme"}}, "Acme Ltd", "Trading as: Acme"},
        {"names equal", {{"legal_name", "Acme"}, {"trading_name", "Acme"}}, "Acme", ""},
        {"no legal name", {{"trading_name", "Acme"}}, "Acme", "Trading as: Acme"},
        {"empty trading name", {{"legal_name", "Acme Ltd"}, {"trading_name", ""}}, "Acme Ltd", ""},
        {"no names", Json::object(), "Organization", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", kOrg, FakeReply::json(200, {{"data", {{"organization", c.record}}}}));
        auto *page = show<PartyDetailPage>(QString("o/1"), PartyDetailPage::Kind::Organization);
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        EXPECT_EQ(page->displayName(), c.title);
        auto *line = shown<QLabel>(page, "partyTradingAs");
        EXPECT_EQ(line ? line->text() : QString(), QString::fromUtf8(c.tradingLine));
        EXPECT_EQ(shown<QLabel>(page, "personPartyId")->text(), "Party ID: o/1") << "the page id stands in for a missing party_id";
        delete page;
    }

    // A payload that is not a map reads as an organisation without data.
    gw.reset();
    gw.on("GET", kOrg, FakeReply::json(200, Json::array({1, 2})));
    auto *empty = show<PartyDetailPage>(QString("o/1"), PartyDetailPage::Kind::Organization);
    ASSERT_TRUE(waitUntil([empty] { return !empty->isLoading(); }));
    EXPECT_EQ(empty->errorText(), std::nullopt);
    EXPECT_EQ(empty->displayName(), "Organization");
}

TEST_F(PartyTest, OrganisationEditsOnTopAndDeletesUnderItsPartyPath)
{
    gw.on("GET", kOrg, FakeReply::json(200, busyParty("organization", {{"legal_name", "Acme"}})));
    router->go("/party/organizations/o%2F1");
    auto *page = show<PartyDetailPage>(QString("o/1"), PartyDetailPage::Kind::Organization);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_FALSE(page->findChild<QPushButton *>("addConsent"));

    // Edit opens on top; only a true result reloads (the form reads the record itself too).
    int reloads = 0;
    QObject::connect(page, &PartyDetailPage::loadFinished, page, [&reloads] { ++reloads; });
    const int depth = router->stack().size();
    page->edit();
    ASSERT_TRUE(waitUntil([&] { return router->stack().size() == depth + 1; }));
    EXPECT_EQ(router->location(), "/party/organizations/o%2F1/edit");
    router->pop();
    pumpEvents(50);
    EXPECT_EQ(reloads, 0);
    page->edit();
    ASSERT_TRUE(waitUntil([&] { return router->stack().size() == depth + 1; }));
    router->pop(true);
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));

    // A refused delete names its kind, not the server's words; a granted one reloads.
    struct Case {
        const char *collection;
        const char *snack;
    } refusals[] = {{"bank-accounts", "Failed to delete bank account"}, {"classifications", "Failed to remove classification"}};
    for (const Case &c : refusals) {
        const QString path = QStringLiteral("/api/v1/party/parties/o%2F1/") + c.collection + "/x1";
        gw.on("DELETE", path, FakeReply::json(409, {{"message", "server words"}}));
        page->deleteSubRecord(c.collection, "x1");
        ASSERT_TRUE(press("confirmDialog", "confirmOk"));
        ASSERT_TRUE(waitUntil([&] { return snackText() == c.snack; })) << c.collection;
        EXPECT_EQ(gw.count("DELETE", path), 1);
    }
    EXPECT_EQ(reloads, 1);
    gw.on("DELETE", "/api/v1/party/parties/o%2F1/tax-profiles/t1", FakeReply::empty(204));
    page->deleteSubRecord("tax-profiles", "t1");
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([&] { return reloads == 2; }));
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/users"), 0) << "an organisation gets no account-link repair";
}

} // namespace detail_layout
} // namespace vando::party::ptest
