// The school module installs the words of the active institution for the record pages' titles.
#include "vando_business/shared/erp/tests/erp_list_fixture.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_lms/lms_institution_controller.h"
#include "vando_business/features/erp_lms/lms_pages.h"
#include "vando_business/shared/erp/erp_form_page.h"

namespace vando::test {
namespace {

ErpListConfig products()
{
    ErpListConfig config = ErpListTest::basicConfig();
    config.resource = "products";
    config.recordRoute = "/scm/products";
    return config;
}

TEST_F(ErpListTest, SchoolPagesAreTitledWithTheInstitutionsOwnTermsOnceTheSchoolModuleIsRegistered)
{
    gw.on("GET", "/api/v1/scm/products", FakeReply::json(200, {{"data", Json::array()}}));
    PageRegistry pages;
    lms::registerLmsPages(pages);
    ErpListConfig listConfig = products();
    listConfig.institutionTermKey = QStringLiteral("student");
    const ErpFormConfig formConfig{.module = "lms", .resource = "students", .title = {"Student"}, .institutionTermKey = "student"};

    // Without the school controller the configured titles stay.
    open(listConfig);
    EXPECT_EQ(page->resolvedTitle(), QStringLiteral("Items"));
    EXPECT_EQ(ErpFormPage(formConfig).resolvedTitle(), QStringLiteral("Student"));

    lms::LmsInstitutionController school;
    AppServices::put<lms::LmsInstitutionController>(&school);
    gw.on("GET", "/api/v1/lms/lms-settings",
          FakeReply::json(200, Json::array({{{"key", "term.student"}, {"value", "Scholar"}}, {{"key", "term.student_plural"}, {"value", "Scholars"}}})));
    runTask(school.selectInstitution(Json{{"id", "i1"}, {"category", "k12"}, {"level", "primary"}}));
    ASSERT_EQ(school.terminology().value("term.student"), "Scholar");
    open(listConfig);
    EXPECT_EQ(page->resolvedTitle(), QStringLiteral("Scholars"));
    EXPECT_EQ(ErpFormPage(formConfig).resolvedTitle(), QStringLiteral("Scholar"));

    // A key the institution has no word for keeps the configured title.
    listConfig.institutionTermKey = QStringLiteral("no_such_term");
    open(listConfig);
    school.clearSelection();
    EXPECT_EQ(page->resolvedTitle(), QStringLiteral("Items"));

    AppServices::remove<lms::LmsInstitutionController>();
    ErpListPage::setTerminologyResolver({});
    ErpFormTerminology::setResolver({});
}

} // namespace
} // namespace vando::test
