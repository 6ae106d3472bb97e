#include "erp_form_fixture.h"

#include "vando_business/shared/erp/erp_form_dialogs.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStandardItemModel>

namespace vando::test {
namespace {

ErpFormConfig plainForm()
{
    return {
        .module = "hrm",
        .resource = "departments",
        .title = {"Department", "Département", "Idara"},
        .fields = {
            {.key = "name", .label = {"Name", "Nom", "Jina"}, .required = true},
            {.key = "email", .label = {"Email"}, .type = ErpFieldType::email},
            {.key = "head_count", .label = {"Head count"}, .type = ErpFieldType::number},
            {.key = "budget", .label = {"Budget"}, .type = ErpFieldType::number, .useThousands = true},
            {.key = "kind", .label = {"Kind"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"Core"}, .value = "core"}, {.label = {"Support"}, .value = "support"}}},
            {.key = "status", .label = {"Status"}, .type = ErpFieldType::toggle},
            {.key = "is_remote", .label = {"Remote"}, .type = ErpFieldType::checkbox},
            {.key = "tags", .label = {"Tags"}, .commaList = true},
            {.key = "opened_on", .label = {"Opened on"}, .type = ErpFieldType::date},
            {.key = "notes", .label = {"Notes"}, .type = ErpFieldType::multiline},
        },
        .returnTo = "/hrm/departments",
    };
}

TEST_F(ErpFormTest, CreatesARecordFromWhatWasTyped)
{
    gw.on("POST", "/api/v1/hrm/departments", FakeReply::json(201, {{"data", {{"id", 42}}}}));
    QString savedId = "none";
    ErpFormConfig config = plainForm();
    config.onSaved = [&](const QString &id) { savedId = id; };
    open(config);
    type("name", "  Finance ");
    type("head_count", "12");
    type("budget", "1250.5");
    type("tags", " a, b,,a ,c");
    widget<QComboBox>("kind")->activated(1);
    widget<QCheckBox>("is_remote")->click();
    EXPECT_EQ(page->text("budget"), "1,250.5");
    const Json body = submit();
    EXPECT_EQ(body, Json::parse(R"({"name": "Finance", "email": "", "head_count": 12, "budget": 1250.5,
        "kind": "support", "status": "inactive", "is_remote": true, "tags": ["a", "b", "c"],
        "opened_on": null, "notes": ""})"));
    EXPECT_EQ(savedId, "42");
    EXPECT_EQ(snackText(), "Record created successfully");
}

TEST_F(ErpFormTest, InvalidFieldsStopTheSaveWithTheirMessages)
{
    open(plainForm());
    type("email", "jane@example");
    submit();
    EXPECT_EQ(gw.requests("POST", "/api/v1/hrm/departments").size(), 0);
    EXPECT_EQ(page->validationError("name"), "Name is required");
    EXPECT_EQ(page->validationError("email"), "Enter a valid email address");
    EXPECT_FALSE(page->isSaving());
}

} // namespace
} // namespace vando::test

namespace vando::test {
namespace {

TEST_F(ErpFormTest, EditLoadsTheRecordIntoEveryKindAndSavesItBack)
{
    AppDateFormat::instance().apply({.timezone = QStringLiteral("Africa/Nairobi")});
    gw.on("GET", "/api/v1/hrm/assets/a1", FakeReply::rawJson(200, R"({"data": {
        "id": "a1", "name": "Van", "opened_on": "2024-03-05T10:00:00Z", "serviced_at": "2024-03-05T14:30:00Z",
        "price": 1234567.5, "status": "true", "is_insured": "yes", "colours": "[\"red\", \"blue\"]",
        "photos": "a.jpg, ,b.jpg", "owner_id": "p9", "hours": "{\"mon\": {\"open\": \"08:00\", \"close\": \"17:00\"}}",
        "kind": "", "aliases": ["x", " ", "y"], "metadata": "not json", "opens_at": "07:05", "currency": "KES",
        "org_id": 5, "tag_ids": [1, 2], "manual_url": "https://f/m.pdf", "media_url": "https://c/a.png",
        "notes": "a\nb", "phone": "+254700000001", "store_id": 3}})"));
    gw.on("PUT", "/api/v1/hrm/assets/a1", FakeReply::json(200, {{"data", {{"id", "a1"}}}}));
    open({
        .module = "hrm",
        .resource = "assets",
        .title = {"Asset"},
        .fields = {
            {.key = "name", .label = {"Name"}},
            {.key = "opened_on", .label = {"Opened"}, .type = ErpFieldType::date},
            {.key = "serviced_at", .label = {"Serviced"}, .type = ErpFieldType::datetime},
            {.key = "price", .label = {"Price"}, .type = ErpFieldType::number},
            {.key = "status", .label = {"Status"}, .type = ErpFieldType::toggle},
            {.key = "is_insured", .label = {"Insured"}, .type = ErpFieldType::checkbox},
            {.key = "colours", .label = {"Colours"}, .type = ErpFieldType::multiSelect,
             .options = {{.label = {"Red"}, .value = "red"}, {.label = {"Blue"}, .value = "blue"}}},
            {.key = "photos", .label = {"Photos"}, .type = ErpFieldType::imageGallery},
            {.key = "owner_id", .label = {"Owner"}, .type = ErpFieldType::partyPersonPicker},
            {.key = "hours", .label = {"Hours"}, .type = ErpFieldType::openingHours},
            {.key = "kind", .label = {"Kind"}, .type = ErpFieldType::staticDropdown, .defaultValue = "vehicle"},
            {.key = "grade", .label = {"Grade"}, .type = ErpFieldType::staticDropdown, .defaultValue = "b"},
            {.key = "aliases", .label = {"Aliases"}, .commaList = true},
            {.key = "opens_at", .label = {"Opens"}, .type = ErpFieldType::time},
            {.key = "currency", .label = {"Currency"}, .type = ErpFieldType::currency},
            {.key = "org_id", .label = {"Organisation"}, .type = ErpFieldType::partyOrgPicker},
            {.key = "tag_ids", .label = {"Tags"}, .type = ErpFieldType::apiMultiSelect, .optionsModule = "hrm",
             .optionsResource = "tags"},
            {.key = "manual_url", .label = {"Manual"}, .type = ErpFieldType::fileUpload},
            {.key = "media_url", .label = {"Media"}, .type = ErpFieldType::assetPicker},
            {.key = "notes", .label = {"Notes"}, .type = ErpFieldType::richText},
            {.key = "phone", .label = {"Phone"}, .type = ErpFieldType::phone},
            {.key = "store_id", .label = {"Store"}, .type = ErpFieldType::apiDropdown, .optionsModule = "hrm",
             .optionsResource = "stores"},
        },
        .recordId = "a1",
        .returnTo = "/hrm/assets",
    });
    waitIdle();
    ASSERT_FALSE(page->loadError()) << page->loadError()->toStdString();
    EXPECT_EQ(gw.requests("GET", "/api/v1/hrm/assets/a1").size(), 1);
    EXPECT_EQ(page->text("opened_on"), "2024-03-05");
    EXPECT_EQ(page->text("serviced_at"), "2024-03-05 17:30") << "shown in the tenant's zone";
    EXPECT_EQ(page->text("price"), "1,234,567.50") << "a money key is grouped";
    EXPECT_TRUE(page->toggleValue("status"));
    EXPECT_FALSE(page->checkboxValue("is_insured"));
    EXPECT_EQ(page->multiSelectValues("colours"), (QStringList{"red", "blue"}));
    EXPECT_EQ(page->galleryUrls("photos"), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(page->partyId("owner_id"), "p9");
    EXPECT_EQ(page->selection("kind"), std::nullopt) << "a present empty value clears the default";
    EXPECT_EQ(page->selection("grade"), "b") << "an absent value keeps the default";
    EXPECT_EQ(page->text("aliases"), "x, y");
    EXPECT_EQ(widget<QPushButton>("erpFormSubmit")->text(), "Update");

    const Json body = submit();
    EXPECT_EQ(gw.requests("PUT", "/api/v1/hrm/assets/a1").size(), 1);
    EXPECT_EQ(body["serviced_at"], "2024-03-05T14:30:00Z") << "the same instant goes back";
    EXPECT_EQ(body["price"], 1234567.5);
    EXPECT_EQ(body["status"], "active");
    EXPECT_EQ(body["hours"], Json::parse(R"({"mon": {"open": "08:00", "close": "17:00"}})"));
    EXPECT_EQ(body["aliases"], Json::parse(R"(["x", "y"])"));
    EXPECT_EQ(body["kind"], nullptr);
    const Json rest = Json::parse(R"({"opens_at": "07:05", "currency": "KES", "org_id": "5", "tag_ids": ["1", "2"],
        "manual_url": "https://f/m.pdf", "media_url": "https://c/a.png", "notes": "a\nb", "phone": "+254700000001",
        "store_id": "3"})");
    for (auto it = rest.begin(); it != rest.end(); ++it)
        EXPECT_EQ(body[it.key()], it.value()) << it.key();
}

TEST_F(ErpFormTest, LoadFailuresShowTheErrorCardAndRetry)
{
    gw.on("GET", "/api/v1/hrm/assets/gone", FakeReply::json(404, {{"message", "Record not found"}}));
    open({.module = "hrm", .resource = "assets", .title = {"Asset"}, .fields = {{.key = "name", .label = {"Name"}}},
          .recordId = "gone", .returnTo = "/hrm/assets"});
    waitIdle();
    EXPECT_EQ(page->loadError(),
              "This record could not be loaded. It may no longer exist, or you may not have access.");
    EXPECT_TRUE(widget("erpFormErrorCard")->isVisible());
    EXPECT_FALSE(widget("erpFormCard")->isVisible());

    gw.reset();
    gw.on("GET", "/api/v1/hrm/assets/gone", FakeReply::dropped());
    widget<QPushButton>("erpFormRetry")->click();
    waitIdle();
    ASSERT_TRUE(page->loadError());
    EXPECT_TRUE(page->loadError()->startsWith("Unable to load this record: ")) << page->loadError()->toStdString();

    gw.reset();
    gw.on("GET", "/api/v1/hrm/assets/gone", FakeReply::json(200, {{"data", {{"id", "gone"}, {"name", "Back"}}}}));
    widget<QPushButton>("erpFormRetry")->click();
    waitIdle();
    EXPECT_FALSE(page->loadError());
    EXPECT_EQ(page->text("name"), "Back");
}

TEST_F(ErpFormTest, PartialUpdatesUsePatch)
{
    gw.on("GET", "/api/v1/lms/terms/7", FakeReply::json(200, {{"data", {{"id", 7}, {"name", "T1"}}}}));
    gw.on("PATCH", "/api/v1/lms/terms/7", FakeReply::json(200, {{"data", {{"id", 7}}}}));
    open({.module = "lms", .resource = "terms", .title = {"Term"}, .fields = {{.key = "name", .label = {"Name"}}},
          .recordId = "7", .returnTo = "/lms/terms", .usePatch = true});
    waitIdle();
    submit();
    EXPECT_EQ(gw.count("PATCH", "/api/v1/lms/terms/7"), 1);
    EXPECT_EQ(gw.count("PUT", "/api/v1/lms/terms/7"), 0);
}

ErpFormConfig rulesForm()
{
    return {
        .module = "lms",
        .resource = "assignments",
        .title = {"Assignment"},
        .fields = {
            {.key = "mode", .label = {"Mode"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"A"}, .value = "a"}, {.label = {"B"}, .value = "b"}, {.label = {"C"}, .value = "c"}}},
            {.key = "for_ab", .label = {"For A or B"}, .visibleWhen = ErpFieldRule{"mode", "a|b"}},
            {.key = "for_space_a", .label = {"Space A"}, .visibleWhen = ErpFieldRule{"mode", " a"}},
            {.key = "broken", .label = {"Broken"}, .visibleWhen = ErpFieldRule{"mode", std::nullopt}},
            {.key = "hidden_count", .label = {"Count"}, .type = ErpFieldType::number,
             .visibleWhen = ErpFieldRule{"mode", "c"}},
            {.key = "hidden_flag", .label = {"Flag"}, .type = ErpFieldType::checkbox,
             .visibleWhen = ErpFieldRule{"mode", "c"}},
            {.key = "by_predicate", .label = {"Predicate"},
             .visibleIf = [](const QVariantMap &values) { return values.value("mode").toString() == "c"; }},
            {.key = "lender_id", .label = {"Lender"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"L1"}, .value = "l1"}}, .lockedWhen = ErpFieldRule{"lender_id", "*"}},
            {.key = "due_on", .label = {"Due"}, .type = ErpFieldType::date, .lockedWhen = ErpFieldRule{"mode", "b"}},
            {.key = "note", .label = {"Note"}, .lockedWhen = ErpFieldRule{"mode", "b"}},
        },
        .returnTo = "/lms/assignments",
        .initialValues = {{"hidden_count", "1,250"}},
    };
}

TEST_F(ErpFormTest, VisibilityFollowsSelectionsAndPredicates)
{
    open(rulesForm());
    const auto shown = [&](const char *key) { return page->isFieldVisible(*page->field(key)); };
    const auto choose = [&](const char *value) { page->chooseSelection("mode", QString::fromLatin1(value)); };
    struct Case {
        const char *mode;
        bool forAb, forSpaceA, broken, predicate;
    };
    const Case cases[] = {{"a", true, false, false, false}, {"b", true, false, false, false},
                          {"c", false, false, false, true}, {"", false, false, false, false}};
    for (const Case &c : cases) {
        choose(c.mode);
        EXPECT_EQ(shown("for_ab"), c.forAb) << c.mode;
        EXPECT_EQ(shown("for_space_a"), c.forSpaceA) << c.mode;
        EXPECT_EQ(shown("broken"), c.broken) << c.mode;
        EXPECT_EQ(shown("by_predicate"), c.predicate) << c.mode;
        EXPECT_EQ(widget("field_for_ab")->isVisible(), c.forAb) << c.mode;
    }
    choose("a");
    gw.on("POST", "/api/v1/lms/assignments", FakeReply::json(201, {{"data", {{"id", 1}}}}));
    const Json body = submit();
    EXPECT_EQ(body["hidden_count"], 1250) << "a hidden number keeps its value";
    EXPECT_EQ(body["hidden_flag"], nullptr) << "a hidden checkbox is sent as none";
    EXPECT_EQ(body["by_predicate"], nullptr);
}

TEST_F(ErpFormTest, LocksApplyToEveryControlAndLift)
{
    open(rulesForm());
    page->chooseSelection("lender_id", QString("l1"));
    EXPECT_TRUE(page->isLocked(*page->field("lender_id")));
    EXPECT_FALSE(widget<QComboBox>("lender_id")->isEnabled());
    page->chooseSelection("lender_id", std::nullopt);
    EXPECT_FALSE(page->isLocked(*page->field("lender_id")));

    page->chooseSelection("mode", QString("b"));
    EXPECT_TRUE(widget<QLineEdit>("note")->isReadOnly());
    page->openPicker("due_on");
    pumpEvents(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a locked date field opens no picker";
    EXPECT_EQ(window->findChild<QDialog *>("datePickerDialog"), nullptr);

    page->chooseSelection("mode", QString("a"));
    EXPECT_FALSE(widget<QLineEdit>("note")->isReadOnly());
    page->openPicker("due_on");
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window->findChild<QDialog *>("datePickerDialog")) != nullptr; }));
    dialog->reject();
}

TEST_F(ErpFormTest, ReadOnlyFormsLockEverythingAndOfferEdit)
{
    gw.on("GET", "/api/v1/lms/assignments/5", FakeReply::json(200, {{"data", {{"id", 5}, {"note", "x"}}}}));
    ErpFormConfig config = rulesForm();
    config.recordId = "5";
    config.readOnly = true;
    open(config);
    waitIdle();
    const ErpFormConfig &shown = page->config();
    for (const ErpField &f : shown.fields)
        EXPECT_TRUE(page->isLocked(f)) << f.key.toStdString();
    EXPECT_EQ(widget<QPushButton>("erpFormSubmit")->text(), "Edit");
    EXPECT_EQ(widget<QPushButton>("erpFormCancel")->text(), "Back to list");
    EXPECT_FALSE(widget<QComboBox>("mode")->isEnabled());
    runTask(page->submitAndWait());
    EXPECT_EQ(gw.count("PUT", "/api/v1/lms/assignments/5"), 0);
}

} // namespace
} // namespace vando::test

namespace vando::test {
namespace {

ErpFormConfig contactForm()
{
    return {
        .module = "crm",
        .resource = "contacts",
        .title = {"Contact"},
        .fields = {
            {.key = "name", .label = {"Name"}},
            {.key = "email", .label = {"Email"}, .type = ErpFieldType::email},
            {.key = "quantity", .label = {"Quantity"}, .type = ErpFieldType::number},
            {.key = "status", .label = {"Status"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"Open"}, .value = "open"}, {.label = {"Draft"}, .value = "draft"}}},
        },
        .returnTo = "/crm/contacts",
    };
}

TEST_F(ErpFormTest, ARefusalMapsFieldErrorsAndKeepsWhatWasTyped)
{
    gw.on("POST", "/api/v1/crm/contacts",
          FakeReply::json(422, {{"errors", {{"email", {"taken", "invalid"}}, {"name", "too short"}}}}));
    open(contactForm());
    type("name", "Jo");
    type("email", "jo@example.com");
    type("quantity", "12abc");
    page->chooseSelection("status", QString("open"));
    submit();
    EXPECT_FALSE(page->isSaving());
    EXPECT_EQ(page->serverFieldError("email"), "taken, invalid");
    EXPECT_EQ(page->submitError(), "taken, invalid") << "the first field error when the server gave no message";
    EXPECT_TRUE(widget("erpFormBanner")->isVisible());
    EXPECT_EQ(widget<QLabel>("email_error")->text(), "taken, invalid");
    EXPECT_EQ(snackText(), "taken, invalid");
    EXPECT_EQ(host->current()->tone(), SnackTone::warning);
    // Nothing the user typed is lost.
    EXPECT_EQ(page->text("name"), "Jo");
    EXPECT_EQ(page->text("email"), "jo@example.com");
    EXPECT_EQ(page->text("quantity"), "12abc");
    EXPECT_EQ(page->selection("status"), "open");
    EXPECT_TRUE(widget<QPushButton>("erpFormSubmit")->isEnabled());
    // Editing the input drops its server error.
    type("email", "jo2@example.com");
    EXPECT_FALSE(page->serverFieldError("email"));
    EXPECT_TRUE(page->serverFieldError("name"));
}

TEST_F(ErpFormTest, RefusalMessagesFollowTheirSource)
{
    struct Case {
        int status;
        Json body;
        const char *banner;
        SnackTone tone;
    };
    const Case cases[] = {
        {400, {{"error_key", "bsc.kpi.name.required"}, {"message", "name is missing"}}, "KPI name is required.",
         SnackTone::warning},
        {400, {{"error_key", "not.in.table"}, {"message", "server words"}}, "server words", SnackTone::warning},
        {403, {{"error", "Forbidden here"}}, "Forbidden here", SnackTone::warning},
        {500, Json::object(), "An error occurred", SnackTone::error},
        {409, {{"message", "Unknown error"}}, "An error occurred", SnackTone::warning},
    };
    for (const Case &c : cases) {
        gw.reset();
        gw.on("POST", "/api/v1/crm/contacts", FakeReply::json(c.status, c.body));
        open(contactForm());
        submit();
        EXPECT_EQ(page->submitError(), QString::fromUtf8(c.banner)) << c.status;
        EXPECT_EQ(snackText(), QString::fromUtf8(c.banner)) << c.status;
        EXPECT_EQ(host->current()->tone(), c.tone) << c.status;
        EXPECT_EQ(host->remainingMs() > 5000, true) << "shown for 6 s";
    }
}

TEST_F(ErpFormTest, ATransportFailureEndsTheSaveAndSaysSo)
{
    gw.on("POST", "/api/v1/crm/contacts", FakeReply::dropped());
    open(contactForm());
    type("name", "Kept");
    submit();
    EXPECT_FALSE(page->isSaving()) << "the form is usable again";
    EXPECT_TRUE(widget<QPushButton>("erpFormSubmit")->isEnabled());
    EXPECT_EQ(page->submitError(), ConnectionFailure::sentence());
    EXPECT_EQ(snackText(), ConnectionFailure::sentence());
    EXPECT_EQ(page->text("name"), "Kept");
}

TEST_F(ErpFormTest, ApprovalPendingShowsTheOrangeBarOnTheRootHost)
{
    gw.on("POST", "/api/v1/crm/contacts", FakeReply::json(202, {{"approval_id", 91}, {"message", "queued"}}));
    open(contactForm());
    submit();
    ASSERT_NE(host->current(), nullptr);
    EXPECT_EQ(host, VandoSnackHost::appHost());
    EXPECT_EQ(snackText(), "Submitted for approval — a checker must review before this takes effect");
    const QColor bar = host->current()->toneStyle().background;
    EXPECT_NEAR(bar.hsvHue(), QColor(0xF5, 0x7C, 0x00).hsvHue(), 3) << "orange";
    EXPECT_GE(VandoTheme::contrast(Qt::white, bar), 4.5) << "its white text reads";
    ASSERT_NE(host->current()->actionButton(), nullptr);
    EXPECT_EQ(host->current()->actionButton()->text(), "View");
    EXPECT_EQ(host->remainingMs(), -1)
        << "a bar with View stays until dismissed";
    EXPECT_TRUE(page->isSaving()) << "the page is left, not reopened for editing";

    gw.reset();
    gw.on("POST", "/api/v1/crm/contacts", FakeReply::json(202, {{"message", "queued"}}));
    ErpFormConfig config = contactForm();
    config.pendingApprovalMessage = Tr3{"Sent to a checker"};
    open(config);
    submit();
    EXPECT_EQ(snackText(), "Sent to a checker");
    EXPECT_EQ(host->current()->actionButton(), nullptr) << "no approval id, no View";
}

TEST_F(ErpFormTest, SavedRecordsShowWarningsAfterTheirSuccess)
{
    gw.on("POST", "/api/v1/crm/contacts",
          FakeReply::json(201, {{"data", {{"id", 42}}}, {"warning", "Duplicate name"}, {"warnings", {"", "Check email"}}}));
    open(contactForm());
    bool navigated = false;
    QObject::connect(page, &ErpFormPage::navigatedBack, [&] { navigated = true; });
    submit();
    EXPECT_TRUE(navigated) << "without onSaved the page goes back to its list";
    EXPECT_EQ(snackText(), "Record created successfully");
    EXPECT_EQ(host->queuedCount(), 2);
    host->dismiss();
    EXPECT_EQ(snackText(), "Duplicate name");
    EXPECT_GT(host->remainingMs(), 7000);
    host->dismiss();
    EXPECT_EQ(snackText(), "Check email");
}

TEST_F(ErpFormTest, PageHooksShapeThePayload)
{
    gw.on("POST", "/api/v1/crm/contacts", FakeReply::json(201, {{"data", {{"id", 1}}}}));
    ErpFormConfig config = contactForm();
    config.extraPayload = {{"status", "draft"}, {"source", "form"}};
    Json seen;
    config.payloadTransformer = [](Json payload) -> std::optional<Json> {
        payload["transformed"] = true;
        return payload;
    };
    int checks = 0;
    config.validator = [&](Json payload) -> QCoro::Task<std::optional<QString>> {
        seen = payload;
        ++checks;
        co_return checks == 1 ? std::optional<QString>("Amount must be set") : std::nullopt;
    };
    open(config);
    page->chooseSelection("status", QString("open"));
    submit();
    EXPECT_EQ(gw.count("POST", "/api/v1/crm/contacts"), 0);
    EXPECT_EQ(page->submitError(), "Amount must be set");
    EXPECT_FALSE(page->isSaving());
    EXPECT_EQ(seen["status"], "draft") << "the extra payload wins over a visible field";
    EXPECT_EQ(seen["transformed"], true);
    const Json body = submit();
    EXPECT_EQ(body["source"], "form");
    EXPECT_EQ(body["transformed"], true);
}

TEST_F(ErpFormTest, DateTimesTravelAsInstantsInEveryTenantZone)
{
    gw.setHandler([](const RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.method == "POST")
            return FakeReply::json(201, {{"data", {{"id", 1}}}});
        return std::nullopt;
    });
    struct Case {
        const char *zone;
        const char *sent;
    };
    const Case cases[] = {{"UTC", "2025-03-01T09:30:00Z"},
                          {"Africa/Nairobi", "2025-03-01T06:30:00Z"},
                          {"America/Los_Angeles", "2025-03-01T17:30:00Z"}};
    for (const Case &c : cases) {
        AppDateFormat::instance().apply({.timezone = QString::fromLatin1(c.zone)});
        open({.module = "ops", .resource = "visits", .title = {"Visit"},
              .fields = {{.key = "starts_at", .label = {"Starts"}, .type = ErpFieldType::datetime}},
              .returnTo = "/ops/visits"});
        const QTimeZone zone{QByteArray(c.zone)};
        // The picker answers the instant of 09:30 on the tenant's wall clock.
        page->pickDateTime("starts_at", QDateTime(QDate(2025, 3, 1), QTime(9, 30), zone));
        EXPECT_EQ(page->text("starts_at"), "2025-03-01 09:30") << c.zone;
        EXPECT_EQ(submit()["starts_at"], c.sent) << c.zone;
    }
}

} // namespace
} // namespace vando::test

namespace vando::test {
namespace {

ErpFormConfig schoolForm()
{
    return {
        .module = "lms",
        .resource = "classes",
        .title = {"Class"},
        .fields = {
            {.key = "institution_id", .label = {"Institution"}, .type = ErpFieldType::apiDropdown,
             .optionsModule = "lms", .optionsResource = "institutions", .optionLabelKey = "name"},
            {.key = "term_id", .label = {"Term"}, .type = ErpFieldType::apiDropdown, .optionsModule = "lms",
             .optionsResource = "terms", .optionLabelKey = "name", .optionFilters = {{"active", "1"}},
             .presetOptions = {{.label = {"Any term"}, .value = "any"}}, .dependsOn = "institution_id"},
            {.key = "subject_ids", .label = {"Subjects"}, .type = ErpFieldType::apiMultiSelect,
             .optionsModule = "lms", .optionsResource = "subjects", .optionLabelKey = "name",
             .dependsOn = "institution_id", .dependsOnSecond = "term_id"},
        },
        .returnTo = "/lms/classes",
    };
}

TEST_F(ErpFormTest, ChoosingAParentReloadsItsDependents)
{
    gw.on("GET", "/api/v1/lms/institutions",
          FakeReply::json(200, {{"data", {{{"id", "i1"}, {"name", "North"}}, {{"id", "i2"}, {"name", "South"}}}}}));
    gw.on("GET", "/api/v1/lms/terms", FakeReply::json(200, {{"data", {{{"id", "t1"}, {"name", "Term 1"}}}}}));
    gw.on("GET", "/api/v1/lms/subjects", FakeReply::json(200, {{"data", {{{"id", "s1"}, {"name", "Maths"}}}}}));
    open(schoolForm());
    waitIdle();
    EXPECT_EQ(gw.count("GET", "/api/v1/lms/terms"), 0) << "no parent, no load";
    EXPECT_EQ(page->apiOptions("term_id"), (QList<ErpChoice>{{"Any term", "any"}}));
    EXPECT_EQ(page->apiOptions("institution_id").size(), 2);

    page->chooseSelection("institution_id", QString("i1"));
    EXPECT_TRUE(page->isLoadingOptions("term_id"));
    waitIdle();
    const RecordedRequest terms = gw.requests("GET", "/api/v1/lms/terms").last();
    EXPECT_EQ(terms.query.queryItemValue("institution_id"), "i1");
    EXPECT_EQ(terms.query.queryItemValue("active"), "1");
    EXPECT_EQ(page->apiOptions("term_id"), (QList<ErpChoice>{{"Any term", "any"}, {"Term 1", "t1"}}));

    page->chooseSelection("term_id", QString("t1"));
    waitIdle();
    const RecordedRequest subjects = gw.requests("GET", "/api/v1/lms/subjects").last();
    EXPECT_EQ(subjects.query.queryItemValue("term_id"), "t1");
    EXPECT_EQ(subjects.query.queryItemValue("institution_id"), "i1");
    page->toggleChip("subject_ids", "s1", true);

    // Another parent empties the dependents before their new choices arrive.
    page->chooseSelection("institution_id", QString("i2"));
    EXPECT_EQ(page->selection("term_id"), std::nullopt);
    EXPECT_TRUE(page->multiSelectValues("subject_ids").isEmpty());
    waitIdle();
    // Clearing the parent leaves them without choices.
    page->chooseSelection("institution_id", std::nullopt);
    waitIdle();
    EXPECT_TRUE(page->apiOptions("term_id").isEmpty());
}

TEST_F(ErpFormTest, AReloadKeepsTheOptionOfTheCurrentChoice)
{
    gw.on("GET", "/api/v1/lms/institutions/i9", FakeReply::json(200, {{"data", {{"id", "i9"}, {"name", "Main store"}}}}));
    gw.on("GET", "/api/v1/lms/institutions", FakeReply::json(200, {{"data", {{{"id", "i1"}, {"name", "North"}}}}}).after(50));
    ErpFormConfig config = schoolForm();
    config.initialValues = {{"institution_id", "i9"}};
    open(config);
    waitIdle();
    ASSERT_TRUE(waitUntil([&] { return page->apiOptions("institution_id").size() == 2; }));
    EXPECT_EQ(page->apiOptions("institution_id").first(), (ErpChoice{"Main store", "i9"}));
    EXPECT_EQ(widget<QLineEdit>("institution_id")->text(), "Main store");
}

TEST_F(ErpFormTest, ComputedFieldsFollowTheirSources)
{
    gw.on("GET", "/api/v1/billing/invoices",
          FakeReply::rawJson(200, R"({"data": [{"id": 5, "insurance_portion": 1000, "insurance_paid": "250.5"}]})"));
    open({
        .module = "billing",
        .resource = "claims",
        .title = {"Claim"},
        .fields = {
            {.key = "a", .label = {"A"}},
            {.key = "b", .label = {"B"}},
            {.key = "sum", .label = {"Sum"}, .computeExpression = "{a} + {b}"},
            {.key = "double_sum", .label = {"Double"}, .computeExpression = "{sum} * 2"},
            {.key = "invoice_id", .label = {"Invoice"}, .type = ErpFieldType::apiDropdown,
             .optionsModule = "billing", .optionsResource = "invoices", .optionLabelKey = "id"},
            {.key = "balance", .label = {"Balance"},
             .computeExpression = "{invoice_id:insurance_portion} - {invoice_id:insurance_paid}"},
            {.key = "ping", .label = {"Ping"}, .computeExpression = "{pong} + 1"},
            {.key = "pong", .label = {"Pong"}, .computeExpression = "{ping} + 1"},
            {.key = "start_date", .label = {"Start"}, .type = ErpFieldType::date},
            {.key = "days", .label = {"Days"}, .type = ErpFieldType::number},
            {.key = "end_date", .label = {"End"}, .type = ErpFieldType::date, .dateOffsetBase = "start_date",
             .dateOffsetDays = "days"},
        },
        .returnTo = "/billing/claims",
    });
    waitIdle();
    type("a", "1,500");
    EXPECT_EQ(page->text("sum"), "") << "a missing value clears the field";
    type("b", "2.25");
    EXPECT_EQ(page->text("sum"), "1502.25");
    EXPECT_EQ(page->text("double_sum"), "3004.5") << "computed fields chain";
    EXPECT_EQ(page->text("balance"), "");
    page->chooseSelection("invoice_id", QString("5"));
    EXPECT_EQ(page->text("balance"), "749.5");
    type("ping", "1");
    EXPECT_EQ(page->text("pong"), "2") << "a cycle stops after one pass";

    page->pickDate("start_date", QDate(2024, 1, 30));
    type("days", "1.5");
    EXPECT_EQ(page->text("end_date"), "2024-02-01");
    type("days", "0");
    EXPECT_EQ(page->text("end_date"), "2024-02-01") << "no offset leaves the end as it was";
}

TEST_F(ErpFormTest, DerivedSlugsFollowUntilEdited)
{
    ErpFormConfig config{
        .module = "shop",
        .resource = "categories",
        .title = {"Category"},
        .fields = {
            {.key = "name", .label = {"Name"}},
            {.key = "slug", .label = {"Slug"}, .deriveFrom = "name", .deriveTransform = ErpFieldDeriveTransform::slug},
            {.key = "owner_id", .label = {"Owner"}, .type = ErpFieldType::partyPersonPicker},
            {.key = "owner_name", .label = {"Owner name"}, .deriveFrom = "owner_id",
             .deriveTransform = ErpFieldDeriveTransform::verbatim},
        },
        .returnTo = "/shop/categories",
    };
    open(config);
    type("name", "Main Store #2");
    EXPECT_EQ(page->text("slug"), "main-store-2");
    type("slug", "custom");
    type("name", "Other");
    EXPECT_EQ(page->text("slug"), "custom") << "edited by hand, it no longer follows";
    EXPECT_TRUE(page->isDetached("slug"));

    page->pickParty("owner_id", QString("p1"), QString("  Jane Doe "));
    EXPECT_EQ(page->text("owner_name"), "Jane Doe");
    page->pickParty("owner_id", std::nullopt, std::nullopt);
    EXPECT_EQ(page->text("owner_name"), "") << "clearing the picker empties a field that still follows";

    config.initialValues = {{"slug", "kept"}};
    open(config);
    type("name", "Renamed");
    EXPECT_EQ(page->text("slug"), "kept") << "an initial value is never replaced";
}

TEST_F(ErpFormTest, TenantDefaultsFillOnlyWhatIsEmpty)
{
    gw.on("GET", "/api/v1/auth/tenant-profile",
          FakeReply::json(200, {{"currency", "KES"}, {"timezone", "Africa/Nairobi"}, {"name", "Acme"}, {"country", "KE"}}));
    ErpFormConfig config{
        .module = "fin",
        .resource = "settings",
        .title = {"Settings"},
        .fields = {
            {.key = "currency", .label = {"Currency"}, .type = ErpFieldType::currency},
            {.key = "base_currency", .label = {"Base"}, .type = ErpFieldType::currency, .defaultValue = "USD"},
            {.key = "timezone", .label = {"Zone"}},
            {.key = "letter", .label = {"Letter"}, .placeholderSources = {{"company", "@tenant.name"}}},
        },
        .returnTo = "/fin/settings",
        .initialValues = {{"letter", "Dear {{company}}"}},
    };
    open(config);
    ASSERT_TRUE(waitUntil([&] { return !page->tenantProfile().empty(); }));
    pumpEvents(5);
    EXPECT_EQ(page->selection("currency"), "KES");
    EXPECT_EQ(page->selection("base_currency"), "USD") << "a default is never overwritten";
    EXPECT_EQ(page->text("timezone"), "Africa/Nairobi");
    EXPECT_EQ(page->text("letter"), "Dear Acme");

    gw.clearRequests();
    open({.module = "fin", .resource = "notes", .title = {"Note"}, .fields = {{.key = "body", .label = {"Body"}}},
          .returnTo = "/fin/notes"});
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/tenant-profile"), 0) << "no mapped field, no request";

    gw.reset();
    gw.on("GET", "/api/v1/auth/tenant-profile", FakeReply::json(500, {{"message", "down"}}));
    config.tenantDefaults = {{"timezone", "timezone"}};
    open(config);
    ASSERT_TRUE(waitUntil([&] { return page->submitError().has_value(); }));
    EXPECT_EQ(page->submitError(), "Could not prefill tenant details. Enter them manually. down");
    EXPECT_EQ(page->text("timezone"), "");
}

TEST_F(ErpFormTest, PickingFromTheSearchableListAutofillsAndLoadsTemplateVariables)
{
    gw.on("GET", "/api/v1/legal/templates", FakeReply::rawJson(200, R"({"data": [
        {"id": "t1", "name": "Lease", "body": "Dear {{client}}, from {{start_day}}", "currency": "kes",
         "variables": "[{\"name\": \"start_day\", \"required\": true, \"default\": \"Monday\"}, {\"name\": \"client\"}]"},
        {"id": "t2", "name": "Nairobi HQ", "body": "HQ {{start_day}}", "variables": [{"name": "start_day"}]}]})"));
    open({
        .module = "legal",
        .resource = "contracts",
        .title = {"Contract"},
        .fields = {
            {.key = "template_id", .label = {"Template"}, .type = ErpFieldType::apiDropdown,
             .optionsModule = "legal", .optionsResource = "templates", .optionLabelKey = "name",
             .autofillMap = {{"body", "{body}"}, {"currency", "{currency}"}}},
            {.key = "client_name", .label = {"Client"}},
            {.key = "currency", .label = {"Currency"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"KES"}, .value = "KES"}}},
            {.key = "body", .label = {"Body"}, .type = ErpFieldType::richText,
             .placeholderSources = {{"client", "client_name"}}, .templateVariablesFrom = "template_id"},
        },
        .returnTo = "/legal/contracts",
    });
    waitIdle();
    page->openPicker("template_id");
    ErpSearchablePickerDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window->findChild<ErpSearchablePickerDialog *>()) != nullptr; }));
    dialog->setSearch("NAIROBI");
    EXPECT_EQ(dialog->filtered().size(), 1);
    dialog->setSearch("hq ");
    EXPECT_EQ(dialog->filtered().size(), 0);
    dialog->setSearch("lease");
    dialog->choose(0);
    ASSERT_TRUE(waitUntil([&] { return page->selection("template_id") == QString("t1"); }));
    EXPECT_EQ(widget<QLineEdit>("template_id")->text(), "Lease");
    EXPECT_EQ(page->selection("currency"), "KES") << "autofill matches a static option ignoring case";
    ASSERT_NE(page->templateVariableInput("body", "start_day"), nullptr);
    EXPECT_EQ(page->templateVariableInput("body", "client"), nullptr) << "mapped to another field: no input";
    EXPECT_EQ(page->text("body"), "Dear {{client}}, from Monday");
    type("client_name", "Jane");
    EXPECT_EQ(page->text("body"), "Dear Jane, from Monday") << "the captured template renders again";
    page->templateVariableInput("body", "start_day")->setText("Friday");
    EXPECT_EQ(page->text("body"), "Dear Jane, from Friday");

    gw.on("POST", "/api/v1/legal/contracts", FakeReply::json(201, {{"data", {{"id", 1}}}}));
    page->templateVariableInput("body", "start_day")->setText(" ");
    submit();
    EXPECT_EQ(page->validationError("body"), "Start Day is required");
    page->templateVariableInput("body", "start_day")->setText("Friday");
    const Json body = submit();
    EXPECT_EQ(body["metadata"], Json::parse(R"({"template_variables": {"start_day": "Friday"}})"));

    // Another template keeps what was typed for a variable of the same name.
    page->chooseSelection("template_id", QString("t2"));
    EXPECT_EQ(page->templateVariableInput("body", "start_day")->text(), "Friday");
}

TEST_F(ErpFormTest, QuickCreateSelectsTheNewRecord)
{
    gw.on("GET", "/api/v1/inv/stores",
          FakeReply::json(200, {{"data", {{{"id", "s1"}, {"name", "One"}}, {{"id", "s2"}, {"name", "Two"}}}}}));
    std::optional<Json> next = Json{{"id", "s2"}, {"name", "Two (new)"}};
    open({
        .module = "inv",
        .resource = "moves",
        .title = {"Move"},
        .fields = {{.key = "store_id", .label = {"Store"}, .type = ErpFieldType::apiDropdown, .optionsModule = "inv",
                    .optionsResource = "stores", .optionLabelKey = "name",
                    .presetOptions = {{.label = {"Default"}, .value = "def"}},
                    .quickCreate = [&](QWidget *) -> QCoro::Task<std::optional<Json>> { co_return next; }}},
        .returnTo = "/inv/moves",
    });
    waitIdle();
    EXPECT_EQ(widget<QPushButton>("store_id_create")->text(), "New Store");
    EXPECT_TRUE(widget<QPushButton>("store_id_open")->isVisible());
    runTask(page->handleQuickCreate("store_id"));
    EXPECT_EQ(page->apiOptions("store_id"),
              (QList<ErpChoice>{{"Default", "def"}, {"Two (new)", "s2"}, {"One", "s1"}}));
    EXPECT_EQ(page->selection("store_id"), "s2");

    next = Json{{"name", "No id"}};
    runTask(page->handleQuickCreate("store_id"));
    EXPECT_EQ(snackText(), "Quick create returned a row without an id.");
    EXPECT_EQ(page->selection("store_id"), "s2");
}

TEST_F(ErpFormTest, FieldsPairUpFromTheTwoColumnWidth)
{
    const ErpFormConfig config{
        .module = "x",
        .resource = "y",
        .title = {"Y"},
        .fields = {{.key = "a", .label = {"A"}}, {.key = "b", .label = {"B"}}, {.key = "c", .label = {"C"}},
                   {.key = "notes", .label = {"Notes"}, .type = ErpFieldType::multiline},
                   {.key = "d", .label = {"D"}}},
        .returnTo = "/x/y",
        .embedded = true,
    };
    open(config, 767);
    EXPECT_EQ(page->layoutRows(), (QList<QStringList>{{"a"}, {"b"}, {"c"}, {"notes"}, {"d"}}));
    window->resize(768, 900);
    const QList<QStringList> paired{{"a", "b"}, {"c"}, {"notes"}, {"d"}};
    // The form takes the window's new width when the window lays it out.
    ASSERT_TRUE(waitUntil([&] { return page->layoutRows() == paired; }));
    EXPECT_EQ(page->layoutRows(), paired);
}

TEST_F(ErpFormTest, ExtraBuildersReachOtherFields)
{
    ErpFieldActions *handle = nullptr;
    open({
        .module = "x",
        .resource = "y",
        .title = {"Y"},
        .fields = {
            {.key = "code", .label = {"Code"},
             .extraBuilder = [&](QWidget *parent, ErpFieldActions &actions) -> QWidget * {
                 handle = &actions;
                 return new QLabel(QStringLiteral("code is ") + actions.getValue("code"), parent);
             }},
            {.key = "kind", .label = {"Kind"}, .type = ErpFieldType::staticDropdown},
            {.key = "photos", .label = {"Photos"}, .type = ErpFieldType::imageGallery},
        },
        .returnTo = "/x/y",
    });
    ASSERT_NE(handle, nullptr);
    handle->setValue("code", "A1");
    handle->setValue("kind", "k");
    handle->setValue("nothing", "z");
    handle->setImageGallery("photos", {"u1", "u2"});
    EXPECT_EQ(page->text("code"), "A1");
    EXPECT_EQ(page->selection("kind"), "k");
    EXPECT_EQ(handle->getValue("kind"), "k");
    EXPECT_EQ(handle->getValue("nothing"), "");
    EXPECT_EQ(page->galleryUrls("photos"), (QStringList{"u1", "u2"}));
    EXPECT_EQ(widget<QLineEdit>("photos_url_1")->text(), "u2");
    EXPECT_NE(page->findChild<QLabel *>(), nullptr);
    bool rebuilt = false;
    EXPECT_TRUE(waitUntil([&] {
        for (QLabel *label : page->findChildren<QLabel *>())
            rebuilt = rebuilt || label->text() == "code is A1";
        return rebuilt;
    }));
    EXPECT_TRUE(rebuilt) << "the extra view is built again with the new value";
}

} // namespace
} // namespace vando::test

#include "vando_business/shared/erp/erp_form_sections.h"

#include <QTemporaryDir>

namespace vando::test {
namespace {

// Every kind, set through what its control does, reaches the save body in its own form.
TEST_F(ErpFormTest, EveryKindIsSentInItsOwnForm)
{
    AppDateFormat::instance().apply({.timezone = QStringLiteral("Africa/Nairobi")});
    gw.on("GET", "/api/v1/inv/tags", FakeReply::json(200, {{"data", {{{"id", "t1"}, {"name", "One"}}}}}));
    gw.on("GET", "/api/v1/inv/stores", FakeReply::json(200, {{"data", {{{"id", 3}, {"name", "Three"}}}}}));
    gw.on("POST", "/api/v1/inv/items", FakeReply::json(201, {{"data", {{"id", "n1"}}}}));
    open({
        .module = "inv",
        .resource = "items",
        .title = {"Item"},
        .fields = {
            {.key = "text", .label = {"Text"}},
            {.key = "email", .label = {"Email"}, .type = ErpFieldType::email},
            {.key = "phone", .label = {"Phone"}, .type = ErpFieldType::phone},
            {.key = "number", .label = {"Number"}, .type = ErpFieldType::number},
            {.key = "password", .label = {"Password"}, .type = ErpFieldType::password},
            {.key = "multiline", .label = {"Multiline"}, .type = ErpFieldType::multiline},
            {.key = "date", .label = {"Date"}, .type = ErpFieldType::date},
            {.key = "time", .label = {"Time"}, .type = ErpFieldType::time},
            {.key = "datetime", .label = {"Date-time"}, .type = ErpFieldType::datetime},
            {.key = "static", .label = {"Static"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"Yes"}, .value = "yes"}, {.label = {"No"}, .value = "no"}}, .toggleAsBool = true},
            {.key = "store_id", .label = {"Store"}, .type = ErpFieldType::apiDropdown, .optionsModule = "inv",
             .optionsResource = "stores", .optionLabelKey = "name"},
            {.key = "multi", .label = {"Multi"}, .type = ErpFieldType::multiSelect,
             .options = {{.label = {"A"}, .value = "a"}, {.label = {"B"}, .value = "b"}, {.label = {"C"}, .value = "c"}}},
            {.key = "tag_ids", .label = {"Tags"}, .type = ErpFieldType::apiMultiSelect, .optionsModule = "inv",
             .optionsResource = "tags", .optionLabelKey = "name"},
            {.key = "checkbox", .label = {"Checkbox"}, .type = ErpFieldType::checkbox},
            {.key = "toggle", .label = {"Toggle"}, .type = ErpFieldType::toggle, .toggleAsBool = true},
            {.key = "file_url", .label = {"File"}, .type = ErpFieldType::fileUpload},
            {.key = "gallery", .label = {"Gallery"}, .type = ErpFieldType::imageGallery},
            {.key = "media_url", .label = {"Media"}, .type = ErpFieldType::assetPicker, .assetModule = "marketing",
             .assetResource = "assets"},
            {.key = "person_id", .label = {"Person"}, .type = ErpFieldType::partyPersonPicker,
             .partyNameKey = "person_name"},
            {.key = "org_id", .label = {"Organisation"}, .type = ErpFieldType::partyOrgPicker},
            {.key = "rich", .label = {"Rich"}, .type = ErpFieldType::richText},
            {.key = "currency", .label = {"Currency"}, .type = ErpFieldType::currency},
            {.key = "hours", .label = {"Hours"}, .type = ErpFieldType::openingHours},
        },
        .returnTo = "/inv/items",
        .showCustomFields = false,
    });
    waitIdle();
    type("text", " plain ");
    type("email", "a@b.co");
    page->editText("phone", "+254700000001");
    type("number", "1,250.50");
    type("password", "secret123");
    page->editText("multiline", "two\nlines ");
    page->pickDate("date", QDate(2025, 3, 1));
    page->pickTime("time", QTime(7, 5));
    page->pickDateTime("datetime", QDateTime(QDate(2025, 3, 1), QTime(6, 30), QTimeZone::utc()));
    page->chooseSelection("static", QString("yes"));
    page->chooseSelection("store_id", QString("3"));
    for (const char *value : {"c", "a", "b"})
        page->toggleChip("multi", value, true);
    page->toggleChip("multi", "b", false);
    widget<QPushButton>("chip_t1")->click();
    widget<QCheckBox>("checkbox")->click();
    widget<QCheckBox>("toggle")->click();
    page->applyUpload("file_url", "https://files/x.pdf", "application/pdf", 10, "document", "x");
    page->addGalleryEntry("gallery");
    page->setGalleryEntry("gallery", 0, "https://img/1.png");
    page->addGalleryEntry("gallery");
    page->editText("media_url", "https://cdn/a.png");
    page->pickParty("person_id", QString("p1"), QString("Jane"));
    page->pickParty("org_id", QString("o1"), QString("Acme"));
    page->editText("rich", "<b>hi</b>");
    page->chooseCurrency("currency", "KES");
    page->setOpeningHours("hours", Json::parse(R"({"mon": {"open": "08:00", "close": "17:00"}})"));

    const Json body = submit();
    EXPECT_EQ(body, Json::parse(R"({
        "text": "plain", "email": "a@b.co", "phone": "+254700000001", "number": 1250.5, "password": "secret123",
        "multiline": "two\nlines", "date": "2025-03-01", "time": "07:05", "datetime": "2025-03-01T06:30:00Z",
        "static": true, "store_id": "3", "multi": ["c", "a"], "tag_ids": ["t1"], "checkbox": true, "toggle": true,
        "file_url": "https://files/x.pdf", "gallery": ["https://img/1.png", ""], "media_url": "https://cdn/a.png",
        "person_id": "p1", "person_name": "Jane", "org_id": "o1", "rich": "<b>hi</b>", "currency": "KES",
        "hours": {"mon": {"open": "08:00", "close": "17:00"}}})"))
        << body.dump(2);
    EXPECT_EQ(page->text("datetime"), "2025-03-01 09:30") << "the wall clock of the tenant's zone";
}

TEST_F(ErpFormTest, RequiredChecksOfTheChoiceKinds)
{
    open({.module = "x",
          .resource = "y",
          .title = {"Y"},
          .fields = {{.key = "vehicles", .label = {"Vehicles"}, .type = ErpFieldType::multiSelect, .required = true,
                      .options = {{.label = {"Car"}, .value = "car"}}},
                     {.key = "photos", .label = {"Photos"}, .type = ErpFieldType::imageGallery, .required = true},
                     {.key = "kind", .label = {"Kind"}, .type = ErpFieldType::staticDropdown, .required = true,
                      .options = {{.label = {"Archived"}, .value = "archived", .enabled = false}}},
                     {.key = "currency", .label = {"Currency"}, .type = ErpFieldType::currency, .required = true},
                     {.key = "file", .label = {"File"}, .type = ErpFieldType::fileUpload, .required = true}},
          .returnTo = "/x/y"});
    page->addGalleryEntry("photos");
    page->setGalleryEntry("photos", 0, "  ");
    page->editText("file", " ");
    submit();
    EXPECT_EQ(page->validationError("vehicles"), "Select at least one vehicles");
    EXPECT_EQ(page->validationError("photos"), "Photos requires at least one image");
    EXPECT_EQ(page->validationError("kind"), "Kind is required");
    EXPECT_FALSE(page->validationError("currency")) << "a currency may be saved empty";
    EXPECT_FALSE(page->validationError("file")) << "spaces pass the required check";
    auto *combo = widget<QComboBox>("kind");
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    EXPECT_FALSE(model->item(0)->isEnabled()) << "a disabled option is listed but cannot be picked";
}

TEST_F(ErpFormTest, PairedDatesBoundAndFollowEachOther)
{
    ErpFormConfig config{
        .module = "x",
        .resource = "y",
        .title = {"Y"},
        .fields = {{.key = "start_date", .label = {"Start"}, .type = ErpFieldType::date},
                   {.key = "end_date", .label = {"End"}, .type = ErpFieldType::date},
                   {.key = "begin_date", .label = {"Begin"}, .type = ErpFieldType::date},
                   {.key = "opened_on", .label = {"Opened"}, .type = ErpFieldType::datetime},
                   {.key = "closed_on", .label = {"Closed"}, .type = ErpFieldType::date, .minDateExpr = "@opened_on"},
                   {.key = "check_in", .label = {"In"}, .type = ErpFieldType::datetime},
                   {.key = "check_out", .label = {"Out"}, .type = ErpFieldType::datetime,
                    .maxDateExpr = "2025-01-01"}},
        .returnTo = "/x/y",
        .initialValues = {{"start_date", "2025-03-10"}, {"end_date", "2025-03-05"}, {"begin_date", "2025-02-01"}},
    };
    open(config);
    const auto bounds = [&](const char *key) { return page->dateBounds(*page->field(key)); };
    EXPECT_EQ(bounds("end_date"), std::pair(QDate(2025, 3, 10), QDate(2100, 1, 1)));
    EXPECT_EQ(bounds("start_date"), std::pair(QDate(2000, 1, 1), QDate(2025, 3, 5)));
    EXPECT_EQ(bounds("closed_on").first, QDate(2000, 1, 1)) << "an empty referenced field gives no bound";
    page->editText("opened_on", "2024-12-31 08:00");
    EXPECT_EQ(bounds("closed_on").first, QDate(2024, 12, 31));
    page->editText("check_in", "2025-06-01 10:00");
    EXPECT_EQ(bounds("check_out"), std::pair(QDate(2025, 6, 1), QDate(2100, 1, 1))) << "crossed bounds reset the last";

    page->pickDate("start_date", QDate(2025, 3, 12));
    EXPECT_EQ(page->text("end_date"), "2025-03-12");
    page->editText("end_date", "2025-03-20");
    page->pickDate("start_date", QDate(2025, 3, 14));
    EXPECT_EQ(page->text("end_date"), "2025-03-20");

    page->editText("check_out", "2025-06-01 10:00");
    page->pickDateTime("check_in", QDateTime(QDate(2025, 6, 2), QTime(14, 0), QTimeZone::utc()));
    EXPECT_EQ(page->text("check_out"), "2025-06-02 14:00");

    config.fields[1].lockedWhen = ErpFieldRule{"missing", "*"};
    config.initialValues.remove("start_date");
    open(config);
    EXPECT_EQ(bounds("end_date").first, QDate(2025, 2, 1)) << "the next pair bounds when the first is empty";
}

TEST_F(ErpFormTest, FileUploadsStoreTheDocumentAndFillTheTargets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Annual.report.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 hello");
    file.close();
    ErpUploadButton::setFilePickerForTests([&](QWidget *) -> QCoro::Task<std::optional<QString>> { co_return path; });
    gw.on("POST", "/api/v1/documents/documents/", FakeReply::json(201, {{"data", {{"id", "d1"}}}}));
    gw.on("GET", "/api/v1/documents/documents/d1/download-url", FakeReply::json(404, {{"message", "no"}}));
    open({.module = "marketing",
          .resource = "assets",
          .title = {"Asset"},
          .fields = {{.key = "url", .label = {"File"}, .type = ErpFieldType::fileUpload, .mimeTypeKey = "mime_type",
                      .sizeKey = "size", .kindKey = "type", .partyNameKey = "name"},
                     {.key = "mime_type", .label = {"MIME"}},
                     {.key = "size", .label = {"Size"}},
                     {.key = "type", .label = {"Type"}, .type = ErpFieldType::staticDropdown},
                     {.key = "name", .label = {"Name"}}},
          .returnTo = "/marketing/assets"});
    auto *button = widget<ErpUploadButton>("url_upload");
    ASSERT_NE(button, nullptr);
    runTask(button->pick());
    ErpUploadButton::setFilePickerForTests(nullptr);
    EXPECT_FALSE(button->isUploading());
    const Json sent = gw.requests("POST", "/api/v1/documents/documents/").last().json();
    EXPECT_EQ(sent["file_name"], "Annual.report.pdf");
    EXPECT_EQ(sent["mime_type"], "application/pdf");
    EXPECT_EQ(sent["base64"], QByteArray("%PDF-1.4 hello").toBase64().toStdString());
    EXPECT_EQ(page->text("url"), gw.origin() + "/api/v1/media/documents/d1/download");
    EXPECT_EQ(page->text("mime_type"), "application/pdf");
    EXPECT_EQ(page->text("size"), "14");
    EXPECT_EQ(page->selection("type"), "document");
    EXPECT_EQ(page->text("name"), "Annual.report");
    EXPECT_EQ(snackText(), "File uploaded: Annual.report.pdf");

    gw.reset();
    gw.on("POST", "/api/v1/documents/documents/", FakeReply::json(201, {{"data", {{"name", "no id"}}}}));
    ErpUploadButton::setFilePickerForTests([&](QWidget *) -> QCoro::Task<std::optional<QString>> { co_return path; });
    page->editText("url", "kept");
    runTask(button->pick());
    ErpUploadButton::setFilePickerForTests(nullptr);
    EXPECT_EQ(snackText(), "Upload failed: no document ID returned");
    EXPECT_EQ(page->text("url"), "kept");
    EXPECT_TRUE(button->isEnabled());

    struct Case {
        const char *name;
        const char *base;
        const char *mime;
        const char *kind;
    };
    const Case cases[] = {{"a.b.png", "a.b", "image/png", "image"},
                          {"ledger_without_extension", "ledger_without_extension", "application/octet-stream", "document"},
                          {".env", "", "application/octet-stream", "document"},
                          {"clip.mp4", "clip", "video/mp4", "video"},
                          {"data.zzqx", "data", "application/octet-stream", "document"}};
    for (const Case &c : cases) {
        EXPECT_EQ(ErpUploadButton::baseNameOf(c.name), c.base) << c.name;
        const QString mime = ErpUploadButton::mimeTypeFor(c.name);
        if (QString(c.name) != ".env")
            EXPECT_EQ(mime, c.mime) << c.name;
        EXPECT_EQ(ErpUploadButton::kindFor(mime), c.kind) << c.name;
    }
}

TEST_F(ErpFormTest, AssetLibraryIsSearchedByNameThenType)
{
    const QList<Json> items = {Json{{"name", "Logo"}, {"type", "image"}, {"url", "u1"}},
                               Json{{"type", "image"}, {"url", "u2"}},
                               Json{{"name", "Brochure"}, {"type", "document"}}};
    EXPECT_EQ(ErpAssetPickerDialog::filter(items, "IMAGE").size(), 2);
    EXPECT_EQ(ErpAssetPickerDialog::filter(items, "   ").size(), 3);
    EXPECT_EQ(ErpAssetPickerDialog::filter(items, "bro").size(), 1);
    EXPECT_TRUE(ErpAssetPickerDialog::isImageAddress("https://x/a.png?size=2"));
    EXPECT_FALSE(ErpAssetPickerDialog::isImageAddress("https://x/A.PNG"));

    gw.on("GET", "/api/v1/marketing/assets", FakeReply::json(200, {{"data", {{{"name", "Logo"}, {"url", "https://x/l.png"}}}}}));
    open({.module = "marketing",
          .resource = "posts",
          .title = {"Post"},
          .fields = {{.key = "media_url", .label = {"Media"}, .type = ErpFieldType::assetPicker, .required = true,
                      .assetModule = "marketing", .assetResource = "assets"}},
          .returnTo = "/marketing/posts"});
    page->openPicker("media_url");
    ErpAssetPickerDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window->findChild<ErpAssetPickerDialog *>()) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !dialog->isLoading(); }));
    EXPECT_EQ(gw.requests("GET", "/api/v1/marketing/assets").last().query.queryItemValue("page_size"), "100");
    dialog->choose(0);
    ASSERT_TRUE(waitUntil([&] { return page->text("media_url") == "https://x/l.png"; }));
    page->editText("media_url", "");
    submit();
    EXPECT_EQ(page->validationError("media_url"), "Media is required");
}

// Stand-ins for the sections other families own: they record what the form asked of them.
struct SectionLog {
    QStringList calls;
};

TEST_F(ErpFormTest, SectionsAreSavedAfterTheRecordInOrder)
{
    auto log = std::make_shared<SectionLog>();
    ErpFormSections::setPendingDocsFactory([log](const ErpPendingDocsSectionArgs &args, QWidget *parent) {
        log->calls.append("docs section " + args.linkedType);
        return ErpPendingDocsSectionHandle{
            new QLabel("docs", parent), [log](QString recordId) -> QCoro::Task<QStringList> {
                log->calls.append("upload " + recordId);
                co_return QStringList{"scan.pdf"};
            }};
    });
    ErpFormSections::setCustomFieldsFactory([log](const ErpCustomFieldsSectionArgs &args, QWidget *parent) {
        log->calls.append("custom section " + args.module + "/" + args.resource);
        return ErpCustomFieldsSectionHandle{
            new QLabel("custom", parent),
            [log](std::optional<QString> recordId, Json body, bool pending) -> QCoro::Task<> {
                log->calls.append(QString("custom %1 %2 %3")
                                      .arg(recordId.value_or("none"), QString::fromStdString(body.dump()))
                                      .arg(pending));
                co_return;
            }};
    });
    gw.on("POST", "/api/v1/lms/homework", FakeReply::json(201, {{"data", {{"id", 77}}}}));
    ErpFormConfig config{.module = "lms", .resource = "homework", .title = {"Homework"},
                         .fields = {{.key = "title", .label = {"Title"}}}, .returnTo = "/lms/homework",
                         .attachPendingDocs = true, .pendingDocsLinkedType = "school_homework"};
    open(config);
    submit();
    EXPECT_EQ(log->calls, (QStringList{"custom section lms/homework", "docs section school_homework", "upload 77",
                                       "custom none {\"id\":77} 0"}));
    EXPECT_EQ(snackText(), "Saved, but some files failed: scan.pdf");
    EXPECT_EQ(host->queuedCount(), 1) << "the success waits behind the files' warning";

    log->calls.clear();
    gw.reset();
    gw.on("POST", "/api/v1/lms/homework", FakeReply::json(202, {{"approval_id", "ap1"}}));
    open(config);
    submit();
    EXPECT_EQ(log->calls.mid(2), (QStringList{"custom none {\"approval_id\":\"ap1\"} 1"}))
        << "a change awaiting approval uploads nothing and only warns about custom values";
    ErpFormSections::setPendingDocsFactory(nullptr);
    ErpFormSections::setCustomFieldsFactory(nullptr);
}

} // namespace
} // namespace vando::test

namespace vando::test {
namespace {

// A lock holds every control of the field, pickers included: none of them opens or changes.
TEST_F(ErpFormTest, LocksHoldEveryPicker)
{
    gw.on("GET", "/api/v1/inv/stores", FakeReply::json(200, {{"data", {{{"id", "s1"}, {"name", "One"}}}}}));
    const ErpFieldRule lock{"closed", "yes"};
    open({.module = "inv",
          .resource = "counts",
          .title = {"Count"},
          .fields = {{.key = "closed", .label = {"Closed"}, .type = ErpFieldType::staticDropdown,
                      .options = {{.label = {"Yes"}, .value = "yes"}}},
                     {.key = "store_id", .label = {"Store"}, .type = ErpFieldType::apiDropdown, .optionsModule = "inv",
                      .optionsResource = "stores", .optionLabelKey = "name", .lockedWhen = lock},
                     {.key = "on", .label = {"On"}, .type = ErpFieldType::date, .lockedWhen = lock},
                     {.key = "at", .label = {"At"}, .type = ErpFieldType::time, .lockedWhen = lock},
                     {.key = "when", .label = {"When"}, .type = ErpFieldType::datetime, .lockedWhen = lock},
                     {.key = "bins", .label = {"Bins"}, .type = ErpFieldType::multiSelect,
                      .options = {{.label = {"A"}, .value = "a"}}, .lockedWhen = lock},
                     {.key = "currency", .label = {"Currency"}, .type = ErpFieldType::currency, .lockedWhen = lock},
                     {.key = "active", .label = {"Active"}, .type = ErpFieldType::toggle, .lockedWhen = lock},
                     {.key = "photos", .label = {"Photos"}, .type = ErpFieldType::imageGallery, .lockedWhen = lock}},
          .returnTo = "/inv/counts",
          .initialValues = {{"photos", QStringList{"u1"}}}});
    waitIdle();
    page->chooseSelection("closed", QString("yes"));
    for (const char *key : {"store_id", "on", "at", "when"}) {
        page->openPicker(key);
        pumpEvents(20);
        EXPECT_EQ(window->findChild<QDialog *>(), nullptr) << key;
    }
    EXPECT_FALSE(widget<QPushButton>("chip_a")->isEnabled());
    EXPECT_FALSE(widget<QCheckBox>("active")->isEnabled());
    EXPECT_TRUE(widget<QLineEdit>("photos_url_0")->isReadOnly());
    EXPECT_FALSE(widget<QPushButton>("photos_add")->isVisible());
    ASSERT_NE(widget<CurrencyPickerField>("currency"), nullptr);
    EXPECT_FALSE(widget<CurrencyPickerField>("currency")->config().enabled);

    page->chooseSelection("closed", std::nullopt);
    page->openPicker("store_id");
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window->findChild<QDialog *>()) != nullptr; }));
    dialog->reject();
    EXPECT_TRUE(widget<QPushButton>("chip_a")->isEnabled());
}

TEST_F(ErpFormTest, TheSearchableInputShowsLabelsAndItsJumps)
{
    struct Case {
        ErpField field;
        std::optional<QString> route;
    };
    const Case cases[] = {
        {{.key = "a", .type = ErpFieldType::apiDropdown, .optionsModule = "inv", .optionsResource = "stores"},
         "/inv/stores"},
        {{.key = "a", .type = ErpFieldType::apiMultiSelect, .optionsModule = " inv ", .optionsResource = "tags "},
         "/inv/tags"},
        {{.key = "a", .type = ErpFieldType::apiDropdown, .optionsModule = "lookups", .optionsResource = "units"},
         std::nullopt},
        {{.key = "a", .type = ErpFieldType::apiDropdown, .optionsModule = "lookups", .optionsResource = "units",
          .manageRoute = "/settings/units"},
         "/settings/units"},
        {{.key = "a", .type = ErpFieldType::apiDropdown, .optionsModule = "inv", .optionsResource = "stores",
          .manageRoute = "   "},
         std::nullopt},
        {{.key = "a", .type = ErpFieldType::staticDropdown, .optionsModule = "inv", .optionsResource = "stores"},
         std::nullopt},
    };
    open({.module = "x", .resource = "y", .title = {"Y"}, .fields = {{.key = "z", .label = {"Z"}}}, .returnTo = "/x"});
    for (const Case &c : cases)
        EXPECT_EQ(page->resolveManageRoute(c.field), c.route) << c.field.optionsModule.value_or("").toStdString();

    gw.on("GET", "/api/v1/inv/stores", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/inv/stores/42", FakeReply::json(404, {{"message", "no"}}));
    ErpFormConfig config{.module = "inv",
                         .resource = "moves",
                         .title = {"Move"},
                         .fields = {{.key = "store_id", .label = {"Store"}, .type = ErpFieldType::apiDropdown,
                                     .optionsModule = "inv", .optionsResource = "stores", .optionLabelKey = "name",
                                     .quickCreate = [](QWidget *) -> QCoro::Task<std::optional<Json>> {
                                         co_return std::nullopt;
                                     }}},
                         .recordId = "m1",
                         .returnTo = "/inv/moves",
                         .readOnly = true};
    gw.on("GET", "/api/v1/inv/moves/m1", FakeReply::json(200, {{"data", {{"id", "m1"}, {"store_id", 42}}}}));
    open(config);
    waitIdle();
    auto *input = widget<QLineEdit>("store_id");
    EXPECT_EQ(input->text(), "42") << "a value without its option shows as it is";
    EXPECT_EQ(input->placeholderText(), "No options found");
    EXPECT_FALSE(widget<QPushButton>("store_id_create")->isVisible()) << "no quick create on a read-only form";
    EXPECT_TRUE(widget<QPushButton>("store_id_open")->isVisible());
}

TEST_F(ErpFormTest, TextsFollowTheLanguage)
{
    open(plainForm());
    EXPECT_EQ(widget<QPushButton>("erpFormSubmit")->text(), "Create");
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    runTask(locale.setLocale("fr"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page, &change);
    EXPECT_EQ(widget<QPushButton>("erpFormSubmit")->text(), "Créer");
    EXPECT_EQ(widget<QLineEdit>("name")->placeholderText(), "Nom");
    submit();
    EXPECT_EQ(page->validationError("name"), "Nom est requis");
    AppServices::remove<LocaleController>();
}

} // namespace
} // namespace vando::test
