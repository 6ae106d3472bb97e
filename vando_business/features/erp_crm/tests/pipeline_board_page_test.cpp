#include "vando_business/features/erp_crm/pipeline_board_page.h"
#include "vando_business/features/erp_crm/tests/crm_activity_fixture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include "vando_ui/src/kit/elided_label.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace vando::crm::acttest {
namespace {

const QString kOpportunities = QStringLiteral("/api/v1/crm/opportunities");

Json boardDeal(const char *id, const char *stage, Json value = nullptr)
{
    Json deal{{"id", id}, {"title", std::string("Deal ") + id}, {"stage", stage}};
    if (!value.is_null())
        deal["value"] = value;
    return deal;
}

class PipelineBoardTest : public CrmActivityTest {
protected:
    OpportunitiesKanbanPage *open(const FakeReply &reply)
    {
        gw.on("GET", kOpportunities, reply);
        auto *page = show<OpportunitiesKanbanPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static KanbanColumn *columnOf(OpportunitiesKanbanPage *page, const QString &stage)
    {
        return page->findChild<KanbanColumn *>(QStringLiteral("kanbanColumn_") + stage);
    }
    static QStringList ids(OpportunitiesKanbanPage *page, const QString &stage)
    {
        QStringList out;
        for (const Json &c : page->column(stage))
            out << json::text(c, "id");
        return out;
    }
    static QString columnText(OpportunitiesKanbanPage *page, const QString &stage, const QString &name)
    {
        auto *label = columnOf(page, stage)->findChild<QLabel *>(name);
        return label ? label->text() : QString();
    }
    // A drag of the deal entering a column, handed to the column as the drag manager does (the
    // application's own delivery needs a drag in progress); answers whether the column took it.
    static bool enter(KanbanColumn *column, const Json &deal)
    {
        std::unique_ptr<QMimeData> mime(OpportunitiesKanbanPage::mimeFor(deal));
        QDragEnterEvent event(QPoint(20, 20), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject *>(column)->event(&event);
        return event.isAccepted();
    }
    static void drop(KanbanColumn *column, const Json &deal)
    {
        std::unique_ptr<QMimeData> mime(OpportunitiesKanbanPage::mimeFor(deal));
        QDropEvent event(QPointF(20, 20), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject *>(column)->event(&event);
    }
};

TEST_F(PipelineBoardTest, OnlyTheFourOpenStagesHaveColumnsWithTheirCountsAndTotals)
{
    const Json rows = Json::array({
        boardDeal("1", "Prospecting", 1000), boardDeal("2", "Prospecting", 250.5), boardDeal("3", "Closed Won", 900),
        boardDeal("4", "Closed Lost", 1), boardDeal("5", "prospecting", 7), Json{{"id", "6"}, {"title", "No stage"}}, "not a deal",
        boardDeal("7", "Proposal", 1000), boardDeal("8", "Proposal", 500), boardDeal("9", "Negotiation"),
    });
    OpportunitiesKanbanPage *page = open(FakeReply::json(200, {{"data", rows}}));
    const struct {
        const char *stage;
        QStringList ids;
        const char *count, *total;
        bool noDeals;
    } cases[] = {
        {"Prospecting", {"1", "2"}, "2", "Total: 1,250.50", false},
        {"Qualification", {}, "0", "Total: 0", true},
        {"Proposal", {"7", "8"}, "2", "Total: 1,500", false},
        {"Negotiation", {"9"}, "1", "Total: 0", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ids(page, c.stage), c.ids) << c.stage;
        EXPECT_EQ(columnText(page, c.stage, "kanbanCount"), c.count) << c.stage;
        EXPECT_EQ(columnText(page, c.stage, "kanbanTotal"), c.total) << c.stage;
        EXPECT_EQ(columnText(page, c.stage, "kanbanNoDeals") == "No deals", c.noDeals) << c.stage;
    }
}

TEST_F(PipelineBoardTest, CardsShowTitleValueAndCloseDate)
{
    const Json rows = Json::array({
        Json{{"id", "a"}, {"stage", "Qualification"}, {"value", 1234.5}, {"expected_close", "2025-03-31T00:00:00Z"}, {"title", "Fleet renewal"}},
        Json{{"id", "b"}, {"stage", "Qualification"}, {"title", nullptr}, {"expected_close", "2025-04-02"}},
        Json{{"id", "c"}, {"stage", "Qualification"}, {"title", kHostileText.toStdString()}, {"expected_close", ""}},
    });
    OpportunitiesKanbanPage *page = open(FakeReply::json(200, rows));
    const struct {
        const char *id;
        QString title;
        const char *value, *date;
    } cases[] = {
        {"a", "Fleet renewal", "1,234.50", "2025-03-31"},
        {"b", "—", "0", "2025-04-02"},
        {"c", kHostileText, "0", nullptr},
    };
    for (const auto &c : cases) {
        auto *card = page->findChild<QPushButton *>(QStringLiteral("kanbanCard_") + c.id);
        ASSERT_TRUE(card) << c.id;
        EXPECT_EQ(card->findChild<ElidedLabel *>("kanbanCardTitle")->text(), c.title);
        EXPECT_EQ(card->findChild<QLabel *>("kanbanCardValue")->text(), c.value);
        auto *date = card->findChild<QLabel *>("kanbanCardDate");
        EXPECT_EQ(date ? date->text() : QString(), c.date ? QString(c.date) : QString()) << c.id;
    }
    EXPECT_TRUE(labelsRenderingMarkup(page).isEmpty());
    page->findChild<QPushButton *>("kanbanCard_a")->click();
    EXPECT_TRUE(waitUntil([&] { return location() == "/crm/opportunities/a"; }));
}

TEST_F(PipelineBoardTest, AFailedLoadShowsItsReasonInsteadOfTheBoard)
{
    const struct {
        FakeReply reply;
        const char *line;
    } cases[] = {
        {FakeReply::dropped(), "Failed to load: We couldn't connect to the server. Check your connection and try again."},
        {FakeReply::json(200, {{"data", "not rows"}}), "Failed to load: The opportunities answer is not a list."},
        {FakeReply::json(200, {{"data", {{{"id", "1"}, {"stage", 3}}}}}), "Failed to load: An opportunity's stage is not a text."},
        // A refused list is no empty pipeline.
        {FakeReply::json(500, {{"message", "Pipeline unavailable"}}), "Failed to load: Pipeline unavailable"},
    };
    for (const auto &c : cases) {
        OpportunitiesKanbanPage *page = open(c.reply);
        EXPECT_EQ(page->findChild<QLabel *>("kanbanError")->text(), c.line);
        EXPECT_TRUE(page->findChild<QLabel *>("kanbanError")->isVisibleTo(page));
        EXPECT_FALSE(page->findChild<QWidget *>("kanbanBoard")->isVisibleTo(page));
        delete page;
    }
    // A body that is an object without "data", or nothing, is an empty board.
    for (const Json &body : {Json{{"message", "ok"}}, Json(nullptr)}) {
        OpportunitiesKanbanPage *page = open(FakeReply::json(200, body));
        EXPECT_FALSE(page->error().has_value()) << body.dump();
        EXPECT_EQ(columnText(page, "Proposal", "kanbanNoDeals"), "No deals");
        delete page;
    }
}

TEST_F(PipelineBoardTest, ADroppedDealMovesAtOnceAndGoesBackWhenRefused)
{
    const struct {
        FakeReply reply;
        bool kept;
        const char *snack;
    } cases[] = {
        {FakeReply::json(200, {{"data", {{"id", "p/2"}, {"stage", "Proposal"}}}}), true, ""},
        {FakeReply::json(204, Json::object()), true, ""},
        {FakeReply::json(422, {{"message", "Stage locked"}}), false, "Move failed: Exception: Stage locked"},
        {FakeReply::text(400, "nope"), false, "Move failed: Exception: nope"},
        {FakeReply::json(409, Json::array({1})), false, "Move failed: Exception: Failed"},
        {FakeReply::json(403, {{"message", nullptr}}), false, "Move failed: Exception: Failed"},
        {FakeReply::dropped(), false, "Move failed: We couldn't connect to the server. Check your connection and try again."},
    };
    const QString patchPath = kOpportunities + QStringLiteral("/p%2F2/stage");
    for (const auto &c : cases) {
        const Json rows = Json::array({boardDeal("p-1", "Prospecting", 10), boardDeal("p/2", "Prospecting", 20), boardDeal("q-1", "Proposal", 5)});
        OpportunitiesKanbanPage *page = open(FakeReply::json(200, {{"data", rows}}));
        if (snacks)
            snacks->dismiss();
        FakeReply reply = c.reply;
        gw.on("PATCH", patchPath, reply.after(200));
        const int before = gw.count("PATCH", patchPath);
        drop(columnOf(page, "Proposal"), *page->card("p/2"));
        // Shown before the server answers.
        EXPECT_EQ(ids(page, "Proposal"), (QStringList{"p/2", "q-1"}));
        EXPECT_EQ(ids(page, "Prospecting"), QStringList{"p-1"});
        EXPECT_EQ(columnText(page, "Proposal", "kanbanTotal"), "Total: 25");
        ASSERT_TRUE(waitUntil([&] { return gw.count("PATCH", patchPath) == before + 1; }));
        EXPECT_EQ(gw.requests("PATCH", patchPath).last().json().dump(), Json({{"stage", "Proposal"}}).dump());
        if (c.kept) {
            pumpEvents(400);
            EXPECT_EQ(ids(page, "Proposal"), (QStringList{"p/2", "q-1"}));
            EXPECT_EQ(json::text(*page->card("p/2"), "stage"), "Proposal");
        } else {
            ASSERT_TRUE(waitUntil([&] { return snackText() == c.snack; })) << snackText().toStdString();
            EXPECT_EQ(snackTone(), SnackTone::error);
            // Back at the top of its old column, not at its former place.
            EXPECT_EQ(ids(page, "Prospecting"), (QStringList{"p/2", "p-1"}));
            EXPECT_EQ(ids(page, "Proposal"), QStringList{"q-1"});
            EXPECT_EQ(json::text(*page->card("p/2"), "stage"), "Prospecting");
            EXPECT_EQ(columnText(page, "Proposal", "kanbanTotal"), "Total: 5");
        }
        delete page;
    }
}

TEST_F(PipelineBoardTest, AColumnTakesAndHighlightsOnlyDealsOfOtherStages)
{
    const Json rows = Json::array({boardDeal("n-1", "Negotiation", 10)});
    OpportunitiesKanbanPage *page = open(FakeReply::json(200, rows));
    const Json deal = *page->card("n-1");
    const struct {
        const char *stage;
        bool taken;
    } cases[] = {{"Negotiation", false}, {"Qualification", true}, {"Prospecting", true}};
    for (const auto &c : cases) {
        KanbanColumn *column = columnOf(page, c.stage);
        EXPECT_EQ(enter(column, deal), c.taken) << c.stage;
        EXPECT_EQ(column->isHighlighted(), c.taken) << c.stage;
        QDragLeaveEvent leave;
        static_cast<QObject *>(column)->event(&leave);
        EXPECT_FALSE(column->isHighlighted());
    }
    // Something that is not a deal of this board is refused everywhere.
    QMimeData other;
    other.setText(QStringLiteral("n-1"));
    QDragEnterEvent foreign(QPoint(5, 5), Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject *>(columnOf(page, "Prospecting"))->event(&foreign);
    EXPECT_FALSE(foreign.isAccepted());
    drop(columnOf(page, "Negotiation"), deal);
    pumpEvents(50);
    EXPECT_EQ(gw.count("PATCH", kOpportunities + "/n-1/stage"), 0);
    EXPECT_EQ(ids(page, "Negotiation"), QStringList{"n-1"});
}

TEST_F(PipelineBoardTest, RefreshIsOffWhileLoading)
{
    OpportunitiesKanbanPage *page = open(FakeReply::json(200, Json::array()));
    gw.on("GET", kOpportunities, FakeReply::json(200, Json::array()).after(300));
    auto *refresh = page->findChild<QToolButton *>("kanbanRefresh");
    refresh->click();
    EXPECT_TRUE(page->isLoading());
    EXPECT_FALSE(refresh->isEnabled());
    page->_load();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(gw.count("GET", kOpportunities), 2);
    EXPECT_EQ(gw.requests("GET", kOpportunities).last().query.queryItemValue("page_size"), "200");
    EXPECT_TRUE(refresh->isEnabled());
}

} // namespace
} // namespace vando::crm::acttest
