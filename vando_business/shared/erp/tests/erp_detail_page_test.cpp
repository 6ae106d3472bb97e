#include "vando_core/tests/core_fixture.h"

#include "test_support/src/hostile_text.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_value_views.h"
#include "vando_core/src/services/app_services.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace vando::test {
namespace {

constexpr const char *kErpDetailPath = "/api/v1/scm/products/p1";

class ErpDetailTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        AppDateFormat::instance().resetForTests();
        CustomFieldsApi::resetForTests();
    }

    void TearDown() override
    {
        window.reset();
        CustomFieldsApi::resetForTests();
        AppDateFormat::instance().resetForTests();
        AppServices::clear();
        CoreTest::TearDown();
    }

    static ErpDetailConfig config(QList<ErpField> fields)
    {
        return {
            .module = "scm",
            .resource = "products",
            .recordId = "p1",
            .title = {"Product", "Produit", "Bidhaa"},
            .fields = std::move(fields),
            .recordRoute = "/scm/products",
            .backRoute = "/scm/products",
        };
    }

    ErpDetailPage *open(ErpDetailConfig c, int width = 1000)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 1200);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ErpDetailPage(std::move(c), window.get());
        layout->addWidget(page);
        window->show();
        pumpEvents(10);
        return page;
    }

    void waitLoaded()
    {
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        pumpEvents(5);
    }

    FakeGateway gw;
    std::unique_ptr<QWidget> window;
    ErpDetailPage *page = nullptr;
};

TEST_F(ErpDetailTest, ShowsTheRecordsValuesAndCallsOnLoaded)
{
    gw.on("GET", kErpDetailPath,
          FakeReply::json(200, {{"data", {{"id", "p1"}, {"name", "Chair"}, {"in_stock", true}, {"notes", ""}}}}));
    std::optional<Json> loaded;
    ErpDetailConfig c = config({{.key = "name", .label = {"Name", "Nom", "Jina"}},
                                {.key = "in_stock", .label = {"In stock", "En stock", "Ipo"}, .type = ErpFieldType::checkbox},
                                {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline}});
    c.onLoaded = [&loaded](const Json &record) { loaded = record; };
    open(c);
    waitLoaded();
    ASSERT_TRUE(page->record());
    EXPECT_EQ(json::text(*page->record(), "name"), QStringLiteral("Chair"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(page->tileText("name"), QStringLiteral("Chair"));
    EXPECT_EQ(page->tileText("in_stock"), QStringLiteral("Yes"));
    EXPECT_EQ(page->tileText("notes"), QStringLiteral("—"));
    EXPECT_EQ(page->findChild<QLabel *>("erpDetailValue_name")->text(), QStringLiteral("Chair"));
}

// A record's text and the server's refusal show as they were typed.
TEST_F(ErpDetailTest, RecordTextAndRefusalsShowAsTyped)
{
    gw.on("GET", kErpDetailPath,
          FakeReply::json(200, {{"data", {{"id", "p1"}, {"name", kHostileText}, {"notes", kHostileText}}}}));
    open(config({{.key = "name", .label = {"Name", "Nom", "Jina"}},
                 {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline}}));
    waitLoaded();
    ASSERT_TRUE(waitUntil([&] { return page->tileText("name") == kHostileText; }));
    EXPECT_EQ(labelsRenderingMarkup(window.get()), QStringList());

    gw.on("GET", kErpDetailPath, FakeReply::json(500, {{"message", kHostileText}}));
    open(config({{.key = "name", .label = {"Name", "Nom", "Jina"}}}));
    waitLoaded();
    EXPECT_EQ(labelsRenderingMarkup(window.get()), QStringList());
}

TEST_F(ErpDetailTest, MissingRecordAndTransportFailureOfferRetry)
{
    gw.on("GET", kErpDetailPath, FakeReply::json(404, {{"message", "nope"}}));
    gw.on("GET", kErpDetailPath, FakeReply::dropped());
    open(config({{.key = "name", .label = {"Name", "Nom", "Jina"}}}));
    waitLoaded();
    EXPECT_EQ(page->errorText().value_or(QString()), QStringLiteral("Record not found."));
    EXPECT_TRUE(page->findChild<QWidget *>("erpDetailError")->isVisible());

    QTest::mouseClick(page->findChild<QPushButton *>("erpDetailRetry"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && gw.count("GET", kErpDetailPath) >= 2; }));
    ASSERT_TRUE(page->errorText());
    EXPECT_NE(*page->errorText(), QStringLiteral("Record not found."));

    gw.reset();
    gw.on("GET", kErpDetailPath, FakeReply::json(200, {{"data", {{"id", "p1"}, {"name", "Chair"}}}}));
    QTest::mouseClick(page->findChild<QPushButton *>("erpDetailRetry"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->record().has_value(); }));
    EXPECT_FALSE(page->errorText());
    EXPECT_TRUE(page->findChild<QWidget *>("erpDetailValues")->isVisible());
}

// The display text of each kind, as a table of (field, record, resolved labels, shown text).
TEST(ErpDetailValues, DisplayTextFollowsTheFieldKind)
{
    AppDateFormat::setMachineZoneForTests("Africa/Nairobi");
    AppDateFormat::instance().resetForTests();
    const auto rec = [](const char *text) { return Json::parse(text); };
    struct Case {
        const char *name;
        ErpField field;
        Json record;
        QHash<QString, QString> labels;
        const char *expected;
    };
    const QList<ErpOption> sizes = {{.label = {"Small", "Petit", "Ndogo"}, .value = "s"},
                                    {.label = {"Large", "Grand", "Kubwa"}, .value = "l"}};
    const QList<Case> cases = {
        {"text", {.key = "name"}, rec(R"({"name": "Chair"})"), {}, "Chair"},
        {"text empty", {.key = "name"}, rec(R"({"name": ""})"), {}, "—"},
        {"comma list", {.key = "tags", .commaList = true}, rec(R"({"tags": [" a ", "", "b"]})"), {}, "a · b"},
        {"comma list empty", {.key = "tags", .commaList = true}, rec(R"({"tags": ["", " "]})"), {}, "—"},
        {"comma list text", {.key = "tags", .commaList = true}, rec(R"({"tags": " x "})"), {}, "x"},
        {"dropdown name beside the id", {.key = "unit_id", .type = ErpFieldType::apiDropdown},
         rec(R"({"unit_id": "7", "unit_name": "Kilogram"})"), {{"unit_id", "Found later"}}, "Kilogram"},
        {"dropdown resolved label", {.key = "unit_id", .type = ErpFieldType::apiDropdown}, rec(R"({"unit_id": "7"})"),
         {{"unit_id", "Litre"}}, "Litre"},
        {"dropdown raw", {.key = "unit", .type = ErpFieldType::apiDropdown}, rec(R"({"unit": 7})"), {}, "7"},
        {"dropdown absent", {.key = "unit", .type = ErpFieldType::apiDropdown}, rec(R"({})"), {}, "—"},
        {"party by name object", {.key = "org", .type = ErpFieldType::partyOrgPicker, .partyNameKey = "org_obj"},
         rec(R"({"org": "o1", "org_obj": {"full_name": "", "trading_name": "Acme"}})"), {}, "Acme"},
        {"party raw", {.key = "org", .type = ErpFieldType::partyOrgPicker}, rec(R"({"org": "o1"})"), {}, "o1"},
        {"static option", {.key = "size", .type = ErpFieldType::staticDropdown, .options = sizes},
         rec(R"({"size": "l"})"), {}, "Large"},
        {"static unknown", {.key = "size", .type = ErpFieldType::staticDropdown, .options = sizes},
         rec(R"({"size": "xl"})"), {}, "xl"},
        {"multi select", {.key = "sizes", .type = ErpFieldType::multiSelect, .options = sizes},
         rec(R"({"sizes": ["s", "", "m"]})"), {}, "Small · m"},
        {"multi select not a list", {.key = "sizes", .type = ErpFieldType::multiSelect}, rec(R"({"sizes": "s"})"), {}, "—"},
        {"checkbox YES", {.key = "ok", .type = ErpFieldType::checkbox}, rec(R"({"ok": "YES"})"), {}, "Yes"},
        {"checkbox 0", {.key = "ok", .type = ErpFieldType::checkbox}, rec(R"({"ok": 0})"), {}, "No"},
        {"checkbox null", {.key = "ok", .type = ErpFieldType::checkbox}, rec(R"({"ok": null})"), {}, "—"},
        {"toggle active", {.key = "st", .type = ErpFieldType::toggle}, rec(R"({"st": "active"})"), {}, "Active"},
        {"toggle true", {.key = "st", .type = ErpFieldType::toggle}, rec(R"({"st": "true"})"), {}, "Inactive"},
        {"toggle saved as a boolean, on", {.key = "on", .type = ErpFieldType::toggle, .toggleAsBool = true},
         rec(R"({"on": true})"), {}, "Active"},
        {"toggle saved as a boolean, off", {.key = "on", .type = ErpFieldType::toggle, .toggleAsBool = true},
         rec(R"({"on": false})"), {}, "Inactive"},
        {"toggle saved as a boolean, as text", {.key = "on", .type = ErpFieldType::toggle, .toggleAsBool = true},
         rec(R"({"on": "true"})"), {}, "Active"},
        {"datetime", {.key = "at", .type = ErpFieldType::datetime}, rec(R"({"at": "2024-01-31T21:30:00Z"})"), {},
         "2024-02-01 00:30"},
        {"datetime unreadable", {.key = "at", .type = ErpFieldType::datetime}, rec(R"({"at": "soon"})"), {}, "soon"},
        {"number plain", {.key = "qty", .type = ErpFieldType::number}, rec(R"({"qty": 1500})"), {}, "1500"},
        {"money key text field", {.key = "total_amount"}, rec(R"({"total_amount": 1500})"), {}, "1,500"},
        {"money key absent", {.key = "total_amount"}, rec(R"({})"), {}, "—"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErpDetailValues::displayText(c.field, c.record, c.labels), QString::fromUtf8(c.expected));
    }
    AppDateFormat::setMachineZoneForTests({});
    AppDateFormat::instance().resetForTests();
}

TEST(ErpDetailValues, TemplatesVisibilityAndTransforms)
{
    const Json item = Json::parse(R"({"full_name": "Amina Odhiambo", "price": "1234.5", "n": 3})");
    EXPECT_EQ(ErpDetailValues::fillTemplate("{full_name} ({patient_number})", item), QStringLiteral("Amina Odhiambo ()"));
    EXPECT_EQ(ErpDetailValues::fillTemplate("  {missing}   {other}  ", item), QString());
    EXPECT_EQ(ErpDetailValues::fillTemplate("{price|money} x{n}", item), QStringLiteral("1,234.50 x3"));

    ErpField field{.key = "code"};
    field.visibleWhen = ErpFieldRule{.key = "kind", .value = "a | b"};
    EXPECT_TRUE(ErpDetailValues::isVisible(field, Json::parse(R"({"kind": "b"})")));
    EXPECT_TRUE(ErpDetailValues::isVisible(field, Json::parse(R"({"kind": "a"})")));
    EXPECT_FALSE(ErpDetailValues::isVisible(field, Json::parse(R"({"kind": "c"})")));
    EXPECT_FALSE(ErpDetailValues::isVisible(field, Json::parse(R"({})")));
    field.visibleWhen.reset();
    field.visibleIf = [](const QVariantMap &values) { return values.value("kind") == QLatin1String("a"); };
    EXPECT_TRUE(ErpDetailValues::isVisible(field, Json::parse(R"({"kind": "a"})")));
    EXPECT_FALSE(ErpDetailValues::isVisible(field, Json::parse(R"({"kind": "b"})")));
}

TEST_F(ErpDetailTest, TwoColumnsFrom760AndWideFieldsLast)
{
    gw.on("GET", kErpDetailPath, FakeReply::json(200, {{"data", {{"id", "p1"}}}}));
    QList<ErpField> fields;
    for (const char *key : {"a", "b", "notes", "c", "d", "e"})
        fields.append({.key = key, .label = {key, key, key}});
    fields[2].type = ErpFieldType::multiline;
    open(config(fields), 759);
    waitLoaded();
    EXPECT_EQ(page->layoutRows(), (QList<QStringList>{{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"notes"}}));
    window->resize(760, 1200);
    const QList<QStringList> twoColumns{{"a", "b"}, {"c", "d"}, {"e"}, {"notes"}};
    // The page takes the window's new width when the window lays it out.
    ASSERT_TRUE(waitUntil([&] { return page->layoutRows() == twoColumns; }));
    EXPECT_EQ(page->layoutRows(), twoColumns);
}

TEST_F(ErpDetailTest, LabelsAreLookedUpOneFieldAtATimeAndDropIn)
{
    gw.on("GET", kErpDetailPath,
          FakeReply::json(200, {{"data", {{"id", "p1"}, {"unit_id", "u1"}, {"cat", "C-9"}, {"preset", "x"},
                                          {"owner", "per1"}, {"org", "org1"}, {"broken", "b1"}}}}));
    gw.on("GET", "/api/v1/scm/units/u1", FakeReply::json(200, {{"data", {{"id", "u1"}, {"meta", {{"name", "Kilogram"}}}}}}));
    gw.on("GET", "/api/v1/scm/categories",
          FakeReply::json(200, {{"data", {{{"code", "C-1"}, {"title", "One"}}, {{"code", "C-9"}, {"title", "Nine"}}}}}));
    gw.on("GET", "/api/v1/party/persons/per1",
          FakeReply::json(200, {{"data", {{"person", {{"full_name", " Amina "}}}}}}));
    gw.on("GET", "/api/v1/party/organizations/org1",
          FakeReply::json(200, {{"data", {{"organization", {{"legal_name", "Acme Ltd"}}}}}}));
    gw.on("GET", "/api/v1/scm/broken/b1", FakeReply::dropped());
    const QList<ErpField> fields = {
        {.key = "unit_id", .label = {"Unit", "Unité", "Kipimo"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "scm", .optionsResource = "units", .optionLabelKey = "meta.name"},
        {.key = "broken", .label = {"Broken", "Cassé", "Imevunjika"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "scm", .optionsResource = "broken", .optionLabelKey = "name"},
        {.key = "cat", .label = {"Category", "Catégorie", "Aina"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "scm", .optionsResource = "categories", .optionLabelKey = "title", .optionValueKey = "code"},
        {.key = "preset", .label = {"Preset", "Préréglé", "Awali"}, .type = ErpFieldType::apiDropdown,
         .optionsModule = "scm", .optionsResource = "never", .presetOptions = {{.label = {"Ex", "Ex", "Ex"}, .value = "x"}}},
        {.key = "owner", .label = {"Owner", "Propriétaire", "Mmiliki"}, .type = ErpFieldType::partyPersonPicker},
        {.key = "org", .label = {"Org", "Org", "Shirika"}, .type = ErpFieldType::partyOrgPicker},
    };
    open(config(fields));
    // The last field's label ends the lookups.
    ASSERT_TRUE(waitUntil([&] { return page->resolvedLabels().contains("org"); }));
    EXPECT_EQ(page->tileText("unit_id"), QStringLiteral("Kilogram"));
    EXPECT_EQ(page->tileText("broken"), QStringLiteral("b1")) << "a failed lookup skips that field only";
    EXPECT_EQ(page->tileText("cat"), QStringLiteral("Nine"));
    EXPECT_EQ(page->tileText("preset"), QStringLiteral("Ex"));
    EXPECT_EQ(page->tileText("owner"), QStringLiteral("Amina"));
    EXPECT_EQ(page->tileText("org"), QStringLiteral("Acme Ltd"));
    EXPECT_EQ(gw.count("GET", "/api/v1/scm/categories"), 1);
    EXPECT_EQ(gw.count("GET", "/api/v1/scm/never"), 0) << "a preset names the value: no request";
}

TEST_F(ErpDetailTest, AnotherRecordDropsTheFirstRecordsLabels)
{
    gw.on("GET", kErpDetailPath, FakeReply::json(200, {{"data", {{"id", "p1"}, {"unit_id", "u1"}}}}));
    gw.on("GET", "/api/v1/scm/products/p2", FakeReply::json(200, {{"data", {{"id", "p2"}, {"unit_id", "u2"}}}}).after(100));
    gw.on("GET", "/api/v1/scm/units/u1", FakeReply::json(200, {{"data", {{"name", "First"}}}}).after(300));
    gw.on("GET", "/api/v1/scm/units/u2", FakeReply::json(200, {{"data", {{"name", "Second"}}}}));
    const QList<ErpField> fields = {{.key = "unit_id", .label = {"Unit", "Unité", "Kipimo"}, .type = ErpFieldType::apiDropdown,
                                     .optionsModule = "scm", .optionsResource = "units", .optionLabelKey = "name"}};
    open(config(fields));
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/scm/units/u1") == 1; }));
    ErpDetailConfig second = config(fields);
    second.recordId = "p2";
    page->setConfig(second);
    ASSERT_TRUE(waitUntil([&] { return page->resolvedLabels().value("unit_id") == QStringLiteral("Second"); }));
    pumpEvents(400); // the first record's label arrives last
    EXPECT_EQ(page->resolvedLabels().value("unit_id"), QStringLiteral("Second"));
    EXPECT_EQ(page->tileText("unit_id"), QStringLiteral("Second"));
}

TEST_F(ErpDetailTest, ModuleViewsImagesAndHoursStayAcrossLabelDrops)
{
    gw.on("GET", kErpDetailPath,
          FakeReply::json(200, {{"data", {{"id", "p1"}, {"photo", " "}, {"hours", {{"mon", {{"open", "08:00"}, {"close", "17:00"}}}}},
                                          {"unit_id", "u1"}}}}));
    gw.on("GET", "/api/v1/scm/units/u1", FakeReply::json(200, {{"data", {{"name", "Kilogram"}}}}));
    int headerBuilds = 0;
    ErpDetailConfig c = config({{.key = "photo", .label = {"Photo", "Photo", "Picha"}, .showAsImage = true},
                                {.key = "hours", .label = {"Hours", "Heures", "Saa"}, .type = ErpFieldType::openingHours},
                                {.key = "unit_id", .label = {"Unit", "Unité", "Kipimo"}, .type = ErpFieldType::apiDropdown,
                                 .optionsModule = "scm", .optionsResource = "units", .optionLabelKey = "name"}});
    c.headerBuilder = [&headerBuilds](const Json &record, QWidget *parent) {
        ++headerBuilds;
        auto *label = new QLabel(json::text(record, "id"), parent);
        label->setObjectName(QStringLiteral("moduleHeader"));
        return label;
    };
    c.extraSections = {[](QWidget *parent) {
        auto *label = new QLabel(QStringLiteral("Documents"), parent);
        label->setObjectName(QStringLiteral("docsSection"));
        return label;
    }};
    open(c);
    ASSERT_TRUE(waitUntil([&] { return page->resolvedLabels().contains("unit_id"); }));
    // The module header joins the page's column and shows a turn of the event loop later.
    ASSERT_TRUE(waitUntil([&] {
        auto *header = page->findChild<QWidget *>("moduleHeader");
        auto *docs = page->findChild<QWidget *>("docsSection");
        return header && header->isVisible() && docs && docs->isVisible();
    }));
    pumpEvents(20);
    EXPECT_EQ(headerBuilds, 1) << "made once for the record, not on every label";
    EXPECT_TRUE(page->findChild<QWidget *>("moduleHeader")->isVisible());
    EXPECT_TRUE(page->findChild<QWidget *>("docsSection")->isVisible());
    auto *image = page->findChild<ErpImagePreview *>("erpDetailValue_photo");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->state(), ErpImagePreview::State::empty) << "a blank address shows the dash";
    EXPECT_NE(page->findChild<OpeningHoursSummary *>("erpDetailValue_hours"), nullptr);
    EXPECT_EQ(page->findChild<QLabel *>("erpDetailValue_unit_id")->text(), QStringLiteral("Kilogram"));
}

TEST_F(ErpDetailTest, HeaderActionsNavigate)
{
    gw.on("GET", kErpDetailPath, FakeReply::json(200, {{"data", {{"id", "p1"}}}}));
    ErpDetailConfig c = config({});
    c.extraActions = [](QWidget *parent) {
        auto *extra = new QPushButton(QStringLiteral("Print"), parent);
        extra->setObjectName(QStringLiteral("printAction"));
        return QList<QWidget *>{extra};
    };
    c.showEdit = false;
    open(c);
    waitLoaded();
    EXPECT_NE(page->findChild<QPushButton *>("printAction"), nullptr);
    EXPECT_EQ(page->findChild<QPushButton *>("erpDetailEdit"), nullptr);
    EXPECT_EQ(page->findChild<QPushButton *>("erpDetailBack")->text(), QStringLiteral("Back"));
}

// A module may rewrite the loaded record before it is shown, and a section whose content it
// hides leaves no empty frame; a header rebuilt by a new configuration names its buttons at once.
TEST_F(ErpDetailTest, RecordTransformAndHiddenSections)
{
    gw.on("GET", kErpDetailPath, FakeReply::json(200, {{"data", {{"id", "p1"}, {"name", "Chair"}}}}));
    ErpDetailConfig c = config({{.key = "name", .label = {"Name", "Nom", "Jina"}}});
    std::optional<Json> handed;
    c.recordTransform = [](Json record) {
        record["name"] = "Chair (cleaned)";
        return record;
    };
    c.onLoaded = [&handed](const Json &record) { handed = record; };
    QPointer<QWidget> content;
    c.extraSections = {[&content](QWidget *parent) -> QWidget * {
        content = new QLabel(QStringLiteral("invoice card"), parent);
        return content;
    }};
    open(c);
    waitLoaded();
    EXPECT_EQ(page->tileText("name"), QStringLiteral("Chair (cleaned)"));
    ASSERT_TRUE(handed);
    EXPECT_EQ(json::text(*handed, "name"), QStringLiteral("Chair (cleaned)"));
    ASSERT_TRUE(content);
    QWidget *card = content->parentWidget();
    EXPECT_TRUE(card->isVisible());
    content->hide();
    EXPECT_FALSE(card->isVisible());
    content->show();
    EXPECT_TRUE(card->isVisible());
    content->hide();
    page->reload();
    waitLoaded();
    EXPECT_FALSE(card->isVisible());

    c.title = {"Other", "Autre", "Nyingine"};
    page->setConfig(c);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->findChild<QPushButton *>("erpDetailBack")->text(), QStringLiteral("Back"));
    EXPECT_EQ(page->findChild<QPushButton *>("erpDetailEdit")->text(), QStringLiteral("Edit"));
}

} // namespace
} // namespace vando::test
