#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/shared/erp/erp_bulk_import.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"

#include <QFile>
#include <QStandardPaths>

namespace vando::importflow {

using doctest::file;
using doctest::ScriptedPicker;
using test::runTask;
using test::waitUntil;

// The import dialog against the local sandbox back end, in process: the template it downloads is
// the file the user fills in and sends back.
class BulkImportSandboxTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        AppServices::clear();
        ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
        initializeWith(server.origin());
        AuthController::resetPushStateForTests();
        auth = std::make_unique<AuthController>();
        AppServices::put<VandoAuthController>(auth.get());
        ASSERT_EQ(runTask(auth->login("admin", "Admin#2024")), std::nullopt);
    }
    void TearDown() override
    {
        test::pumpEvents(20);
        AppServices::clear();
        auth.reset();
        CoreTest::TearDown();
    }
    sandbox::SandboxServer server;
    std::unique_ptr<AuthController> auth;
    QWidget host;
};

TEST_F(BulkImportSandboxTest, TemplateFilledInThenDryRunThenImport)
{
    host.resize(900, 700);
    host.show();
    ErpBulkImportDialog dialog({.module = "party", .resource = "persons", .title = {"Persons", "", ""}, .onDone = {},
                                .conflictModes = {"skip", "update", "error"}},
                               &host);
    dialog.open();
    ASSERT_TRUE(waitUntil([&] { return !dialog.isLoadingSpec(); }));
    ASSERT_FALSE(dialog.errorText()) << dialog.errorText()->toStdString();
    ASSERT_GE(dialog.specFields().size(), 2);

    runTask(dialog.downloadTemplate(QStringLiteral("xlsx")));
    runTask(dialog.downloadTemplate(QStringLiteral("csv")));
    QFile saved(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + "/persons_template.csv");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    QByteArray filled = saved.readAll();
    ASSERT_TRUE(filled.startsWith("first_name,last_name"));
    filled += "Amina,Odhiambo,amina@example.com,,female,1990-04-01\r\n"
              "Baraka,,baraka@example.com,,male,\r\n";
    ScriptedPicker picker(QList<PickedFile>{file("persons_template.csv", filled)});
    runTask(dialog.pickFile());

    // The sandbox's demo register comes first; the import adds to it.
    ErpService persons("party", "persons");
    const qsizetype demo = runTask(persons.list()).size();
    ASSERT_TRUE(runTask(dialog.runImport(true)));
    ASSERT_TRUE(dialog.result());
    EXPECT_EQ(json::integer(*dialog.result(), "imported"), 1);
    EXPECT_EQ(json::integer(*dialog.result(), "failed"), 1);
    const Json errors = json::list(*dialog.result(), "errors");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(json::integer(errors[0], "row"), 3);
    EXPECT_EQ(json::text(errors[0], "column"), "last_name");

    EXPECT_EQ(runTask(persons.list()).size(), demo) << "a dry run saves nothing";
    ASSERT_TRUE(runTask(dialog.runImport(false)));
    EXPECT_EQ(json::integer(*dialog.result(), "imported"), 1);
    EXPECT_TRUE(dialog.isVisible()) << "a failed row keeps the dialog open";
    const QList<Json> stored = runTask(persons.list());
    ASSERT_EQ(stored.size(), demo + 1);
    EXPECT_EQ(json::text(stored.last(), "first_name"), "Amina");
}

} // namespace vando::importflow
