#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/erp_documents/document_storage_settings_page.h"
#include "vando_business/features/erp_documents/documents_pages.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_business/shared/documents/linked_documents_panel.h"
#include "vando_business/shared/media/markdown_text.h"
#include "vando_core/src/services/app_services.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando::shots {

using doctest::file;
using doctest::ScriptedPicker;
using doctest::shown;
using test::FakeReply;
using test::runTask;
using test::waitUntil;

// Renders the views into PNGs for review when VANDO_SCREENSHOTS names a folder; skipped otherwise.
class Screenshots : public test::CoreTest {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        CustomFieldsApi::resetForTests();
    }
    void save(QWidget *widget, const QString &name)
    {
        test::pumpEvents(150);
        EXPECT_TRUE(widget->grab().save(folder + "/" + name + ".png"));
    }
    QString folder;
    test::FakeGateway gw;
};

TEST_F(Screenshots, Views)
{
    gw.on("GET", "/api/v1/custom-fields",
          FakeReply::json(200, {{"data", Json::array({
                                             Json{{"id", "1"}, {"field_key", "tier"}, {"label", "Customer tier"}, {"field_type", "select"},
                                                  {"options", {"Gold", "Silver"}}, {"is_required", true}},
                                             Json{{"id", "2"}, {"field_key", "vip"}, {"label", "VIP"}, {"field_type", "boolean"}},
                                             Json{{"id", "3"}, {"field_key", "budget"}, {"label", "Budget"}, {"field_type", "number"},
                                                  {"help_text", "In Kenyan shillings"}},
                                             Json{{"id", "4"}, {"field_key", "since"}, {"label", "Customer since"}, {"field_type", "date"}},
                                             Json{{"id", "5"}, {"field_key", "notes"}, {"label", "Notes"}, {"field_type", "long_text"}},
                                             Json{{"id", "6"}, {"field_key", "tags"}, {"label", "Interests"}, {"field_type", "multi_select"},
                                                  {"options", {"Retail", "Wholesale", "Export"}}},
                                         })}}));
    gw.on("GET", "/api/v1/custom-fields/values",
          FakeReply::json(200, {{"data", {{"vip", true}, {"budget", "1,250,000"}, {"since", "2021-04-01"}, {"tags", {"Retail"}}}}}));
    {
        QWidget page;
        page.resize(900, 520);
        auto *layout = new QVBoxLayout(&page);
        auto *section = new CustomFieldsSection(
            {.module = "crm", .resource = "customers", .recordId = QStringLiteral("7"), .validating = true}, &page);
        layout->addWidget(section);
        layout->addStretch(1);
        page.show();
        ASSERT_TRUE(waitUntil([section] { return section->isLoaded(); }));
        shown<QLineEdit>(&page, "cf_budget")->setText("12a");
        section->validate();
        save(&page, "custom_fields_section");
    }
    gw.on("GET", "/api/v1/documents/documents/links",
          FakeReply::json(200, {{"data", Json::array({
                                             Json{{"id", "l1"}, {"document_id", "d1"}, {"doc_title", "Employment contract"},
                                                  {"doc_name", "contract_v2.pdf"}, {"doc_mime_type", "application/pdf"},
                                                  {"doc_file_size", 183500}, {"document_type_name", "Contract"}},
                                             Json{{"id", "l2"}, {"document_id", "d2"}, {"doc_title", ""}, {"doc_name", "payroll.xlsx"},
                                                  {"doc_mime_type", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
                                                  {"doc_file_size", 20480}},
                                         })}}));
    {
        QWidget page;
        page.resize(640, 260);
        auto *layout = new QVBoxLayout(&page);
        auto *panel = new LinkedDocumentsPanel({.linkedType = "employee", .linkedId = "e1"}, &page);
        layout->addWidget(panel);
        layout->addStretch(1);
        page.show();
        ASSERT_TRUE(waitUntil([panel] { return !panel->isLoading(); }));
        save(&page, "linked_documents_panel");
    }
    gw.on("GET", "/api/v1/documents/storage-config/backends",
          FakeReply::json(200, {{"data", {{"data", Json::array()}, {"can_configure", true}}}}));
    gw.on("GET", "/api/v1/documents/storage-config", FakeReply::json(200, {{"data", {{"backend", "s3"}}}}));
    gw.on("GET", "/api/v1/documents/storage-config/history",
          FakeReply::json(200, {{"data", Json::array({Json{{"backend", "s3"}, {"is_active", true}, {"created_by", "admin"},
                                                           {"created_at", "2026-12-01T09:30:00Z"}},
                                                      Json{{"backend", "local"}, {"created_by", "admin"},
                                                           {"created_at", "2026-11-02T14:07:00Z"}}})}}));
    {
        documents::DocumentStorageSettingsPage page;
        page.resize(900, 1100);
        page.show();
        ASSERT_TRUE(waitUntil([&page] { return !page.isLoading(); }));
        page.selectProvider("s3");
        shown<QLineEdit>(&page, "storageField_bucket")->setText("vando-docs");
        shown<QLineEdit>(&page, "storageField_secret_access_key")->setText("not-shown");
        save(&page, "document_storage_settings");
    }
    {
        ScriptedPicker picker(QList<PickedFile>{file("Q3_sales-report.pdf", QByteArray(2621440, 'x')), file("notes.txt", "n")});
        gw.on("POST", "/api/v1/documents/documents/", FakeReply::json(201, {{"data", {{"id", "1"}}}}));
        gw.on("POST", "/api/v1/documents/documents/", FakeReply::json(422, {{"message", "This file type is not allowed"}}));
        documents::DocumentUploadPage page;
        page.resize(900, 900);
        page.show();
        runTask(page.pickFiles());
        runTask(page.uploadAll());
        save(&page, "document_upload");
    }
    {
        QFont font;
        font.setPointSize(11);
        MarkdownText text("## Sales this quarter\nRevenue grew **12%** on *last* quarter; see `orders_q3`.\n- Retail up\n- Export flat\n"
                          "| Region | Revenue | Change |\n|---|---:|---|\n| Nairobi | 4,200,000 | +15% |\n| Mombasa | 1,100,000 |\n"
                          "<script>alert('stays text')</script>",
                          MarkdownStyle{.font = font});
        text.resize(560, 360);
        text.show();
        save(&text, "markdown_text");
    }
}

} // namespace vando::shots
