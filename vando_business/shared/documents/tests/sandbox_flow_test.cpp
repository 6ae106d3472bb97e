#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_business/shared/documents/documents_api.h"
#include "vando_business/shared/documents/linked_documents_panel.h"
#include "vando_business/shared/documents/pending_docs_section.h"
#include "vando_core/src/services/app_services.h"

#include <QLineEdit>
#include <QPushButton>

namespace vando::sandboxflow {

using doctest::file;
using doctest::ScriptedPicker;
using doctest::clickShown;
using test::runTask;
using test::waitUntil;

// The client's documents and custom fields against the local sandbox back end, in process.
class SandboxFlowTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        AppServices::clear();
        CustomFieldsApi::resetForTests();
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
        CustomFieldsApi::resetForTests();
        AppServices::clear();
        auth.reset();
        CoreTest::TearDown();
    }
    sandbox::SandboxServer server;
    std::unique_ptr<AuthController> auth;
    QWidget host;
};

TEST_F(SandboxFlowTest, ADocumentIsUploadedLinkedDownloadedAndUnlinked)
{
    ScriptedPicker picker(QList<PickedFile>{file("contract_v2.pdf", "%PDF-1.4 body")});
    auto *section = new PendingDocsSection({.linkedType = "task", .linkedId = QStringLiteral("t-1")}, &host);
    host.resize(900, 700);
    host.show();
    ASSERT_TRUE(waitUntil([section] { return section->linkedPanel() && !section->linkedPanel()->isLoading(); }));
    ASSERT_TRUE(clickShown<QPushButton>(&host, "pdsAddFiles"));
    ASSERT_TRUE(waitUntil([section] { return section->pendingDocs().size() == 1; }));
    ASSERT_TRUE(clickShown<QPushButton>(&host, "pdsUpload"));
    LinkedDocumentsPanel *panel = section->linkedPanel();
    ASSERT_TRUE(waitUntil([panel] { return panel->rows().size() == 1; }));
    const Json row = panel->rows().first();
    EXPECT_EQ(json::text(row, "doc_name"), "contract_v2.pdf");
    EXPECT_EQ(json::text(row, "doc_title"), "contract v2");
    EXPECT_EQ(json::text(row, "doc_mime_type"), "application/pdf");
    EXPECT_EQ(json::text(row, "uploaded_by"), QString()); // the link row carries the document's own keys only

    const QString documentId = json::text(row, "document_id");
    const RawResponse bytes = runTask(DocumentsApi::download(documentId));
    EXPECT_EQ(bytes.statusCode, 200);
    EXPECT_EQ(bytes.body, "%PDF-1.4 body");
    const ApiResponse stored = runTask(ApiClient::instance().get(DocumentsApi::kDocumentsPath + documentId));
    EXPECT_EQ(json::text(stored.body(), "uploaded_by"), "admin");

    const ApiResponse unlinked = runTask(DocumentsApi::unlink(json::text(row, "id")));
    EXPECT_TRUE(unlinked.isSuccess());
    runTask(panel->reload());
    EXPECT_TRUE(panel->rows().isEmpty());
    const ApiResponse all = runTask(ApiClient::instance().get(DocumentsApi::kDocumentsPath));
    bool stillStored = false;
    for (const Json &doc : all.list())
        stillStored = stillStored || json::text(doc, "id") == documentId;
    EXPECT_TRUE(stillStored);
}

TEST_F(SandboxFlowTest, CustomValuesAreKeptPerRecord)
{
    const ApiResponse created = runTask(ApiClient::instance().post(
        "/custom-fields", Json{{"entity_type", "party.persons"}, {"field_key", "tier"}, {"label", "Tier"},
                               {"field_type", "select"}, {"options", {"Gold", "Silver"}}}));
    ASSERT_TRUE(created.isSuccess()) << created.data().dump();
    auto *section = new CustomFieldsSection({.module = "party", .resource = "persons", .recordId = QStringLiteral("p1")}, &host);
    host.show();
    ASSERT_TRUE(waitUntil([section] { return section->isLoaded(); }));
    ASSERT_EQ(section->definitions().size(), 1);
    EXPECT_EQ(section->collect(), (Json{{"tier", nullptr}}));
    ASSERT_EQ(runTask(CustomFieldsApi::saveValues("party.persons", "p1", Json{{"tier", "Gold"}})), std::nullopt);
    const CustomFieldValuesResult read = runTask(CustomFieldsApi::values("party.persons", "p1"));
    ASSERT_TRUE(read.values);
    EXPECT_EQ(*read.values, (Json{{"tier", "Gold"}}));
    const QHash<QString, Json> many = runTask(CustomFieldsApi::valuesFor("party.persons", {"p1", "p2"}));
    EXPECT_EQ(many.value("p1"), (Json{{"tier", "Gold"}}));
    EXPECT_EQ(many.value("p2"), Json::object());
}

} // namespace vando::sandboxflow
