#include "vando_auth/tests/auth_test_fixture.h"
#include "vando_business/shared/documents/tests/documents_test_support.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace vando::cftest {

using test::FakeReply;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;
// Views rebuild their content and drop the old one later: only what is shown counts.
using doctest::clickShown;
using doctest::shown;
using doctest::shownNow;
using doctest::waitShown;

const QString kDefs = QStringLiteral("/api/v1/custom-fields");
const QString kValues = QStringLiteral("/api/v1/custom-fields/values");

class CustomFieldsTest : public test::AuthTest {
protected:
    void SetUp() override
    {
        AuthTest::SetUp();
        AppServices::clear();
        CustomFieldsApi::resetForTests();
    }
    void TearDown() override
    {
        CustomFieldsApi::resetForTests();
        AppServices::clear();
        AuthTest::TearDown();
    }

    static Json def(const char *key, const char *type, bool required = false, Json options = Json::array(),
                    bool inList = false)
    {
        return Json{{"id", std::string("d-") + key}, {"entity_type", "party.persons"}, {"field_key", key},
                    {"label", std::string("L ") + key}, {"field_type", type}, {"options", options},
                    {"is_required", required}, {"show_in_list", inList}};
    }
};

TEST_F(CustomFieldsTest, EntityTypeFromModuleAndResource)
{
    const struct {
        const char *module;
        const char *resource;
        const char *expected;
    } cases[] = {
        {"party", "persons", "party.persons"},
        {"healthcare", "billing/statements", "healthcare.billing/statements"},
        {"Party", "/persons/", "party.persons"},
        {"bsc", "periods/12/windows?status=open", "bsc.periods/_/windows"},
        {"pm", "projects/3F2504E0-4F89-11D3-9A0C-0305E82C3301/tasks", "pm.projects/_/tasks"},
        {"pm", "v2/12a/3f2504e04f8911d39a0c0305e82c3301", "pm.v2/12a/3f2504e04f8911d39a0c0305e82c3301"},
        {"eam", "", "eam."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(customFieldEntityType(c.module, c.resource), QString::fromUtf8(c.expected)) << c.resource;
}

TEST_F(CustomFieldsTest, RecordIdAndDisplayRules)
{
    EXPECT_EQ(customFieldRecordId(Json{{"id", 7}}), std::optional<QString>("7"));
    EXPECT_EQ(customFieldRecordId(Json::parse(R"({"id": "", "x": 1, "record": {"id": 31}})")), std::optional<QString>("31"));
    EXPECT_EQ(customFieldRecordId(Json{{"name", "a"}}), std::nullopt);
    EXPECT_EQ(customFieldRecordId(Json::array({Json{{"id", 1}}})), std::nullopt);

    const struct {
        Json value;
        const char *expected;
    } cases[] = {
        {Json::parse("3.0"), "3"},   {Json::parse("3.25"), "3.25"}, {Json::array(), "—"},
        {Json(), "—"},               {Json("   "), "—"},            {Json::array({"a", "b"}), "a, b"},
        {Json(true), "Yes"},         {Json(12), "12"},              {Json(" text "), "text"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CustomFieldDef::display(c.value), QString::fromUtf8(c.expected)) << c.value.dump();
    EXPECT_EQ(CustomFieldDef::display(Json(false), "Oui", "Non"), "Non");

    const CustomFieldDef d = CustomFieldDef::fromJson(
        Json::parse(R"({"id": 12, "is_required": 1, "show_in_list": "true", "sort_order": 4.9, "options": [1, "b"]})"));
    EXPECT_EQ(d.id, "12");
    EXPECT_FALSE(d.isRequired);
    EXPECT_FALSE(d.showInList);
    EXPECT_EQ(d.sortOrder, 4);
    EXPECT_EQ(d.fieldType, "text");
    EXPECT_EQ(d.options, (QStringList{"1", "b"}));
}

TEST_F(CustomFieldsTest, DefinitionsAreCachedOnlyWhenRead)
{
    gw.on("GET", kDefs, FakeReply::json(500, {{"message", "down"}}));
    EXPECT_TRUE(runTask(CustomFieldsApi::definitions("party.persons")).isEmpty());
    EXPECT_FALSE(CustomFieldsApi::isCached("party.persons"));

    gw.reset();
    answerPermissionsPerRole();
    gw.on("GET", kDefs, FakeReply::json(200, {{"data", Json::array()}}));
    EXPECT_TRUE(runTask(CustomFieldsApi::definitions("party.persons")).isEmpty());
    EXPECT_TRUE(runTask(CustomFieldsApi::definitions("party.persons")).isEmpty());
    EXPECT_EQ(gw.count("GET", kDefs), 1);
    CustomFieldsApi::invalidate();
    runTask(CustomFieldsApi::definitions("party.persons"));
    EXPECT_EQ(gw.count("GET", kDefs), 2);
    EXPECT_EQ(gw.last()->query.queryItemValue("entity_type"), "party.persons");
}

TEST_F(CustomFieldsTest, SigningOutOrSwitchingTenantEmptiesTheCache)
{
    VandoAuthController auth;
    AppServices::put<VandoAuthController>(&auth);
    gw.on("POST", "/api/v1/auth/user/login", FakeReply::json(200, test::sessionAnswer({"admin"}, "acme")));
    gw.on("GET", kDefs, FakeReply::json(200, {{"data", Json::array({def("tier", "text")})}}));
    runTask(CustomFieldsApi::definitions("party.persons"));
    ASSERT_TRUE(CustomFieldsApi::isCached("party.persons"));
    runTask(auth.login("ada", "pw"));
    EXPECT_FALSE(CustomFieldsApi::isCached("party.persons"));
    runTask(CustomFieldsApi::definitions("party.persons"));
    ASSERT_TRUE(CustomFieldsApi::isCached("party.persons"));
    runTask(auth.logout());
    EXPECT_FALSE(CustomFieldsApi::isCached("party.persons"));
}

TEST_F(CustomFieldsTest, ValuesTellRefusalFromFailure)
{
    const struct {
        FakeReply reply;
        bool forbidden;
        bool hasValues;
    } cases[] = {
        {FakeReply::json(403, {{"message", "no"}}), true, false},
        {FakeReply::json(500, {{"message", "down"}}), false, false},
        {FakeReply::dropped(), false, false},
        {FakeReply::json(200, {{"data", Json::array()}}), false, true},
    };
    for (const auto &c : cases) {
        gw.reset();
        gw.on("GET", kValues, c.reply);
        const CustomFieldValuesResult r = runTask(CustomFieldsApi::values("party.persons", "7"));
        EXPECT_EQ(r.forbidden, c.forbidden);
        ASSERT_EQ(r.values.has_value(), c.hasValues);
        if (r.values) {
            EXPECT_EQ(*r.values, Json::object());
        }
    }
}

TEST_F(CustomFieldsTest, ValuesForManyRecordsGoInBatchesOfAHundredAndLoseOnlyAFailedBatch)
{
    QStringList ids;
    for (int i = 0; i < 250; ++i)
        ids.append(QString::number(i));
    int batch = 0;
    gw.setHandler([&batch](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.path != "/api/v1/custom-fields/values")
            return std::nullopt;
        ++batch;
        if (batch == 2)
            return FakeReply::json(500, {{"message", "down"}});
        Json out = Json::object();
        for (const QString &id : r.query.queryItemValue("record_ids", QUrl::FullyDecoded).split(','))
            out[id.toStdString()] = Json{{"tier", id.toStdString()}};
        out["not-an-object"] = 5;
        return FakeReply::json(200, {{"data", out}});
    });
    const QHash<QString, Json> values = runTask(CustomFieldsApi::valuesFor("party.persons", ids));
    const QList<RecordedRequest> sent = gw.requests("GET", kValues);
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].query.queryItemValue("record_ids", QUrl::FullyDecoded).split(',').size(), 100);
    EXPECT_EQ(sent[2].query.queryItemValue("record_ids", QUrl::FullyDecoded).split(',').size(), 50);
    EXPECT_TRUE(values.contains("0"));
    EXPECT_FALSE(values.contains("150"));
    EXPECT_TRUE(values.contains("249"));
    EXPECT_FALSE(values.contains("not-an-object"));
    EXPECT_EQ(values.size(), 150);
}

TEST_F(CustomFieldsTest, SaveValuesReportsTheServersReasonOrTheFailure)
{
    gw.on("PUT", kValues, FakeReply::json(422, {{"message", "Bad tier"}}));
    EXPECT_EQ(runTask(CustomFieldsApi::saveValues("party.persons", "7", Json{{"tier", "x"}})), std::optional<QString>("Bad tier"));
    const Json body = gw.last()->json();
    EXPECT_EQ(body, (Json{{"entity_type", "party.persons"}, {"record_id", "7"}, {"values", Json{{"tier", "x"}}}}));
    gw.reset();
    gw.on("PUT", kValues, FakeReply::dropped());
    EXPECT_EQ(runTask(CustomFieldsApi::saveValues("party.persons", "7", Json::object())),
              std::optional<QString>(ConnectionFailure::sentence()));
}

// The section as a form shows it: loaded from the fake gateway.
class SectionTest : public CustomFieldsTest {
protected:
    // nullptr when the section never finished loading (the failure is recorded); callers assert on it.
    CustomFieldsSection *makeSection(CustomFieldsSectionConfig config)
    {
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        auto *section = new CustomFieldsSection(std::move(config), host.get());
        section->resize(900, 400);
        host->show();
        const bool loaded = waitUntil([section] { return section->isLoaded(); });
        EXPECT_TRUE(loaded) << "the section never finished loading";
        return loaded ? section : nullptr;
    }
    // Waits for the input of that name and types into it; false when it never appeared.
    bool setShownText(const QString &name, const QString &text)
    {
        QLineEdit *edit = waitShown<QLineEdit>(host.get(), name);
        if (edit)
            edit->setText(text);
        return edit != nullptr;
    }
    void answerDefinitions(Json defs)
    {
        gw.on("GET", kDefs, FakeReply::json(200, {{"data", std::move(defs)}}));
    }
    std::unique_ptr<QWidget> host;
};

TEST_F(SectionTest, StoredValuesBecomeInputsAndSaveSendsEveryDefinition)
{
    answerDefinitions(Json::array({def("tier", "select", false, {"Gold", "Silver"}), def("vip", "boolean"),
                                   def("count", "text"), def("tags", "multi_select", false, {"a", "b", "c"}),
                                   def("note", "long_text")}));
    gw.on("GET", kValues,
          FakeReply::rawJson(200, R"({"data": {"tier": "Bronze", "vip": "yes", "count": 7.0, "tags": ["c", "x", "a"]}})"));
    CustomFieldsSection *section =
        makeSection({.module = "party", .resource = "persons", .recordId = QStringLiteral("7")});
    ASSERT_TRUE(section);
    EXPECT_EQ(gw.last()->query.queryItemValue("record_id"), "7");
    // An option no longer offered and a boolean stored as text show as no choice; a whole
    // number keeps no decimals; chosen options keep the stored order.
    EXPECT_EQ(section->collect(),
              Json::parse(R"({"tier": null, "vip": null, "count": "7", "tags": ["c", "a"], "note": ""})"));
    EXPECT_TRUE(section->hasEnteredValues());

    gw.on("PUT", kValues, FakeReply::json(200, {{"ok", true}}));
    EXPECT_EQ(runTask(section->save("7")), std::nullopt);
    EXPECT_EQ(gw.last()->json()["values"],
              Json::parse(R"({"tier": null, "vip": null, "count": "7", "tags": ["c", "a"], "note": ""})"));
}

TEST_F(SectionTest, ANewRecordAsksNoValuesAndSavesUnderTheCreatedId)
{
    answerDefinitions(Json::array({def("tier", "text")}));
    CustomFieldsSection *section = makeSection({.module = "party", .resource = "persons"});
    ASSERT_TRUE(section);
    EXPECT_EQ(gw.count("GET", kValues), 0);
    ASSERT_TRUE(setShownText("cf_tier", "  gold "));
    gw.on("PUT", kValues, FakeReply::json(200, Json::object()));
    runTask(saveCustomFieldsFor(section, std::nullopt, Json{{"data", Json{{"id", 41}}}}));
    ASSERT_EQ(gw.count("PUT", kValues), 1);
    EXPECT_EQ(gw.last()->json()["record_id"], "41");
    EXPECT_EQ(gw.last()->json()["values"], (Json{{"tier", "gold"}}));
}

TEST_F(SectionTest, SaveAfterTheHostSaveWarnsInsteadOfSendingWhenItCannot)
{
    QWidget window;
    window.resize(800, 600);
    VandoSnackHost *snacks = VandoSnackHost::install(&window);
    answerDefinitions(Json::array({def("tier", "text")}));
    CustomFieldsSection *section = makeSection({.module = "party", .resource = "persons"});
    ASSERT_TRUE(section);

    const struct {
        const char *name;
        QString typed;
        bool pendingApproval;
        std::optional<Json> body;
        std::optional<QString> warning; // start of the warning, absent for none
    } cases[] = {
        {"approval, nothing typed", "", true, std::nullopt, std::nullopt},
        {"approval, typed", "gold", true, std::nullopt, QStringLiteral("Custom fields aren't saved")},
        {"no id, nothing typed", "", false, Json{{"ok", true}}, std::nullopt},
        {"no id, typed", "gold", false, Json{{"ok", true}}, QStringLiteral("Saved, but custom fields weren't")},
    };
    for (const auto &c : cases) {
        snacks->dismiss();
        ASSERT_TRUE(setShownText("cf_tier", c.typed)) << c.name;
        runTask(saveCustomFieldsFor(section, std::nullopt, c.body, c.pendingApproval));
        EXPECT_EQ(gw.count("PUT", kValues), 0) << c.name;
        if (c.warning) {
            ASSERT_TRUE(snacks->current()) << c.name;
            EXPECT_TRUE(snacks->current()->message().startsWith(*c.warning)) << c.name;
            EXPECT_EQ(snacks->current()->tone(), SnackTone::warning);
            EXPECT_GT(snacks->remainingMs(), 7000) << c.name;
        } else {
            EXPECT_FALSE(snacks->current()) << c.name;
        }
    }
}

TEST_F(SectionTest, ValuesThatCouldNotBeReadAreNeverOverwritten)
{
    QWidget window;
    VandoSnackHost *snacks = VandoSnackHost::install(&window);
    answerDefinitions(Json::array({def("tier", "text")}));
    gw.on("GET", kValues, FakeReply::json(500, {{"message", "down"}}));
    CustomFieldsSection *section =
        makeSection({.module = "party", .resource = "persons", .recordId = QStringLiteral("7")});
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->valuesFailed());
    EXPECT_TRUE(waitShown<QLabel>(host.get(), "cfLoadFailed"));
    EXPECT_FALSE(shown<QLineEdit>(host.get(), "cf_tier"));
    runTask(saveCustomFieldsFor(section, QStringLiteral("7"), std::nullopt));
    EXPECT_EQ(gw.count("PUT", kValues), 0);
    ASSERT_TRUE(snacks->current());
    EXPECT_EQ(snacks->current()->message(),
              "Saved, but custom fields failed: they couldn't be loaded, so they were left unchanged");

    // Retry brings the inputs once the values can be read.
    gw.reset();
    answerPermissionsPerRole();
    answerDefinitions(Json::array({def("tier", "text")}));
    gw.on("GET", kValues, FakeReply::json(200, {{"data", Json{{"tier", "gold"}}}}));
    ASSERT_TRUE(clickShown<QPushButton>(host.get(), "cfRetry"));
    QLineEdit *tier = waitShown<QLineEdit>(host.get(), "cf_tier");
    ASSERT_TRUE(tier);
    EXPECT_EQ(tier->text(), "gold");
}

TEST_F(SectionTest, ARefusedRecordHidesTheSectionAndSendsNothing)
{
    answerDefinitions(Json::array({def("tier", "text")}));
    gw.on("GET", kValues, FakeReply::json(403, {{"message", "no"}}));
    CustomFieldsSection *section =
        makeSection({.module = "party", .resource = "persons", .recordId = QStringLiteral("7")});
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->isForbidden());
    EXPECT_FALSE(shown<QLineEdit>(host.get(), "cf_tier"));
    EXPECT_FALSE(section->hasEnteredValues());
    EXPECT_EQ(runTask(section->save("7")), std::nullopt);
    EXPECT_EQ(gw.count("PUT", kValues), 0);
}

TEST_F(SectionTest, ValidationOfRequiredAndNumberInputs)
{
    answerDefinitions(Json::array({def("name", "text", true), def("amount", "number"), def("tier", "select", true, {"Gold"}),
                                   def("tags", "multi_select", true, {"a"})}));
    CustomFieldsSection *section =
        makeSection({.module = "party", .resource = "persons", .validating = true});
    ASSERT_TRUE(section);
    const struct {
        const char *name;
        const char *typed;
        const char *amount;
        QStringList errors; // keys with a message
    } cases[] = {
        {"blank required", "", "", {"name", "tier", "tags"}},
        {"spaces are no value", "   ", "1,234.5", {"name", "tier", "tags"}},
        {"not a number", "Ada", "12a", {"amount", "tier", "tags"}},
        {"valid number with comma", "Ada", "1,234.5", {"tier", "tags"}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(setShownText("cf_name", c.typed)) << c.name;
        ASSERT_TRUE(setShownText("cf_amount", c.amount)) << c.name;
        EXPECT_FALSE(section->validate()) << c.name;
        const auto withError = [&] {
            QStringList keys;
            for (const char *key : {"name", "amount", "tier", "tags"})
                if (shownNow<QLabel>(host.get(), QStringLiteral("cfError_") + key))
                    keys.append(key);
            return keys;
        };
        // The messages show as the inputs are laid out anew.
        EXPECT_TRUE(waitUntil([&] { return withError() == c.errors; })) << c.name;
        EXPECT_EQ(withError(), c.errors) << c.name;
    }
    auto *tier = waitShown<QComboBox>(host.get(), "cf_tier");
    ASSERT_TRUE(tier);
    tier->setCurrentIndex(tier->findData("Gold"));
    ASSERT_TRUE(clickShown<QPushButton>(host.get(), "cf_tags_a"));
    EXPECT_TRUE(section->validate());
    // The number keeps its comma: the check reads it without, the value saved is as typed.
    EXPECT_EQ(section->collect()["amount"], "1,234.5");
}

TEST_F(SectionTest, AReadOnlySectionNeitherChangesNorSends)
{
    answerDefinitions(Json::array({def("tier", "select", false, {"Gold"}), def("tags", "multi_select", false, {"a"})}));
    gw.on("GET", kValues, FakeReply::json(200, {{"data", Json{{"tier", "Gold"}}}}));
    CustomFieldsSection *section = makeSection(
        {.module = "party", .resource = "persons", .recordId = QStringLiteral("7"), .readOnly = true});
    ASSERT_TRUE(section);
    auto *tier = waitShown<QComboBox>(host.get(), "cf_tier");
    auto *tag = waitShown<QPushButton>(host.get(), "cf_tags_a");
    ASSERT_TRUE(tier && tag);
    EXPECT_FALSE(tier->isEnabled());
    EXPECT_FALSE(tag->isEnabled());
    EXPECT_FALSE(section->hasEnteredValues());
    EXPECT_EQ(runTask(section->save("7")), std::nullopt);
    EXPECT_EQ(gw.count("PUT", kValues), 0);
}

TEST_F(SectionTest, ReloadingKeepsWhatWasEnteredAndReplacesChangedFields)
{
    answerDefinitions(Json::array({def("tier", "text"), def("kind", "text")}));
    gw.on("GET", kValues, FakeReply::json(200, {{"data", Json{{"tier", "old"}, {"kind", "k"}}}}));
    CustomFieldsSection *section =
        makeSection({.module = "party", .resource = "persons", .recordId = QStringLiteral("7")});
    ASSERT_TRUE(section);
    ASSERT_TRUE(setShownText("cf_tier", "typed "));
    // The settings changed "kind" into a Yes/No field meanwhile.
    Json changed = def("kind", "boolean");
    gw.on("GET", kDefs, FakeReply::json(200, {{"data", Json::array({def("tier", "text"), changed})}}));
    ASSERT_TRUE(runTask(section->reload(true)));
    QLineEdit *tier = waitShown<QLineEdit>(host.get(), "cf_tier");
    ASSERT_TRUE(tier);
    EXPECT_EQ(tier->text(), "typed ");
    EXPECT_TRUE(waitShown<QComboBox>(host.get(), "cf_kind"));
    EXPECT_EQ(section->collect()["kind"], Json());
}

TEST_F(SectionTest, WidthDecidesTwoColumns)
{
    answerDefinitions(Json::array({def("a", "text"), def("b", "text")}));
    CustomFieldsSection *section = makeSection({.module = "party", .resource = "persons"});
    ASSERT_TRUE(section);
    for (const auto &[width, sideBySide] : {std::pair{768, true}, std::pair{767, false}}) {
        section->resize(width, 400);
        // The grid is arranged at once and laid out a turn of the event loop later.
        const QWidget *a = nullptr;
        const QWidget *b = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            a = shownNow<QWidget>(host.get(), "cfBox_a");
            b = shownNow<QWidget>(host.get(), "cfBox_b");
            return a && b && (a->geometry().top() == b->geometry().top()) == sideBySide;
        })) << width;
        EXPECT_EQ(a->geometry().top() == b->geometry().top(), sideBySide) << width;
    }
}

TEST_F(CustomFieldsTest, DetailCardShowsOnlyTheLatestRecordAndHidesOnFailure)
{
    gw.on("GET", kDefs, FakeReply::json(200, {{"data", Json::array({def("vip", "boolean")})}}));
    gw.setHandler([](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.path != "/api/v1/custom-fields/values")
            return std::nullopt;
        const QString id = r.query.queryItemValue("record_id");
        if (id == "1")
            return FakeReply::json(200, {{"data", Json{{"vip", true}}}}).after(300);
        if (id == "2")
            return FakeReply::json(200, {{"data", Json{{"vip", false}}}});
        return FakeReply::json(500, {{"message", "down"}});
    });
    QWidget host;
    auto *card = new CustomFieldsDetailCard("party", "persons", "1", &host);
    host.show();
    card->setRecord("party", "persons", "2");
    ASSERT_TRUE(waitUntil([card] { return card->values() == Json{{"vip", false}}; }));
    test::pumpEvents(500);
    EXPECT_EQ(card->values(), (Json{{"vip", false}}));
    QLabel *vip = waitShown<QLabel>(&host, "cfValue_vip");
    ASSERT_TRUE(vip);
    EXPECT_EQ(vip->text(), "No");

    card->setRecord("party", "persons", "3");
    ASSERT_TRUE(waitUntil([&] { return card->definitions().isEmpty() && !card->isVisibleTo(&host); }));
    EXPECT_FALSE(card->isVisibleTo(&host));
}

TEST_F(CustomFieldsTest, ListValuesSummariesAndTheirRequests)
{
    gw.on("GET", kDefs,
          FakeReply::json(200, {{"data", Json::array({def("vip", "boolean", false, Json::array(), true),
                                                      def("tier", "text", false, Json::array(), true), def("hidden", "text")})}}));
    gw.on("GET", kValues,
          FakeReply::json(200, {{"data", Json{{"1", Json{{"vip", false}, {"tier", "Gold"}, {"hidden", "x"}}},
                                              {"2", Json{{"vip", nullptr}}}}}}));
    CustomFieldListValues list("persons");
    EXPECT_TRUE(runTask(list.load({"1", "2", "1", "", "3"})));
    EXPECT_EQ(gw.last()->query.queryItemValue("record_ids", QUrl::FullyDecoded), "1,2,3");
    EXPECT_EQ(list.summary("1"), std::optional<QString>("L vip: No · L tier: Gold"));
    EXPECT_EQ(list.summary("2"), std::nullopt);
    EXPECT_EQ(list.summary("3"), std::nullopt);
    EXPECT_EQ(list.summary("9"), std::nullopt);
    EXPECT_FALSE(runTask(list.load({"1", "2"})));
    EXPECT_EQ(gw.count("GET", kValues), 1);
    list.clear();
    EXPECT_TRUE(runTask(list.load({"1"})));
    EXPECT_EQ(gw.count("GET", kValues), 2);
}

} // namespace vando::cftest
