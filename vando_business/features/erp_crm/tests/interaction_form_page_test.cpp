#include "vando_business/features/erp_crm/interaction_form_page.h"
#include "vando_business/features/erp_crm/tests/crm_activity_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::crm::acttest {
namespace {

Json interactionRows(std::initializer_list<const char *> ids)
{
    Json rows = Json::array();
    for (const char *id : ids)
        rows.push_back({{"id", id}, {"title", std::string("Record ") + id}});
    return {{"data", rows}};
}

class InteractionAddPageTest : public CrmActivityTest {
protected:
    InteractionAddPage *open(std::optional<QString> type, std::optional<QString> id)
    {
        auto *page = show<InteractionAddPage>(std::move(type), std::move(id));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoadingEntities(); }));
        return page;
    }
    void chooseEntity(InteractionAddPage *page, const QString &id)
    {
        auto *box = child<QComboBox>(page, "interactionEntity");
        const int index = box->findData(id);
        ASSERT_GE(index, 0) << id.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
};

TEST_F(InteractionAddPageTest, StartsOnTheRouteTypeOrOnLeads)
{
    gw.on("GET", "/api/v1/crm/leads", FakeReply::json(200, interactionRows({"l-1"})));
    gw.on("GET", "/api/v1/crm/opportunities", FakeReply::json(200, interactionRows({"o-1"})));
    gw.on("GET", "/api/v1/crm/customers", FakeReply::json(200, interactionRows({"c-1"})));
    const struct {
        std::optional<QString> type;
        const char *expected;
        const char *path;
    } cases[] = {
        {std::nullopt, "lead", "/api/v1/crm/leads"},
        {QStringLiteral("campaign"), "lead", "/api/v1/crm/leads"},
        {QStringLiteral(""), "lead", "/api/v1/crm/leads"},
        {QStringLiteral("opportunity"), "opportunity", "/api/v1/crm/opportunities"},
        {QStringLiteral("customer"), "customer", "/api/v1/crm/customers"},
    };
    for (const auto &c : cases) {
        const int before = gw.count("GET", c.path);
        InteractionAddPage *page = open(c.type, std::nullopt);
        EXPECT_EQ(page->entityType(), c.expected);
        EXPECT_EQ(gw.count("GET", c.path), before + 1) << c.path;
        EXPECT_EQ(child<QComboBox>(page, "interactionEntityType")->currentData().toString(), c.expected);
        EXPECT_FALSE(page->entityId().has_value());
        delete page;
    }
}

TEST_F(InteractionAddPageTest, TheRouteRecordIsChosenOnceALoadedListHoldsIt)
{
    gw.on("GET", "/api/v1/crm/leads", FakeReply::json(200, interactionRows({"l-1", "l-2"})));
    gw.on("GET", "/api/v1/crm/contacts", FakeReply::json(200, interactionRows({"c-1", "c-9"})));
    InteractionAddPage *page = open(QStringLiteral("lead"), QStringLiteral("c-9"));
    EXPECT_FALSE(page->entityId().has_value());
    EXPECT_EQ(page->pendingEntityId(), QStringLiteral("c-9"));
    EXPECT_EQ(child<QComboBox>(page, "interactionEntity")->currentIndex(), -1);

    page->chooseEntityType(QStringLiteral("contact"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingEntities(); }));
    EXPECT_EQ(page->entityId(), QStringLiteral("c-9"));
    EXPECT_FALSE(page->pendingEntityId().has_value());
    EXPECT_EQ(child<QComboBox>(page, "interactionEntity")->currentText(), "Record c-9");
}

TEST_F(InteractionAddPageTest, ChangingTheTypeClearsTheChoiceAndALateListDoesNotFillIt)
{
    gw.on("GET", "/api/v1/crm/leads", FakeReply::json(200, interactionRows({"l-1"})));
    InteractionAddPage *page = open(QStringLiteral("lead"), QStringLiteral("l-1"));
    ASSERT_EQ(page->entityId(), QStringLiteral("l-1"));
    // The customers' list is slow, the contacts' fast: the type chosen last wins.
    gw.on("GET", "/api/v1/crm/customers", FakeReply::json(200, interactionRows({"c-1", "c-2", "c-3"})).after(300));
    gw.on("GET", "/api/v1/crm/contacts", FakeReply::json(200, interactionRows({"k-1"})));
    page->chooseEntityType(QStringLiteral("customer"));
    EXPECT_FALSE(page->entityId().has_value());
    EXPECT_TRUE(page->entities().isEmpty());
    EXPECT_TRUE(page->isLoadingEntities());
    page->chooseEntityType(QStringLiteral("contact"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoadingEntities(); }));
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/crm/customers") == 1; }));
    pumpEvents(500);
    EXPECT_EQ(page->entityType(), "contact");
    ASSERT_EQ(page->entities().size(), 1);
    EXPECT_EQ(json::text(page->entities().first(), "id"), "k-1");
}

TEST_F(InteractionAddPageTest, SavingChecksTheFormBeforeSendingAnything)
{
    const struct {
        Json rows;
        const char *notes;
        const char *chosen; // nullptr: none chosen
        bool notesError, entityError;
        const char *snack;
    } cases[] = {
        // No rows at all: nothing to choose, the snack names the type.
        {Json{{"data", Json::array()}}, "Called back", nullptr, false, false, "Select an entity: Lead"},
        {interactionRows({"l-1"}), "   \n ", "l-1", true, false, ""},
        {interactionRows({"l-1"}), "Called", nullptr, false, true, ""},
        {interactionRows({"l-1"}), "", nullptr, true, true, ""},
    };
    for (const auto &c : cases) {
        gw.on("GET", "/api/v1/crm/leads", FakeReply::json(200, c.rows));
        InteractionAddPage *page = open(std::nullopt, std::nullopt);
        if (c.chosen)
            chooseEntity(page, c.chosen);
        child<QPlainTextEdit>(page, "interactionNotes")->setPlainText(c.notes);
        child<QPushButton>(page, "interactionSave")->click();
        pumpEvents(50);
        EXPECT_EQ(gw.count("POST", "/api/v1/crm/activities"), 0) << c.notes;
        EXPECT_EQ(!child<QLabel>(page, "interactionNotesError")->isHidden(), c.notesError) << c.notes;
        EXPECT_EQ(!child<QLabel>(page, "interactionEntityError")->isHidden(), c.entityError) << c.notes;
        if (*c.snack) {
            EXPECT_EQ(snackText(), c.snack);
            EXPECT_EQ(snackTone(), SnackTone::error);
        }
        EXPECT_EQ(!child<QLabel>(page, "interactionNoEntities")->isHidden(), c.rows["data"].empty());
        delete page;
    }
}

TEST_F(InteractionAddPageTest, ALoggedInteractionLandsOnItsRecord)
{
    gw.on("GET", "/api/v1/crm/opportunities", FakeReply::json(200, interactionRows({"o-1", "o/7"})));
    gw.on("POST", "/api/v1/crm/activities", FakeReply::json(201, {{"data", {{"id", "a-1"}}}}));
    InteractionAddPage *page = open(QStringLiteral("opportunity"), std::nullopt);
    chooseEntity(page, "o/7");
    child<QToolButton>(page, "interactionType_meeting")->click();
    // The selected chip stays selected when pressed again.
    child<QToolButton>(page, "interactionType_meeting")->click();
    EXPECT_EQ(page->interactionType(), "meeting");
    EXPECT_TRUE(child<QToolButton>(page, "interactionType_meeting")->isChecked());
    child<QPlainTextEdit>(page, "interactionNotes")->setPlainText("  Agreed on the pilot  \n");
    child<QPushButton>(page, "interactionSave")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/crm/activities") == 1; }));
    const Json expected{{"entity_type", "opportunity"}, {"entity_id", "o/7"}, {"type", "meeting"}, {"notes", "Agreed on the pilot"}};
    EXPECT_EQ(gw.requests("POST", "/api/v1/crm/activities").last().json().dump(), expected.dump());
    ASSERT_TRUE(waitUntil([&] { return location().startsWith("/crm/opportunities/"); }));
    // The id stays one segment of the record's route.
    EXPECT_EQ(location(), "/crm/opportunities/o%2F7");
    EXPECT_EQ(snackText(), "Interaction logged");
}

TEST_F(InteractionAddPageTest, ARefusedOrLostSaveKeepsTheForm)
{
    const struct {
        FakeReply reply;
        const char *snack;
    } cases[] = {
        {FakeReply::json(422, {{"message", "entity_id is unknown"}}), "Failed: entity_id is unknown"},
        {FakeReply::json(500, Json::object()), "Failed: Unknown error"},
        {FakeReply::dropped(), ""},
    };
    gw.on("GET", "/api/v1/crm/leads", FakeReply::json(200, interactionRows({"l-1"})));
    for (const auto &c : cases) {
        gw.on("POST", "/api/v1/crm/activities", c.reply);
        if (snacks)
            snacks->dismiss();
        InteractionAddPage *page = open(QStringLiteral("lead"), QStringLiteral("l-1"));
        const QString before = location();
        child<QPlainTextEdit>(page, "interactionNotes")->setPlainText("Left a voicemail");
        child<QPushButton>(page, "interactionSave")->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
        pumpEvents(50);
        EXPECT_EQ(snackText(), c.snack);
        EXPECT_EQ(child<QPlainTextEdit>(page, "interactionNotes")->toPlainText(), "Left a voicemail");
        EXPECT_EQ(page->entityId(), QStringLiteral("l-1"));
        EXPECT_TRUE(child<QPushButton>(page, "interactionSave")->isEnabled());
        EXPECT_EQ(location(), before);
        delete page;
    }
}

TEST_F(InteractionAddPageTest, RowLabels)
{
    const struct {
        Json row;
        const char *label;
    } cases[] = {
        {{{"id", "1"}, {"title", "Big deal"}, {"person", {{"full_name", "Ann"}}}}, "Big deal"},
        {{{"id", "2"}, {"title", ""}, {"person", {{"full_name", "Ann Wanjiru"}}}}, "Ann Wanjiru"},
        {{{"id", "3"}, {"person", {{"display_name", "Acme Ltd"}}}}, "Acme Ltd"},
        {{{"id", 42}, {"person", "not an object"}}, "42"},
        {{{"name", "no id"}}, "(unnamed)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InteractionAddPage::_entityLabel(c.row), c.label) << c.row.dump();
}

} // namespace
} // namespace vando::crm::acttest
