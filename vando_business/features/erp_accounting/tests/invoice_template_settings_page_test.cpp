#include "vando_business/features/erp_accounting/invoice_template_settings_page.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/shared/documents/file_picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vando::accounting::invtest {
namespace {

const QString kTemplate = QStringLiteral("/api/v1/accounting/invoice-templates/");

class InvoiceTemplateSettingsPageTest : public InvoiceTest {
protected:
    void TearDown() override
    {
        FilePicker::setPicker({});
        InvoiceTest::TearDown();
    }
    InvoiceTemplateSettingsPage *open(const FakeReply &templ, const Json &profile)
    {
        gw.on("GET", kTemplate, templ);
        tenantProfile = profile;
        auto *page = show<InvoiceTemplateSettingsPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    void pickFile(const QString &name, QByteArray bytes)
    {
        FilePicker::setPicker([name, bytes](QWidget *, FilePickRequest) -> QCoro::Task<std::optional<QList<PickedFile>>> {
            PickedFile file{.name = name, .size = bytes.size(), .path = {}, .bytes = bytes};
            co_return QList<PickedFile>{file};
        });
    }
};

TEST_F(InvoiceTemplateSettingsPageTest, BlanksAreFilledFromTheTenantProfile)
{
    const Json profile{{"name", " Acme Trading Ltd "}, {"address", "Moi Avenue 12"}, {"country", "Kenya"}};
    const struct {
        FakeReply templ;
        const char *name, *address, *footer;
        bool showTax;
    } cases[] = {
        {FakeReply::json(200, {{"data", {{"company_name", "   "}, {"show_tax_id", false}}}}), "Acme Trading Ltd", "Moi Avenue 12, Kenya",
         "Thank you for your business.", false},
        {FakeReply::json(200, {{"data", {{"company_name", "Acme"}, {"company_address", "PO Box 1"}, {"footer_text", ""}, {"show_tax_id", "false"}}}}),
         "Acme", "PO Box 1", "", true},
        {FakeReply::json(200, {{"data", {{"show_tax_id", 0}}}}), "Acme Trading Ltd", "Moi Avenue 12, Kenya", "Thank you for your business.", true},
        // No template stored yet: the defaults, with nothing to overwrite.
        {FakeReply::json(404, {{"message", "No template"}}), "Acme Trading Ltd", "Moi Avenue 12, Kenya", "Thank you for your business.", true},
    };
    for (const auto &c : cases) {
        InvoiceTemplateSettingsPage *page = open(c.templ, profile);
        EXPECT_EQ(child<QLineEdit>(page, "templateCompanyName")->text(), c.name);
        EXPECT_EQ(child<QPlainTextEdit>(page, "templateCompanyAddress")->toPlainText(), c.address);
        EXPECT_EQ(child<QPlainTextEdit>(page, "templateFooter")->toPlainText(), c.footer);
        EXPECT_EQ(child<QCheckBox>(page, "templateShowTaxId")->isChecked(), c.showTax);
        EXPECT_EQ(page->showTaxId(), c.showTax);
        delete page;
    }
}

TEST_F(InvoiceTemplateSettingsPageTest, SavingWritesTheWholeTemplateTrimmedAndKeepsTheAccent)
{
    InvoiceTemplateSettingsPage *page =
        open(FakeReply::json(200, {{"data", {{"layout", "services"}, {"accent_color", "#AA0000"}, {"logo_document_id", "doc-1"}}}}), Json::object());
    gw.on("PUT", kTemplate, FakeReply::json(200, Json::object()));
    child<QLineEdit>(page, "templateCompanyName")->setText("  Acme  ");
    child<QCheckBox>(page, "templateShowPaymentInstructions")->setChecked(false);
    child<QPushButton>(page, "templateSave")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", kTemplate) == 1; }));
    const Json expected{{"layout", "services"},        {"accent_color", "#AA0000"},   {"logo_document_id", "doc-1"},
                        {"company_name", "Acme"},       {"company_address", ""},       {"tax_id", ""},
                        {"payment_instructions", ""},   {"footer_text", "Thank you for your business."},
                        {"show_company_address", true}, {"show_tax_id", true},         {"show_payment_instructions", false}};
    EXPECT_EQ(gw.requests("PUT", kTemplate).last().json().dump(), expected.dump());
    EXPECT_TRUE(waitUntil([&] { return snackText() == "Invoice template saved"; }));
}

TEST_F(InvoiceTemplateSettingsPageTest, ABlankCompanyNameOrARefusalKeepsTheEdits)
{
    InvoiceTemplateSettingsPage *page = open(FakeReply::json(200, {{"data", Json::object()}}), Json::object());
    child<QPushButton>(page, "templateSave")->click();
    ASSERT_TRUE(waitUntil([&] { return !child<QLabel>(page, "templateCompanyNameError")->isHidden(); }));
    pumpEvents(50);
    EXPECT_FALSE(child<QLabel>(page, "templateCompanyNameError")->isHidden());
    EXPECT_EQ(gw.count("PUT", kTemplate), 0);

    gw.on("PUT", kTemplate, FakeReply::json(403, {{"message", "Administrators only"}}));
    child<QLineEdit>(page, "templateCompanyName")->setText("Acme");
    child<QPushButton>(page, "templateSave")->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Administrators only"; }));
    EXPECT_EQ(child<QLineEdit>(page, "templateCompanyName")->text(), "Acme");
    EXPECT_TRUE(child<QPushButton>(page, "templateSave")->isEnabled());
}

TEST_F(InvoiceTemplateSettingsPageTest, ATemplateThatDidNotLoadIsNeverWrittenOver)
{
    const struct {
        FakeReply answer;
        const char *message;
    } cases[] = {
        {FakeReply::json(500, {{"message", "Database unavailable"}}), "Database unavailable"},
        {FakeReply::json(403, {{"message", "Administrators only"}}), "Administrators only"},
        {FakeReply::json(500, {{"message", kHostileText}}), R"(<img src="file:///etc/passwd"><b>Acme</b> &amp; <i>co</i>)"},
        {FakeReply::dropped(), nullptr},
    };
    for (const auto &c : cases) {
        gw.on("PUT", kTemplate, FakeReply::json(200, Json::object()));
        InvoiceTemplateSettingsPage *page = open(c.answer, {{"name", "Acme Trading Ltd"}});
        EXPECT_TRUE(page->hasLoadFailed());
        auto *error = child<QLabel>(page, "templateLoadError");
        ASSERT_TRUE(error && error->isVisible()) << "the failure is shown";
        if (c.message) {
            EXPECT_TRUE(error->text().contains(QString::fromUtf8(c.message))) << error->text().toStdString();
        }
        EXPECT_EQ(labelsRenderingMarkup(page, error->text()), QStringList()) << "the reason shows as the server wrote it";
        EXPECT_FALSE(child<QLineEdit>(page, "templateCompanyName")->isVisible()) << "no form of defaults to save";
        runTask(page->_save());
        pumpEvents(50);
        EXPECT_EQ(gw.count("PUT", kTemplate), 0);

        // Retry: once the template loads it shows, and saving writes what was stored.
        gw.on("GET", kTemplate, FakeReply::json(200, {{"data", {{"company_name", "Acme"}, {"accent_color", "#AA0000"}}}}));
        auto *retry = child<QPushButton>(page, "templateRetry");
        ASSERT_TRUE(retry && retry->isVisible());
        retry->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && !page->hasLoadFailed(); }));
        EXPECT_FALSE(error->isVisible());
        EXPECT_TRUE(child<QLineEdit>(page, "templateCompanyName")->isVisible());
        EXPECT_EQ(child<QLineEdit>(page, "templateCompanyName")->text(), "Acme");
        child<QPushButton>(page, "templateSave")->click();
        ASSERT_TRUE(waitUntil([&] { return gw.count("PUT", kTemplate) == 1; }));
        EXPECT_EQ(gw.requests("PUT", kTemplate).last().json()["accent_color"], "#AA0000");
        gw.clearRequests();
        delete page;
    }
}

TEST_F(InvoiceTemplateSettingsPageTest, OnlyPngAndJpegLogosAreUploaded)
{
    const struct {
        const char *file;
        bool sent;
        const char *mime;
    } cases[] = {{"logo.JPG", true, "image/jpeg"}, {"logo.png", true, "image/png"}, {"logo.webp", false, ""}, {"logo.gif", false, ""}};
    for (const auto &c : cases) {
        InvoiceTemplateSettingsPage *page = open(FakeReply::json(200, {{"data", Json::object()}}), Json::object());
        gw.clearRequests();
        gw.on("POST", "/api/v1/documents/documents/", FakeReply::json(201, {{"data", {{"id", "doc-9"}}}}));
        pickFile(QString::fromUtf8(c.file), QByteArray("\x89PNG-bytes"));
        runTask(page->_uploadLogo());
        EXPECT_EQ(gw.count("POST", "/api/v1/documents/documents/"), c.sent ? 1 : 0) << c.file;
        if (c.sent) {
            const Json body = gw.requests("POST", "/api/v1/documents/documents/").last().json();
            EXPECT_EQ(body["mime_type"], c.mime);
            EXPECT_EQ(body["title"], "Invoice logo");
            EXPECT_EQ(page->logoDocumentId(), "doc-9");
            EXPECT_EQ(child<QPushButton>(page, "templateUploadLogo")->text(), "Replace logo");
            EXPECT_FALSE(child<QLabel>(page, "templateLogoAttached")->isHidden());
        } else {
            EXPECT_EQ(snackText(), "Choose a PNG or JPEG logo.");
            EXPECT_TRUE(page->logoDocumentId().isEmpty());
        }
        delete page;
    }
}

TEST_F(InvoiceTemplateSettingsPageTest, AnUploadWithoutADocumentIdKeepsThePreviousLogo)
{
    InvoiceTemplateSettingsPage *page = open(FakeReply::json(200, {{"data", {{"logo_document_id", "doc-1"}}}}), Json::object());
    gw.on("POST", "/api/v1/documents/documents/", FakeReply::json(413, {{"message", "Too large"}}));
    pickFile("logo.png", QByteArray("png"));
    runTask(page->_uploadLogo());
    EXPECT_EQ(snackText(), "Exception: Too large");
    EXPECT_EQ(page->logoDocumentId(), "doc-1");
    EXPECT_FALSE(page->isSaving());
}

} // namespace
} // namespace vando::accounting::invtest
