#include "erp_form_fixture.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>

namespace vando::test {
namespace {

// Saves pictures of the form for review when VANDO_SCREENSHOT_DIR names a folder; else nothing.
TEST_F(ErpFormTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("VANDO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "VANDO_SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    VandoTheme::apply(VandoTheme::light());
    gw.on("GET", "/api/v1/lms/institutions",
          FakeReply::json(200, {{"data", {{{"id", "i1"}, {"name", "Nairobi HQ"}}, {{"id", "i2"}, {"name", "Mombasa"}}}}}));
    gw.on("GET", "/api/v1/lms/subjects",
          FakeReply::json(200, {{"data", {{{"id", "s1"}, {"name", "Maths"}}, {{"id", "s2"}, {"name", "Physics"}},
                                          {{"id", "s3"}, {"name", "History"}}}}}));
    gw.on("POST", "/api/v1/lms/courses",
          FakeReply::json(422, {{"errors", {{"code", {"has already been taken"}}}}, {"message", "Please fix the highlighted fields"}}));
    open({
        .module = "lms",
        .resource = "courses",
        .title = {"New Course", "Nouveau cours", "Kozi Mpya"},
        .subtitle = Tr3{"Courses offered by an institution"},
        .breadcrumbs = {{"School"}, {"Courses"}, {"New"}},
        .fields = {
            {.key = "name", .label = {"Name"}, .required = true},
            {.key = "code", .label = {"Code"}, .deriveFrom = "name", .deriveTransform = ErpFieldDeriveTransform::slug},
            {.key = "institution_id", .label = {"Institution"}, .type = ErpFieldType::apiDropdown, .required = true,
             .optionsModule = "lms", .optionsResource = "institutions", .optionLabelKey = "name"},
            {.key = "level", .label = {"Level"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"Beginner"}, .value = "beginner"}, {.label = {"Advanced"}, .value = "advanced"}}},
            {.key = "start_date", .label = {"Start date"}, .type = ErpFieldType::date},
            {.key = "end_date", .label = {"End date"}, .type = ErpFieldType::date},
            {.key = "fee_amount", .label = {"Fee"}, .type = ErpFieldType::number},
            {.key = "weeks", .label = {"Weeks"}, .type = ErpFieldType::number},
            {.key = "weekly_fee", .label = {"Weekly fee"}, .lockedWhen = ErpFieldRule{"institution_id", "*"},
             .computeExpression = "{fee_amount} / {weeks}"},
            {.key = "subject_ids", .label = {"Subjects"}, .type = ErpFieldType::apiMultiSelect,
             .optionsModule = "lms", .optionsResource = "subjects", .optionLabelKey = "name"},
            {.key = "status", .label = {"Status"}, .type = ErpFieldType::toggle,
             .helpText = Tr3{"Inactive courses are hidden from enrolment."}},
            {.key = "terms_ok", .label = {"I confirm the fee schedule was approved"}, .type = ErpFieldType::checkbox,
             .acknowledgement = true},
            {.key = "notes", .label = {"Notes"}, .type = ErpFieldType::multiline},
        },
        .returnTo = "/lms/courses",
    }, 1100);
    window->resize(1100, 1500);
    waitIdle();
    type("name", "Applied Physics 101");
    page->chooseSelection("institution_id", QString("i1"));
    page->chooseSelection("level", QString("advanced"));
    page->pickDate("start_date", QDate(2025, 1, 6));
    page->pickDate("end_date", QDate(2025, 3, 28));
    type("fee_amount", "45000");
    type("weeks", "12");
    page->toggleChip("subject_ids", "s2", true);
    page->setToggle("status", true);
    pumpEvents(50);
    window->grab().save(dir + "/erp_form_create.png");
    submit();
    pumpEvents(400);
    window->grab().save(dir + "/erp_form_refused.png");
}

} // namespace
} // namespace vando::test
