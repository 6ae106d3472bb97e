#include "party_test_support.h"

#include "vando_business/features/erp_party/persons_pages.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/erp/erp_bulk_import.h"

#include <QLabel>

namespace vando::party::ptest {
namespace registers {

// A list-visible custom field of the party records, as the server describes it.
Json listField(const char *key, const char *label, const char *entity)
{
    return Json{{"id", std::string("d-") + key}, {"entity_type", entity}, {"field_key", key}, {"label", label},
                {"field_type", "text"}, {"options", Json::array()}, {"is_required", false}, {"show_in_list", true}};
}

QString subtitleOf(QWidget *page, const QString &tileName)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget *tile = page->findChild<QWidget *>(tileName);
    if (!tile)
        return QStringLiteral("<no tile>");
    auto *label = tile->findChild<QLabel *>(QStringLiteral("tileSubtitle"));
    return label && !label->isHidden() ? label->text() : QString();
}

TEST_F(PartyTest, OnlyThePersonsRegisterAndTheNewPersonFormOfferTheBulkImport)
{
    gw.on("GET", "/api/v1/party/*", FakeReply::json(200, Json::array()));
    struct Case {
        PartyListConfig config;
        bool offered;
    } cases[] = {{personsListConfig(), true}, {organizationsListConfig(), false}, {committeesListConfig(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config.collection.toStdString());
        auto *page = show<PartyListPage>(c.config);
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        auto *button = page->findChild<ErpBulkImportButton *>();
        ASSERT_EQ(button != nullptr, c.offered);
        if (!button)
            continue;
        EXPECT_EQ(button->options().module, "party");
        EXPECT_EQ(button->options().resource, "persons");
        EXPECT_EQ(button->options().title.en, "Persons");
        EXPECT_EQ(button->options().conflictModes, (QStringList{"skip", "error"}));
        // A finished import starts the list again from its first page.
        const int before = gw.count("GET", "/api/v1/party/persons");
        button->options().onDone();
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/party/persons") == before + 1; }));
        EXPECT_EQ(gw.requests("GET", "/api/v1/party/persons").last().query.queryItemValue("page"), "1");
    }

    auto *create = show<PersonFormPage>(std::nullopt);
    ASSERT_TRUE(waitUntil([create] { return !create->isLoading(); }));
    auto *formButton = create->findChild<ErpBulkImportButton *>("personBulkImport");
    ASSERT_TRUE(formButton);
    EXPECT_EQ(formButton->options().resource, "persons");
    EXPECT_EQ(formButton->options().conflictModes, (QStringList{"skip", "error"}));

    gw.on("GET", "/api/v1/party/persons/p1", FakeReply::json(200, {{"person", {{"first_name", "Ann"}, {"last_name", "Lee"}}}}));
    auto *edit = show<PersonFormPage>(std::optional<QString>("p1"));
    ASSERT_TRUE(waitUntil([edit] { return !edit->isLoading(); }));
    EXPECT_FALSE(edit->findChild<ErpBulkImportButton *>()) << "the edit page has no bulk import";
}

TEST_F(PartyTest, RegisterRowsShowTheirListVisibleCustomValuesOnASecondLine)
{
    CustomFieldsApi::invalidate();
    int valueCalls = 0;
    gw.setHandler([&valueCalls](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.path == "/api/v1/custom-fields") {
            const QString entity = r.query.queryItemValue("entity_type");
            return FakeReply::json(200, {{"data", Json::array({listField("tier", "Tier", entity.toUtf8().constData())})}});
        }
        if (r.path == "/api/v1/custom-fields/values") {
            ++valueCalls;
            const QStringList ids = r.query.queryItemValue("record_ids", QUrl::FullyDecoded).split(',');
            Json values = Json::object();
            for (const QString &id : ids)
                if (id != "bare")
                    values[id.toStdString()] = Json{{"tier", "Gold " + id.toStdString()}};
            return FakeReply::json(200, {{"data", values}});
        }
        return std::nullopt;
    });
    gw.on("GET", "/api/v1/party/persons",
          FakeReply::json(200, Json::array({{{"party_id", "p1"}, {"full_name", "Ann"}, {"email_primary", "ann@x.io"}},
                                            {{"party_id", "bare"}, {"full_name", "Ben"}},
                                            {{"id", "p3"}, {"full_name", "Cy"}}})));
    gw.on("GET", "/api/v1/party/organizations", FakeReply::json(200, Json::array({{{"party_id", "o1"}, {"legal_name", "Acme"}}})));
    gw.on("GET", "/api/v1/party/committees",
          FakeReply::json(200, Json::array({{{"id", "c1"}, {"name", "Audit"}, {"committee_type", "working_group"}, {"code", "AU"}}})));

    auto *persons = show<PartyListPage>(personsListConfig());
    ASSERT_TRUE(waitUntil([&] { return subtitleOf(persons, "personsTile_0").contains("Gold"); }));
    struct Expect {
        const char *tile;
        const char *subtitle;
    } personRows[] = {
        {"personsTile_0", "ann@x.io\nTier: Gold p1"}, // contact line, then the custom values
        {"personsTile_1", ""},                        // no values: no line at all
        {"personsTile_2", "Tier: Gold p3"},           // keyed by the fallback id, the empty first line dropped
    };
    for (const Expect &e : personRows)
        EXPECT_EQ(subtitleOf(persons, e.tile), QString::fromUtf8(e.subtitle)) << e.tile;
    EXPECT_EQ(gw.requests("GET", "/api/v1/custom-fields").first().query.queryItemValue("entity_type"), "party.persons");

    auto *orgs = show<PartyListPage>(organizationsListConfig());
    ASSERT_TRUE(waitUntil([&] { return subtitleOf(orgs, "organizationsTile_0").contains("Gold"); }));
    EXPECT_EQ(subtitleOf(orgs, "organizationsTile_0"), "Tier: Gold o1");
    auto *committees = show<PartyListPage>(committeesListConfig());
    ASSERT_TRUE(waitUntil([&] { return subtitleOf(committees, "committeesTile_0").contains("Gold"); }));
    EXPECT_EQ(subtitleOf(committees, "committeesTile_0"), "Working Group · AU\nTier: Gold c1");

    // A reset forgets the cached values and asks again; the rows do not wait for them.
    const int before = valueCalls;
    persons->resetAndReload();
    ASSERT_TRUE(waitUntil([&] { return valueCalls == before + 1 && subtitleOf(persons, "personsTile_0").contains("Gold"); }));
}

TEST_F(PartyTest, RowsShowWithoutCustomValuesWhenTheyCannotBeRead)
{
    CustomFieldsApi::invalidate();
    gw.setHandler([](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.path == "/api/v1/custom-fields")
            return FakeReply::json(200, {{"data", Json::array({listField("tier", "Tier", "party.persons")})}});
        if (r.path == "/api/v1/custom-fields/values")
            return FakeReply::json(500, {{"message", "values are down"}});
        return std::nullopt;
    });
    gw.on("GET", "/api/v1/party/persons", FakeReply::json(200, Json::array({{{"party_id", "p1"}, {"full_name", "Ann"}, {"phone_primary", "+254 7"}}})));
    auto *page = show<PartyListPage>(personsListConfig());
    ASSERT_TRUE(waitUntil([&] {
        return gw.count("GET", "/api/v1/custom-fields/values") == 1 && subtitleOf(page, "personsTile_0") == "+254 7";
    }));
    pumpEvents(50); // the refused values must leave no error and no summary behind
    EXPECT_EQ(page->errorText(), std::nullopt);
    EXPECT_EQ(subtitleOf(page, "personsTile_0"), "+254 7");
    EXPECT_EQ(page->customSummary("p1"), std::nullopt);
}

} // namespace registers
} // namespace vando::party::ptest
