#include "erp_form_fixture.h"

#include "vando_business/shared/erp/erp_form_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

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
