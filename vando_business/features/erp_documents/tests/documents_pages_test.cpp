#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "test_support/src/hostile_text.h"

#include "vando_business/features/erp_documents/document_storage_settings_page.h"
#include "vando_business/features/erp_documents/documents_pages.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>

namespace vando::documents {

using doctest::file;
using doctest::pressInDialog;
using doctest::ScriptedPicker;
using doctest::shown;
using test::FakeReply;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

const QString kDocs = QStringLiteral("/api/v1/documents/documents/");
const QString kConfig = QStringLiteral("/api/v1/documents/storage-config");

bool gwDone(DocumentUploadPage *page);

class PagesTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(1000, 800);
        snacks = VandoSnackHost::install(&host);
    }
    void TearDown() override
    {
        AppServices::clear();
        CoreTest::TearDown();
    }
    template <typename Page, typename... Args>
    Page *show(Args &&...args)
    {
        auto *page = new Page(std::forward<Args>(args)..., &host);
        page->resize(1000, 800);
        host.show();
        page->show();
        return page;
    }
    test::FakeGateway gw;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

TEST_F(PagesTest, CleanTitlesFromFileNames)
{
    const struct {
        const char *name;
        const char *title;
    } cases[] = {
        {"Q3_sales-report (final).pdf", "Q3 sales report final"},
        {"invoice__2024--05.PDF", "invoice 2024 05"},
        {"archive.tar.gz", "archive tar"},
        {"Résumé.docx", "R sum"},
        {".env", ""},
        {"no-extension", "no extension"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DocumentUploadPage::cleanTitle(QString::fromUtf8(c.name)), c.title) << c.name;
}

TEST_F(PagesTest, UploadPageReportsEachFileAndRetriesOnlyTheFailedOnes)
{
    ScriptedPicker picker(QList<PickedFile>{file("one.pdf", "1"), file("two.pdf", "2"), file("three.pdf", "3")});
    auto *page = show<DocumentUploadPage>();
    shown<QPushButton>(&host, "uploadBrowse")->click();
    ASSERT_TRUE(waitUntil([&] {
        auto *count = shown<QLabel>(&host, "uploadCount");
        return page->entries().size() == 3 && count && count->text() == "3 files selected";
    }));
    EXPECT_EQ(shown<QLabel>(&host, "uploadCount")->text(), "3 files selected");
    shown<QLineEdit>(&host, "uploadTitle_0")->setText("  First  ");

    int n = 0;
    gw.setHandler([&n](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.method != "POST" || r.path != "/api/v1/documents/documents/")
            return std::nullopt;
        ++n;
        if (n == 2)
            return FakeReply::json(422, {{"message", "Type not allowed"}});
        return FakeReply::json(201, {{"data", {{"id", n}}}});
    });
    shown<QPushButton>(&host, "uploadGo")->click();
    ASSERT_TRUE(waitUntil([&] {
        auto *banner = shown<QLabel>(&host, "uploadFailedBanner");
        return !page->isUploading() && gwDone(page) && banner
            && banner->text() == "⚠  1 file(s) failed. Fix and retry or remove them.";
    }));
    using S = DocumentUploadPage::UploadStatus;
    EXPECT_EQ(page->entries()[0].status, S::done);
    EXPECT_EQ(page->entries()[1].status, S::error);
    EXPECT_EQ(page->entries()[1].error, std::optional<QString>("Type not allowed"));
    EXPECT_EQ(page->entries()[2].status, S::done);
    EXPECT_FALSE(page->isAllDone());
    EXPECT_EQ(shown<QLabel>(&host, "uploadFailedBanner")->text(), "⚠  1 file(s) failed. Fix and retry or remove them.");
    EXPECT_EQ(shown<QPushButton>(&host, "uploadGo")->text(), "Upload 1 Document");
    const Json first = gw.requests("POST", kDocs).first().json();
    EXPECT_EQ(first["title"], "First");
    EXPECT_EQ(first["description"], "");
    EXPECT_EQ(first["file_name"], "one.pdf");

    shown<QPushButton>(&host, "uploadGo")->click();
    ASSERT_TRUE(waitUntil([&] { return page->isAllDone() && shown<QWidget>(&host, "uploadSuccess"); }));
    EXPECT_EQ(gw.requests("POST", kDocs).size(), 4);
    EXPECT_EQ(gw.requests("POST", kDocs).last().json()["file_name"], "two.pdf");
    EXPECT_TRUE(shown<QWidget>(&host, "uploadSuccess"));
    shown<QPushButton>(&host, "uploadAnother")->click();
    EXPECT_TRUE(page->entries().isEmpty());
    EXPECT_EQ(shown<QLabel>(&host, "uploadCount")->text(), "No files selected yet");
}

bool gwDone(DocumentUploadPage *page)
{
    for (const auto &e : page->entries())
        if (e.status == DocumentUploadPage::UploadStatus::uploading || e.status == DocumentUploadPage::UploadStatus::pending)
            return false;
    return true;
}

TEST_F(PagesTest, UploadPageRefusesOversizedFilesAndSurvivesATransportFailure)
{
    PickedFile huge{.name = "huge.iso", .size = FilePicker::kMaxFileBytes + 1, .path = "/nonexistent/huge.iso",
                    .bytes = std::nullopt};
    ScriptedPicker picker(QList<PickedFile>{huge, file("small.txt", "s")});
    auto *page = show<DocumentUploadPage>();
    shown<QPushButton>(&host, "uploadBrowse")->click();
    ASSERT_TRUE(waitUntil([page] { return page->entries().size() == 1; }));
    ASSERT_TRUE(snacks->current());
    EXPECT_EQ(snacks->current()->message(), "huge.iso is larger than 50 MB and was not added.");
    EXPECT_EQ(page->entries()[0].file.name, "small.txt");

    gw.on("POST", kDocs, FakeReply::dropped());
    runTask(page->uploadAll());
    EXPECT_FALSE(page->isUploading());
    EXPECT_EQ(page->entries()[0].status, DocumentUploadPage::UploadStatus::error);
    EXPECT_EQ(page->entries()[0].error, std::optional<QString>(ConnectionFailure::sentence()));

    auto *empty = show<DocumentUploadPage>();
    runTask(empty->uploadAll());
    EXPECT_EQ(empty->errorText(), std::optional<QString>("Please select at least one file."));
}

TEST_F(PagesTest, ListPageDeletesOnlyAfterConfirmingAndReportsRefusals)
{
    gw.on("GET", kDocs, FakeReply::json(200, {{"data", Json::array({Json{{"id", "7"}, {"name", "a.pdf"}, {"title", "A"}},
                                                                     Json{{"name", "no-id.pdf"}}})}}));
    auto *page = show<DocumentsListPage>();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_FALSE(shown<QToolButton>(&host, "docView_1")->isEnabled());
    EXPECT_FALSE(shown<QToolButton>(&host, "docDelete_1")->isEnabled());

    shown<QToolButton>(&host, "docDelete_0")->click();
    ASSERT_TRUE(pressInDialog("confirmDialog", "confirmCancel"));
    EXPECT_EQ(gw.count("DELETE", kDocs + "7"), 0);

    gw.on("DELETE", kDocs + "7", FakeReply::json(409, {{"message", "Document is linked"}}));
    shown<QToolButton>(&host, "docDelete_0")->click();
    ASSERT_TRUE(pressInDialog("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([this] { return snacks->current() != nullptr; }));
    EXPECT_EQ(snacks->current()->message(), "Document is linked");
    EXPECT_EQ(page->rows().size(), 2);
}

TEST_F(PagesTest, ListAndViewLoads)
{
    gw.on("GET", kDocs, FakeReply::json(500, {{"message", "down"}}));
    auto *list = show<DocumentsListPage>();
    ASSERT_TRUE(waitUntil([list] { return !list->isLoading(); }));
    EXPECT_EQ(list->errorText(), std::optional<QString>("down"));
    EXPECT_TRUE(shown<QWidget>(&host, "docsEmpty"));

    const struct {
        FakeReply reply;
        std::optional<QString> id;
        std::optional<QString> error;
    } cases[] = {
        {FakeReply::json(200, {{"data", {{"data", {{"id", "7"}}}}}}), QStringLiteral("7"), std::nullopt},
        {FakeReply::json(200, Json::array({1, 2})), std::nullopt, QStringLiteral("Unexpected response format")},
        {FakeReply::json(404, {{"error", "gone"}}), std::nullopt, QStringLiteral("gone")},
        {FakeReply::dropped(), std::nullopt, ConnectionFailure::sentence()},
    };
    for (const auto &c : cases) {
        gw.reset();
        gw.on("GET", kDocs + "7", c.reply);
        auto *view = show<DocumentViewPage>(QStringLiteral("7"));
        ASSERT_TRUE(waitUntil([view] { return !view->isLoading(); }));
        EXPECT_EQ(view->record() ? json::text(*view->record(), "id") : std::optional<QString>(), c.id);
        EXPECT_EQ(view->errorText(), c.error);
        delete view;
    }
    EXPECT_EQ(DocumentViewPage::formatDate(Json("not a date")), "not a date");
    EXPECT_EQ(DocumentViewPage::formatDate(Json()), "—");
    const QString local = QDateTime(QDate(2024, 3, 5), QTime(8, 7), Qt::UTC).toLocalTime().toString("yyyy-MM-dd HH:mm");
    EXPECT_EQ(DocumentViewPage::formatDate(Json("2024-03-05T08:07:00Z")), local);
    EXPECT_EQ(DocumentViewPage::formatDate(Json("2024-03-05T08:07:00")), "2024-03-05 08:07");
    EXPECT_EQ(DocumentsListPage::downloadName(Json{{"name", "reports/q3.pdf"}}), "q3.pdf");
    EXPECT_EQ(DocumentsListPage::downloadName(Json::object()), "—");
}

// File names, titles, descriptions and refusals come from people and the server: the library
// pages show them as typed and never render their markup.
TEST_F(PagesTest, LibraryPagesShowServerAndUserTextAsTyped)
{
    const QString h = test::kHostileText;
    const Json doc{{"id", "7"}, {"name", h}, {"title", h}, {"description", h}, {"uploaded_by", h}, {"mime_type", h}};
    gw.on("GET", kDocs, FakeReply::json(200, {{"data", Json::array({doc})}}));
    gw.on("GET", kDocs + "7", FakeReply::json(200, {{"data", doc}}));
    gw.on("POST", kDocs, FakeReply::json(422, {{"message", h}}));
    const auto showsHostileText = [h](QWidget *page) {
        for (const QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(h))
                return true;
        return false;
    };
    const struct {
        const char *name;
        std::function<QWidget *()> open;
    } pages[] = {
        {"list", [this] { return show<DocumentsListPage>(); }},
        {"view", [this] { return show<DocumentViewPage>(QStringLiteral("7")); }},
        {"upload with a refused file", [this] {
             auto *page = show<DocumentUploadPage>();
             shown<QPushButton>(&host, "uploadBrowse")->click();
             return page;
         }},
    };
    ScriptedPicker picker(QList<PickedFile>{file(h + ".pdf", "x")});
    for (const auto &p : pages) {
        QWidget *page = p.open();
        if (auto *upload = qobject_cast<DocumentUploadPage *>(page)) {
            ASSERT_TRUE(waitUntil([upload] { return upload->entries().size() == 1; }));
            shown<QPushButton>(&host, "uploadGo")->click();
            ASSERT_TRUE(waitUntil([upload] { return !upload->isUploading() && upload->entries()[0].error; }));
        }
        ASSERT_TRUE(waitUntil([&] { return showsHostileText(page); })) << p.name;
        EXPECT_EQ(test::labelsRenderingMarkup(page, h).join(QLatin1Char('\n')).toStdString(), "") << p.name;
        delete page;
    }
}

class StorageTest : public PagesTest {
protected:
    DocumentStorageSettingsPage *loaded(FakeReply backends, FakeReply config, FakeReply history = FakeReply::json(200, {{"data", Json::array()}}))
    {
        gw.on("GET", kConfig + "/backends", backends);
        gw.on("GET", kConfig, config);
        gw.on("GET", kConfig + "/history", history);
        auto *page = show<DocumentStorageSettingsPage>();
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        return page;
    }
    static FakeReply configurable(bool can) { return FakeReply::json(200, {{"data", {{"data", Json::array()}, {"can_configure", can}}}}); }
};

TEST_F(StorageTest, WhoManagesStorageFollowsOnlyTheNestedAnswer)
{
    const struct {
        const char *name;
        FakeReply backends;
        bool managed;
        int providers;
    } cases[] = {
        {"may configure", configurable(true), false, 5},
        {"platform", configurable(false), true, 5},
        {"plain list", FakeReply::json(200, Json::array({Json{{"id", "local"}}})), true, 1},
        {"flag as text", FakeReply::json(200, {{"data", {{"data", Json::array()}, {"can_configure", "true"}}}}), true, 5},
    };
    for (const auto &c : cases) {
        gw.reset();
        auto *page = loaded(c.backends, FakeReply::json(200, {{"data", {{"backend", "s3"}}}}));
        if (c.providers == 1) {
            delete page;
            continue;
        }
        EXPECT_EQ(page->isPlatformManaged(), c.managed) << c.name;
        EXPECT_EQ(shown<QLabel>(&host, "activeLabel")->text(),
                  c.managed ? QString("Platform-managed storage") : QString("AWS S3 / S3-Compatible"))
            << c.name;
        EXPECT_EQ(shown<QPushButton>(&host, "storageRevert") != nullptr, !c.managed) << c.name;
        EXPECT_EQ(page->catalogue().size(), c.providers) << c.name; // an empty server catalogue keeps ours
        delete page;
    }
}

TEST_F(StorageTest, RequiredSettingsAndTrimmedValues)
{
    auto *page = loaded(configurable(true), FakeReply::json(404, {{"message", "none"}}));
    page->selectProvider("s3");
    shown<QPushButton>(&host, "storageSave")->click();
    EXPECT_TRUE(waitUntil([this] { return shown<QLabel>(&host, "storageFieldError_secret_access_key") != nullptr; }));
    test::pumpEvents(20); // nothing may be sent
    for (const char *key : {"bucket", "region", "access_key_id", "secret_access_key"})
        EXPECT_TRUE(shown<QLabel>(&host, QStringLiteral("storageFieldError_") + key)) << key;
    EXPECT_FALSE(shown<QLabel>(&host, "storageFieldError_endpoint"));
    EXPECT_EQ(gw.count("POST", kConfig + "/"), 0);

    // Secrets start hidden and the reveal button shows them.
    QLineEdit *secret = shown<QLineEdit>(&host, "storageField_secret_access_key");
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    shown<QToolButton>(&host, "storageReveal_secret_access_key")->click();
    EXPECT_EQ(secret->echoMode(), QLineEdit::Normal);

    shown<QLineEdit>(&host, "storageField_bucket")->setText("  my-bucket  ");
    shown<QLineEdit>(&host, "storageField_region")->setText("eu-west-1");
    shown<QLineEdit>(&host, "storageField_access_key_id")->setText("AKIA");
    secret->setText("s3cr3t");
    gw.on("POST", kConfig + "/", FakeReply::json(500, {{"error", "Bucket unreachable"}}));
    runTask(page->save());
    EXPECT_EQ(gw.last()->json(), (Json{{"backend", "s3"},
                                       {"config", {{"bucket", "my-bucket"}, {"region", "eu-west-1"},
                                                   {"access_key_id", "AKIA"}, {"secret_access_key", "s3cr3t"}}}}));
    EXPECT_EQ(page->errorText(), std::optional<QString>("Bucket unreachable"));
    // A refused save keeps what was typed.
    EXPECT_EQ(shown<QLineEdit>(&host, "storageField_bucket")->text(), "  my-bucket  ");
}

TEST_F(StorageTest, LocalNeedsAPathBeforeItCanBeSaved)
{
    auto *page = loaded(configurable(true), FakeReply::json(404, {{"message", "none"}}));
    EXPECT_EQ(page->selectedProvider(), std::optional<QString>("local"));
    QPushButton *save = shown<QPushButton>(&host, "storageSave");
    EXPECT_FALSE(save->isEnabled());
    shown<QLineEdit>(&host, "storageField_base_path")->setText("data/docs");
    EXPECT_TRUE(save->isEnabled());
    shown<QLineEdit>(&host, "storageField_base_path")->setText("  ");
    EXPECT_FALSE(save->isEnabled());
    auto *selector = shown<QComboBox>(&host, "storageProvider");
    EXPECT_EQ(selector->findData("platform"), -1);
}

TEST_F(StorageTest, AFailedLoadCannotSaveItsDefaultsOverTheRealConfiguration)
{
    const struct {
        const char *name;
        FakeReply config;
    } cases[] = {
        {"no connection", FakeReply::dropped()},
        {"server error", FakeReply::json(500, {{"message", "down"}})},
    };
    for (const auto &c : cases) {
        gw.reset();
        auto *page = loaded(configurable(true), c.config);
        EXPECT_FALSE(page->hasLoaded()) << c.name;
        // Without any answer the page stays in its first, platform-managed state and shows no
        // form; with the catalogue but not the configuration, the form shows and cannot save.
        if (QLineEdit *path = shown<QLineEdit>(&host, "storageField_base_path")) {
            path->setText("data/docs");
            EXPECT_FALSE(shown<QPushButton>(&host, "storageSave")->isEnabled()) << c.name;
            EXPECT_TRUE(shown<QLabel>(&host, "storageNotLoaded")) << c.name;
        } else {
            EXPECT_TRUE(page->isPlatformManaged()) << c.name;
            EXPECT_TRUE(page->errorText()) << c.name;
        }
        page->selectProvider("local");
        runTask(page->save());
        EXPECT_EQ(gw.count("POST", kConfig + "/"), 0) << c.name;
        delete page;
    }
}

TEST_F(StorageTest, RevertAsksThenReloadsWithItsMessageOrShowsTheReason)
{
    auto *page = loaded(configurable(true), FakeReply::json(200, {{"data", {{"backend", "gcs"}}}}),
                        FakeReply::json(200, {{"data", Json::array({Json{{"backend", "gcs"}, {"is_active", true},
                                                                         {"created_by", "ada"}, {"created_at", "yesterday"}}})}}));
    EXPECT_EQ(shown<QLabel>(&host, "historyBy")->text(), "by ada");
    EXPECT_EQ(shown<QLabel>(&host, "historyDate")->text(), "yesterday");

    shown<QPushButton>(&host, "storageRevert")->click();
    ASSERT_TRUE(pressInDialog("confirmDialog", "confirmCancel"));
    EXPECT_EQ(gw.count("DELETE", kConfig + "/"), 0);

    const struct {
        const char *name;
        FakeReply reply;
        std::optional<QString> error;
        std::optional<QString> success;
    } cases[] = {
        {"refused with a reason", FakeReply::json(409, {{"message", "Storage in use"}}), QStringLiteral("Storage in use"), std::nullopt},
        {"refused without one", FakeReply::json(500, Json::object()), QStringLiteral("Failed to remove configuration."), std::nullopt},
        {"no connection", FakeReply::dropped(), ConnectionFailure::sentence(), std::nullopt},
        {"accepted", FakeReply::json(200, Json::object()), std::nullopt, QStringLiteral("Configuration removed. Using local storage.")},
    };
    for (const auto &c : cases) {
        gw.on("DELETE", kConfig + "/", c.reply);
        const int before = gw.count("DELETE", kConfig + "/");
        shown<QPushButton>(&host, "storageRevert")->click();
        ASSERT_TRUE(pressInDialog("confirmDialog", "confirmOk")) << c.name;
        ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", kConfig + "/") > before && !page->isLoading() &&
                                           page->errorText() == c.error && page->successText() == c.success; }))
            << c.name;
        test::pumpEvents(50);
        EXPECT_EQ(page->errorText(), c.error) << c.name;
        EXPECT_EQ(page->successText(), c.success) << c.name;
    }
    // The reload after the revert went to the server again.
    EXPECT_GE(gw.count("GET", kConfig), 2);
}

} // namespace vando::documents
