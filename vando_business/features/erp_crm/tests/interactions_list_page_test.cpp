#include "vando_business/features/erp_crm/interactions_list_page.h"
#include "vando_business/features/erp_crm/tests/crm_activity_fixture.h"

#include <QComboBox>
#include "vando_ui/src/kit/elided_label.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace vando::crm::acttest {
namespace {

const QString kActivities = QStringLiteral("/api/v1/crm/activities");

Json activityRows(int count)
{
    Json rows = Json::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"id", "a-" + std::to_string(i)}, {"type", "call"}, {"entity_type", "lead"}, {"entity_id", "l-1"}});
    return rows;
}

class InteractionsListPageTest : public CrmActivityTest {
protected:
    InteractionsListPage *open()
    {
        auto *page = show<InteractionsListPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QMap<QString, QString> sent(const RecordedRequest &r)
    {
        QMap<QString, QString> out;
        for (const auto &item : r.query.queryItems(QUrl::FullyDecoded))
            out.insert(item.first, item.second);
        return out;
    }
    static QWidget *visible(QWidget *root, const QString &name)
    {
        for (QWidget *w : root->findChildren<QWidget *>(name))
            if (w->isVisibleTo(root))
                return w;
        return nullptr;
    }
};

TEST_F(InteractionsListPageTest, FiltersNarrowTheQueryAndStartAgainOnPageOne)
{
    gw.on("GET", kActivities, FakeReply::json(200, {{"data", activityRows(20)}, {"total", 70}}));
    InteractionsListPage *page = open();
    EXPECT_EQ(sent(gw.requests("GET", kActivities).last()), (QMap<QString, QString>{{"page", "1"}, {"page_size", "20"}}));
    const struct {
        std::function<void()> change;
        QMap<QString, QString> query;
        bool clearShown;
    } steps[] = {
        {[&] { page->setEntityFilter(QStringLiteral("customer")); }, {{"page", "1"}, {"page_size", "20"}, {"entity_type", "customer"}}, true},
        {[&] { page->setTypeFilter(QStringLiteral("meeting")); },
         {{"page", "1"}, {"page_size", "20"}, {"entity_type", "customer"}, {"type", "meeting"}},
         true},
        {[&] { page->setRange(TenantDateRange{QDate(2026, 3, 1), QDate(2026, 3, 31)}); },
         {{"page", "1"}, {"page_size", "20"}, {"entity_type", "customer"}, {"type", "meeting"}, {"from", "2026-03-01"}, {"to", "2026-03-31"}},
         true},
        {[&] { page->_clearFilters(); }, {{"page", "1"}, {"page_size", "20"}}, false},
    };
    for (const auto &step : steps) {
        page->_reload(3);
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        EXPECT_EQ(sent(gw.requests("GET", kActivities).last()).value("page"), "3");
        step.change();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        EXPECT_EQ(page->page(), 1);
        EXPECT_EQ(sent(gw.requests("GET", kActivities).last()), step.query);
        EXPECT_EQ(!child<QPushButton>(page, "interactionsClearFilters")->isHidden(), step.clearShown);
    }
    EXPECT_EQ(child<QComboBox>(page, "interactionsEntityFilter")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(page, "interactionsTypeFilter")->currentIndex(), 0);
    EXPECT_EQ(child<QPushButton>(page, "interactionsDateRange")->text(), "Date range");
}

TEST_F(InteractionsListPageTest, ThePagerFollowsTheTotalOrTheRowsReceived)
{
    const struct {
        Json answer;
        int page;
        bool pager;
        const char *pageText, *showing;
        bool previous, next;
    } cases[] = {
        {{{"data", activityRows(20)}, {"total", 20}}, 1, false, "Page 1 / 1", "Showing 20 of 20", false, false},
        {{{"data", activityRows(20)}, {"total", 21}}, 1, true, "Page 1 / 2", "Showing 20 of 21", false, true},
        {{{"items", activityRows(1)}, {"total", 41}}, 3, true, "Page 3 / 3", "Showing 1 of 41", true, false},
        // Only an integer total counts; a bare list pages by its length.
        {{{"data", activityRows(5)}, {"total", "41"}}, 1, false, "Page 1 / 1", "Showing 5 of 5", false, false},
        {activityRows(25), 1, true, "Page 1 / 2", "Showing 25 of 25", false, true},
        {{{"data", activityRows(20)}, {"total", 500000}}, 2, true, "Page 2 / 9999", "Showing 20 of 500000", true, true},
    };
    for (const auto &c : cases) {
        gw.on("GET", kActivities, FakeReply::json(200, c.answer));
        InteractionsListPage *page = open();
        page->_reload(c.page);
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        EXPECT_EQ(!child<QWidget>(page, "interactionsPager")->isHidden(), c.pager) << c.answer.dump();
        EXPECT_EQ(child<QLabel>(page, "interactionsPageText")->text(), c.pageText);
        EXPECT_EQ(child<QLabel>(page, "interactionsShowing")->text(), c.showing);
        EXPECT_EQ(child<QToolButton>(page, "interactionsPrevious")->isEnabled(), c.previous) << c.answer.dump();
        EXPECT_EQ(child<QToolButton>(page, "interactionsNext")->isEnabled(), c.next) << c.answer.dump();
        delete page;
    }
    EXPECT_EQ(InteractionsListPage::pageCount(0), 1);
    EXPECT_EQ(InteractionsListPage::pageCount(199980), 9999);
    EXPECT_EQ(InteractionsListPage::pageCount(199981), 9999);
}

TEST_F(InteractionsListPageTest, RowsShowTheirTypeRecordAndAuthorAndOpenTheirRecord)
{
    const Json rows = Json::array({
        {{"type", "call"}, {"entity_type", "customer"}, {"entity_id", 42}, {"notes", "Discussed renewal"}, {"created_by", "amina"},
         {"created_at", "not a date"}},
        {{"type", "sms"}, {"entity_type", "ticket"}, {"entity_id", "t 7"}, {"created_at", ""}},
        {{"entity_type", "opportunity"}, {"created_at", nullptr}},
        {{"type", "email"}, {"entity_type", "opportunity"}, {"entity_id", "o/1"}},
    });
    gw.on("GET", kActivities, FakeReply::json(200, {{"data", rows}}));
    InteractionsListPage *page = open();
    const QList<QPushButton *> shown = page->findChildren<QPushButton *>("interactionRow");
    ASSERT_EQ(shown.size(), 4);
    const struct {
        const char *type, *tag, *meta, *route;
    } expected[] = {
        {"Call", "Customer", "not a date · by amina", "/crm/customers/42"},
        {"sms", "ticket", "—", "/crm/tickets/t%207"},
        {"Note", "Opportunity", "—", ""},
        {"Email", "Opportunity", "—", "/crm/opportunities/o%2F1"},
    };
    for (int i = 0; i < 4; ++i) {
        QPushButton *row = shown[i];
        EXPECT_EQ(row->findChild<QLabel *>("interactionRowType")->text(), expected[i].type);
        EXPECT_EQ(row->findChild<QLabel *>("interactionRowTag")->text(), expected[i].tag);
        EXPECT_EQ(row->findChild<QLabel *>("interactionRowMeta")->text(), expected[i].meta);
        EXPECT_EQ(row->property("route").toString(), expected[i].route);
    }
    EXPECT_EQ(shown[0]->findChild<ElidedLabel *>("interactionRowNotes")->text(), "Discussed renewal");
    EXPECT_FALSE(shown[1]->findChild<ElidedLabel *>("interactionRowNotes"));
    const QString before = location();
    shown[2]->click();
    pumpEvents(30);
    EXPECT_EQ(location(), before);
    shown[0]->click();
    EXPECT_TRUE(waitUntil([&] { return location() == "/crm/customers/42"; }));
}

TEST_F(InteractionsListPageTest, FailuresReplaceTheRowsUntilALoadSucceeds)
{
    gw.on("GET", kActivities, FakeReply::json(200, {{"data", activityRows(3)}, {"total", 3}}));
    InteractionsListPage *page = open();
    const struct {
        FakeReply reply;
        const char *line;
    } cases[] = {
        {FakeReply::json(500, {{"message", "Activity store is down"}}), "Failed: Activity store is down"},
        {FakeReply::json(403, Json::array()), "Failed: Unknown error"},
        {FakeReply::dropped(), "Failed: We couldn't connect to the server. Check your connection and try again."},
    };
    for (const auto &c : cases) {
        gw.on("GET", kActivities, c.reply);
        child<QToolButton>(page, "interactionsRefresh")->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        EXPECT_EQ(child<QLabel>(page, "interactionsError")->text(), c.line);
        EXPECT_TRUE(visible(page, "interactionsError"));
        EXPECT_FALSE(visible(page, "interactionRow"));
        EXPECT_EQ(page->rows().size(), 3);
    }
    gw.on("GET", kActivities, FakeReply::json(200, {{"data", Json::array()}}));
    child<QToolButton>(page, "interactionsRefresh")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_FALSE(page->error().has_value());
    EXPECT_TRUE(visible(page, "interactionsEmpty"));
    child<QPushButton>(page, "interactionsLogFirst")->click();
    EXPECT_TRUE(waitUntil([&] { return location() == "/crm/interactions/add"; }));
}

TEST_F(InteractionsListPageTest, ARangeIsPickedOnTheTenantCalendar)
{
    gw.on("GET", kActivities, FakeReply::json(200, {{"data", activityRows(2)}}));
    InteractionsListPage *page = open();
    const struct {
        TenantDateRange picked;
        bool accept;
        const char *from;
    } cases[] = {
        {{QDate(2026, 2, 1), QDate(2026, 2, 28)}, true, "2026-02-01"},
        {{QDate(2025, 1, 1), QDate(2025, 1, 2)}, false, "2026-02-01"},
    };
    for (const auto &c : cases) {
        const int loads = gw.count("GET", kActivities);
        child<QPushButton>(page, "interactionsDateRange")->click();
        auto *dialog = qobject_cast<DateRangePickerDialog *>(openDialog("dateRangePickerDialog"));
        ASSERT_TRUE(dialog);
        dialog->setSelectedRange(c.picked);
        c.accept ? dialog->accept() : dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return !dialog->isVisible(); }));
        if (c.accept)
            ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kActivities) == loads + 1 && !page->isLoading(); }));
        else
            pumpEvents(50);
        EXPECT_EQ(gw.requests("GET", kActivities).last().query.queryItemValue("from"), c.from);
        EXPECT_TRUE(child<QPushButton>(page, "interactionsDateRange")->text().contains(" → "));
    }
    EXPECT_EQ(gw.requests("GET", kActivities).last().query.queryItemValue("to"), "2026-02-28");
}

TEST_F(InteractionsListPageTest, OnlyTheLatestLoadFillsTheList)
{
    gw.on("GET", kActivities, FakeReply::json(200, {{"data", Json::array()}}));
    InteractionsListPage *page = open();
    gw.setHandler([](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.path != kActivities)
            return std::nullopt;
        if (r.query.queryItemValue("entity_type") == "lead")
            return FakeReply::json(200, {{"data", {{{"type", "call"}, {"notes", "old filter"}}}}}).after(300);
        return FakeReply::json(200, {{"data", {{{"type", "note"}, {"notes", "new filter"}}}}});
    });
    page->setEntityFilter(QStringLiteral("lead"));
    page->setEntityFilter(QStringLiteral("contact"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kActivities) == 3; }));
    pumpEvents(500);
    ASSERT_EQ(page->rows().size(), 1);
    EXPECT_EQ(json::text(page->rows().first(), "notes"), "new filter");
}

TEST_F(InteractionsListPageTest, ServerTextIsShownAsPlainText)
{
    gw.on("GET", kActivities, FakeReply::json(200, {{"data", {{{"type", kHostileText}, {"entity_type", kHostileText}, {"entity_id", "1"},
                                                              {"notes", kHostileText}, {"created_by", kHostileText}}}}}));
    InteractionsListPage *page = open();
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty()) << labelsRenderingMarkup(page).join(", ").toStdString();
    gw.on("GET", kActivities, FakeReply::json(500, {{"message", kHostileText}}));
    page->_load();
    ASSERT_TRUE(waitUntil([&] { return page->error().has_value(); }));
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
}

} // namespace
} // namespace vando::crm::acttest
