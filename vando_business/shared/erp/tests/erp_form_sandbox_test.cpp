#include "erp_form_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/providers/auth_controller.h"

namespace vando::test {
namespace {

// A module's form against the local back end, with no back-end code of its own: the generic
// record store creates, serves and replaces the record.
TEST_F(ErpFormTest, ANewModulesFormWorksAgainstTheSandbox)
{
    sandbox::SandboxServer server;
    ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
    // This case talks to the sandbox, not to the fixture's fake gateway.
    QSettings().clear();
    VandoCore::resetForTests();
    initializeWith(server.origin());
    AuthController auth;
    ASSERT_EQ(runTask(auth.login("admin", "Admin#2024")), std::nullopt);

    const auto form = [](std::optional<QString> id) {
        return ErpFormConfig{
            .module = "zoo",
            .resource = "animals",
            .title = {"Animal"},
            .fields = {{.key = "name", .label = {"Name"}, .required = true},
                       {.key = "slug", .label = {"Slug"}, .deriveFrom = "name",
                        .deriveTransform = ErpFieldDeriveTransform::slug},
                       {.key = "weight_kg", .label = {"Weight"}, .type = ErpFieldType::number},
                       {.key = "diet", .label = {"Diet"}, .type = ErpFieldType::staticDropdown,
                        .options = {{.label = {"Herbivore"}, .value = "herbivore"}, {.label = {"Carnivore"}, .value = "carnivore"}}},
                       {.key = "status", .label = {"Status"}, .type = ErpFieldType::toggle}},
            .recordId = id,
            .returnTo = "/zoo/animals",
        };
    };
    QString createdId;
    ErpFormConfig create = form(std::nullopt);
    create.onSaved = [&](const QString &id) { createdId = id; };
    open(create);
    type("name", "Grey Parrot");
    type("weight_kg", "0.4");
    page->chooseSelection("diet", QString("herbivore"));
    page->setToggle("status", true);
    runTask(page->submitAndWait());
    ASSERT_FALSE(createdId.isEmpty()) << page->submitError().value_or("").toStdString();

    ErpFormConfig edit = form(createdId);
    bool back = false;
    open(edit);
    QObject::connect(page, &ErpFormPage::navigatedBack, [&] { back = true; });
    waitIdle();
    ASSERT_FALSE(page->loadError()) << page->loadError()->toStdString();
    EXPECT_EQ(page->text("slug"), "grey-parrot");
    EXPECT_EQ(page->text("weight_kg"), "0.4");
    EXPECT_EQ(page->selection("diet"), "herbivore");
    EXPECT_TRUE(page->toggleValue("status"));
    type("weight_kg", "0.45");
    runTask(page->submitAndWait());
    EXPECT_TRUE(back) << page->submitError().value_or("").toStdString();

    open(form(createdId));
    waitIdle();
    EXPECT_EQ(page->text("weight_kg"), "0.45");
    EXPECT_EQ(page->text("name"), "Grey Parrot");
    runTask(auth.logout());
}

} // namespace
} // namespace vando::test
