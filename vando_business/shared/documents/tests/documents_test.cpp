#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "test_support/src/hostile_text.h"

#include "vando_business/shared/documents/attach_dialog.h"
#include "vando_business/shared/documents/documents_api.h"
#include "vando_business/shared/documents/linked_documents_panel.h"
#include "vando_business/shared/documents/pending_docs_section.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace vando::doctest {

using test::FakeReply;
using test::RecordedRequest;
using test::runTask;
using test::waitUntil;

const QString kDocs = QStringLiteral("/api/v1/documents/documents/");
const QString kLinks = QStringLiteral("/api/v1/documents/documents/links");

class DocumentsTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        host.resize(900, 700);
        snacks = VandoSnackHost::install(&host);
    }
    void TearDown() override
    {
        AppServices::clear();
        CoreTest::TearDown();
    }

    test::FakeGateway gw;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

TEST_F(DocumentsTest, UploadBodiesAndAnswers)
{
    DocumentsApi::Upload upload{.fileName = "Report.PDF", .content = "abc", .title = "", .description = ""};
    const Json body = DocumentsApi::uploadBody(upload, "");
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"file_name", "mime_type", "base64", "uploaded_by", "title", "description"}));
    EXPECT_EQ(body["mime_type"], "application/pdf");
    EXPECT_EQ(body["base64"], "YWJj");
    EXPECT_EQ(DocumentsApi::mimeTypeFor("report.pdf"), DocumentsApi::mimeTypeFor("Report.PDF"));
    EXPECT_EQ(DocumentsApi::mimeTypeFor("notes"), "application/octet-stream");
    EXPECT_EQ(DocumentsApi::mimeTypeFor("notes", "image/jpeg"), "image/jpeg");
    upload.documentTypeId = "";
    upload.tags = "Contract";
    EXPECT_FALSE(DocumentsApi::uploadBody(upload, "").contains("document_type_id"));
    EXPECT_EQ(DocumentsApi::uploadBody(upload, "").value("tags", ""), "Contract");

    const struct {
        ApiResponse response;
        const char *id;
    } answers[] = {
        {ApiResponse(201, Json::parse(R"({"data": {"id": 42}})")), "42"},
        {ApiResponse(200, Json::parse(R"({"id": "a1"})")), "a1"},
        {ApiResponse(200, Json::object()), ""},
        {ApiResponse(200, Json::parse(R"({"data": []})")), ""},
        {ApiResponse(500, Json::parse(R"({"id": "x"})")), ""},
    };
    for (const auto &a : answers)
        EXPECT_EQ(DocumentsApi::newDocumentId(a.response), a.id) << a.response.data().dump();
}

TEST_F(DocumentsTest, SizesIconsAndTitles)
{
    const struct {
        Json value;
        const char *library;
        const char *compact;
    } sizes[] = {
        {Json(1023), "1023 B", "1023B"},   {Json(1024), "1.0 KB", "1.0KB"},  {Json(1536), "1.5 KB", "1.5KB"},
        {Json(1048576), "1.0 MB", "1.0MB"}, {Json("2048"), "2.0 KB", "2.0KB"}, {Json(12.5), "0 B", ""},
        {Json("abc"), "0 B", ""},           {Json(), "—", ""},                 {Json(2621440), "2.5 MB", "2.5MB"},
    };
    for (const auto &s : sizes) {
        EXPECT_EQ(DocumentsApi::formatSize(s.value), QString::fromUtf8(s.library)) << s.value.dump();
        EXPECT_EQ(DocumentsApi::formatCompactSize(DocumentsApi::sizeOf(s.value)), s.compact) << s.value.dump();
    }
    const struct {
        const char *mime;
        const char *library;
        const char *linked;
    } icons[] = {
        {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "table_chart", "table_chart"},
        {"text/csv", "table_chart", "table_chart"},
        {"application/msword", "article", "article"},
        {"application/x-zip-compressed", "folder_zip", "folder_zip"},
        {"text/plain", "article", "insert_drive_file"},
        {"video/mp4", "insert_drive_file", "videocam"},
        {"", "insert_drive_file", "insert_drive_file"},
    };
    for (const auto &i : icons) {
        EXPECT_EQ(DocumentsApi::mimeIcon(i.mime), i.library) << i.mime;
        EXPECT_EQ(DocumentsApi::linkedMimeIcon(i.mime), i.linked) << i.mime;
    }
    EXPECT_EQ(DocumentsApi::titleFromFileName("scan__2024--05_final.pdf"), "scan 2024 05 final");
    EXPECT_EQ(DocumentsApi::titleFromFileName("archive.tar.gz"), "archive.tar");
}

TEST_F(DocumentsTest, PendingDocumentsAreUploadedAndLinkedOneByOneWithPerFileFailures)
{
    ScriptedPicker picker(QList<PickedFile>{file("ok.pdf", "1"), file("scan.pdf", "2"), file("noid.pdf", "3"),
                                            file("nolink.pdf", "4"), file("empty.txt", ""), file("gone.pdf", "5")});
    auto *section = new PendingDocsSection({.linkedType = "task"}, &host);
    host.show();
    ASSERT_TRUE(clickShown<QPushButton>(&host, "pdsAddFiles"));
    ASSERT_TRUE(waitUntil([&] { return section->pendingDocs().size() == 5; }));
    // The section on a create page offers neither an upload button nor the linked list.
    EXPECT_FALSE(shown<QPushButton>(&host, "pdsUpload"));
    EXPECT_FALSE(section->linkedPanel());
    QLineEdit *firstTitle = waitShown<QLineEdit>(&host, "pdsTitle_0");
    ASSERT_TRUE(firstTitle);
    firstTitle->setText("  Contract ");

    int upload = 0;
    gw.setHandler([&upload](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.method == "POST" && r.path == "/api/v1/documents/documents/") {
            switch (++upload) {
            case 1: return FakeReply::json(201, {{"data", {{"id", 11}}}});
            case 2: return FakeReply::json(413, {{"message", "File too large"}});
            case 3: return FakeReply::json(201, {{"data", Json::object()}});
            case 4: return FakeReply::json(201, {{"id", "14"}});
            default: return FakeReply::dropped();
            }
        }
        if (r.method == "POST" && r.path == "/api/v1/documents/documents/links") {
            if (r.json()["document_id"] == "14")
                return FakeReply::json(400, {{"message", "bad link"}});
            return FakeReply::json(201, Json::object());
        }
        return std::nullopt;
    });
    const QStringList failures = runTask(section->uploadAndLink("77"));
    EXPECT_EQ(failures, (QStringList{"scan.pdf: File too large", "noid.pdf: upload returned no document ID",
                                     "nolink.pdf: link failed — bad link", "gone.pdf: " + ConnectionFailure::sentence()}));
    const QList<RecordedRequest> links = gw.requests("POST", kLinks);
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].json(), (Json{{"document_id", "11"}, {"linked_type", "task"}, {"linked_id", "77"}}));
    const Json first = gw.requests("POST", kDocs).first().json();
    EXPECT_EQ(first["title"], "Contract");
    EXPECT_EQ(first["description"], "");
    EXPECT_FALSE(first.contains("document_type_id"));
    EXPECT_TRUE(section->pendingDocs().isEmpty());
    EXPECT_FALSE(section->isBusy());

    gw.clearRequests();
    EXPECT_TRUE(runTask(section->uploadAndLink("77")).isEmpty());
    EXPECT_TRUE(gw.requests().isEmpty());
}

TEST_F(DocumentsTest, PendingTilesStackBelow720AndKeepTypedTextsAcrossTheSwitch)
{
    ScriptedPicker picker(QList<PickedFile>{file("annual_report-2024.pdf", QByteArray(1536, 'x')), file("blank.txt", "")});
    auto *section = new PendingDocsSection({.linkedType = "task"}, &host);
    host.resize(700, 600);
    host.show();
    ASSERT_TRUE(clickShown<QPushButton>(&host, "pdsAddFiles"));
    ASSERT_TRUE(waitUntil([&] { return !section->pendingDocs().isEmpty(); }));
    QLineEdit *firstTitle = waitShown<QLineEdit>(&host, "pdsTitle_0");
    QLabel *firstName = waitShown<QLabel>(&host, "pdsName_0");
    ASSERT_TRUE(firstTitle && firstName);
    EXPECT_EQ(firstTitle->text(), "annual report 2024");
    EXPECT_EQ(firstName->text(), "annual_report-2024.pdf  •  1.5KB");
    const struct {
        int width;
        bool row;
    } widths[] = {{700, false}, {720, true}, {719, false}, {1000, true}};
    for (const auto &w : widths) {
        host.resize(w.width, 600);
        // The window reports its new width, the tiles are rebuilt and laid out: all in turns of
        // the event loop that a loaded machine spreads out.
        QFrame *tile = nullptr;
        QLineEdit *title = nullptr;
        QLineEdit *description = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            tile = shownNow<QFrame>(&host, "pdsTile_0");
            title = shownNow<QLineEdit>(&host, "pdsTitle_0");
            description = shownNow<QLineEdit>(&host, "pdsDescription_0");
            return tile && title && description && tile->property("rowLayout").toBool() == w.row
                   && (title->y() == description->y()) == w.row;
        })) << w.width;
        EXPECT_EQ(tile->property("rowLayout").toBool(), w.row) << w.width;
        EXPECT_EQ(title->y() == description->y(), w.row) << w.width;
        if (w.width == 700) {
            title->setText("Report 2024");
            description->setText("audited");
        }
        EXPECT_EQ(title->text(), "Report 2024") << w.width;
        EXPECT_EQ(description->text(), "audited") << w.width;
    }
}

TEST_F(DocumentsTest, DocumentTypesAreOfferedOnlyWhenConfiguredAndSentWhenChosen)
{
    ScriptedPicker picker(QList<PickedFile>{file("id_card.png", "x")});
    auto *plain = new PendingDocsSection({.linkedType = "lms_student"}, &host);
    host.show();
    test::pumpEvents(50);
    EXPECT_TRUE(gw.requests().isEmpty());
    delete plain;

    gw.on("GET", "/api/v1/lms/document-types",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", 5}, {"name", "ID card"}}})}}));
    auto *section = new PendingDocsSection(
        {.linkedType = "lms_student", .docTypesModule = QStringLiteral("lms"), .docTypesResource = QStringLiteral("document-types")},
        &host);
    section->show();
    ASSERT_TRUE(waitUntil([&] { return section->documentTypes().size() == 1; }));
    ASSERT_TRUE(clickShown<QPushButton>(&host, "pdsAddFiles"));
    ASSERT_TRUE(waitUntil([&] { return section->pendingDocs().size() == 1; }));
    EXPECT_EQ(section->pendingDocs()[0].title, "id card");
    auto *type = waitShown<QComboBox>(&host, "pdsType_0");
    ASSERT_TRUE(type);
    type->setCurrentIndex(type->findData("5"));
    gw.on("POST", kDocs, FakeReply::json(201, {{"id", 1}}));
    gw.on("POST", kLinks, FakeReply::json(201, Json::object()));
    EXPECT_TRUE(runTask(section->uploadAndLink("9")).isEmpty());
    EXPECT_EQ(gw.requests("POST", kDocs).first().json()["document_type_id"], "5");
}

TEST_F(DocumentsTest, DocumentIdsGoIntoPathsAsOneSegmentAndUnusableOnesAreRefusedUnsent)
{
    const QString encoded = QStringLiteral("d%2F1%3Fx%23y");
    EXPECT_EQ(DocumentsApi::mediaUrl("d/1?x#y"), std::optional<QString>(gw.origin() + "/api/v1/media/documents/" + encoded + "/download"));
    gw.on("GET", kDocs + encoded + "/download", FakeReply::text(200, "BYTES", "application/pdf"));
    gw.on("GET", kDocs + encoded + "/download-url", FakeReply::json(200, {{"url", "https://files.example/d"}}));
    EXPECT_EQ(runTask(DocumentsApi::download("d/1?x#y")).body, "BYTES");
    EXPECT_TRUE(runTask(DocumentsApi::downloadUrl("d/1?x#y")).isSuccess());

    for (const char *id : {"", ".", ".."}) {
        gw.clearRequests();
        EXPECT_EQ(DocumentsApi::mediaUrl(id), std::nullopt) << id;
        EXPECT_EQ(runTask(DocumentsApi::download(id)).statusCode, 400) << id;
        EXPECT_EQ(runTask(DocumentsApi::downloadUrl(id)).statusCode(), 400) << id;
        test::pumpEvents(20);
        EXPECT_TRUE(gw.requests().isEmpty()) << id;
    }
}

TEST_F(DocumentsTest, PickedFilesAboveTheLimitAreRefusedWithTheirNamesAndNeverRead)
{
    const qint64 limit = FilePicker::kMaxFileBytes;
    const PickedFile big{.name = "video.mov", .size = limit + 1, .path = {}, .bytes = std::nullopt};
    const PickedFile edge{.name = "edge.pdf", .size = limit, .path = {}, .bytes = std::nullopt};
    const PickedFile small = file("a.pdf", "1");
    const struct {
        const char *name;
        QList<PickedFile> picked;
        std::optional<QStringList> kept;
        QString message;
    } cases[] = {
        {"all fit", {small, edge}, QStringList{"a.pdf", "edge.pdf"}, ""},
        {"one too large", {small, big}, QStringList{"a.pdf"}, "video.mov is larger than 50 MB and was not added."},
        {"none fits", {big, big}, std::nullopt, "video.mov is larger than 50 MB and was not added.\nvideo.mov is larger than 50 MB and was not added."},
    };
    for (const auto &c : cases) {
        ScriptedPicker picker(c.picked);
        snacks->dismiss();
        const std::optional<QList<PickedFile>> got = runTask(FilePicker::pick(&host, {}));
        std::optional<QStringList> names;
        if (got) {
            names = QStringList{};
            for (const PickedFile &f : *got)
                names->append(f.name);
        }
        EXPECT_EQ(names, c.kept) << c.name;
        EXPECT_EQ(snacks->current() ? snacks->current()->message() : QString(), c.message) << c.name;
    }

    // A file that grew past the limit after it was picked is not read either.
    QTemporaryDir dir;
    QFile grown(dir.filePath("grown.bin"));
    ASSERT_TRUE(grown.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grown.resize(limit + 1));
    grown.close();
    EXPECT_EQ((PickedFile{.name = "grown.bin", .size = 10, .path = grown.fileName(), .bytes = std::nullopt}.content()), std::nullopt);
    QFile fits(dir.filePath("fits.txt"));
    ASSERT_TRUE(fits.open(QIODevice::WriteOnly));
    fits.write("hello");
    fits.close();
    EXPECT_EQ((PickedFile{.name = "fits.txt", .size = 5, .path = fits.fileName(), .bytes = std::nullopt}.content()), QByteArray("hello"));
}

class LinkedPanelTest : public DocumentsTest {
protected:
    // The panel starts loading as it is made; callers wrap this in ASSERT_NO_FATAL_FAILURE.
    void makePanel(LinkedDocumentsPanelConfig config)
    {
        panel = new LinkedDocumentsPanel(std::move(config), &host);
        panel->resize(800, 600);
        host.show();
        panel->show();
        ASSERT_TRUE(waitUntil([this] { return !panel->isLoading(); }));
    }
    static Json row(const char *id, const char *docId, const char *title, const char *name, const char *mime, Json size = Json())
    {
        return Json{{"id", id}, {"document_id", docId}, {"doc_title", title}, {"doc_name", name},
                    {"doc_mime_type", mime}, {"doc_file_size", size}};
    }

    LinkedDocumentsPanel *panel = nullptr;
};

TEST_F(LinkedPanelTest, RowsSplitIntoImagesAndFilesWithTheirSummaries)
{
    gw.on("GET", kLinks,
          FakeReply::json(200, {{"data", Json::array({row("l1", "d1", "", "scan.pdf", "application/pdf", 1536),
                                                      row("l2", "d2", "Contract", "contract_v2.pdf", "application/pdf", "abc"),
                                                      row("l3", "d3", "Front", "front.png", "image/png")})}}));
    ASSERT_NO_FATAL_FAILURE(makePanel({.linkedType = "employee", .linkedId = "e1"}));
    ASSERT_EQ(gw.requests("GET", kLinks).size(), 1);
    const RecordedRequest sent = gw.requests("GET", kLinks).first();
    EXPECT_EQ(sent.query.queryItemValue("linked_type"), "employee");
    EXPECT_EQ(sent.query.queryItemValue("linked_id"), "e1");
    ASSERT_EQ(panel->rows().size(), 3);
    EXPECT_EQ(LinkedDocumentsPanel::rowTitle(panel->rows()[0]), "scan.pdf");
    EXPECT_EQ(LinkedDocumentsPanel::rowSummary(panel->rows()[0]), "1.5KB");
    EXPECT_EQ(LinkedDocumentsPanel::rowSummary(panel->rows()[1]), "contract_v2.pdf");
    EXPECT_TRUE(waitShown<QWidget>(&host, "ldpRow_l1"));
    EXPECT_TRUE(waitShown<QWidget>(&host, "imageGalleryGrid"));
    EXPECT_FALSE(shown<QWidget>(&host, "ldpRow_l3")); // images go to the mosaic only
}

// A linked document's title and file name are shown as the server gave them, never as markup.
TEST_F(LinkedPanelTest, TitlesAndNamesShowAsTyped)
{
    const std::string h = test::kHostileText.toStdString();
    gw.on("GET", kLinks,
          FakeReply::json(200, {{"data", Json::array({row("l1", "d1", h.c_str(), h.c_str(), "application/pdf", 10),
                                                      row("l2", "d2", "", h.c_str(), "text/plain")})}}));
    ASSERT_NO_FATAL_FAILURE(makePanel({.linkedType = "employee", .linkedId = "e1"}));
    ASSERT_TRUE(waitShown<QWidget>(&host, "ldpRow_l2"));
    int shownAsTyped = 0;
    for (const QLabel *label : host.findChildren<QLabel *>())
        shownAsTyped += label->isVisible() && label->text().contains(test::kHostileText);
    EXPECT_GE(shownAsTyped, 2);
    EXPECT_EQ(test::labelsRenderingMarkup(&host).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(LinkedPanelTest, UnlinkingAsksFirstAndKeepsTheDocument)
{
    gw.on("GET", kLinks, FakeReply::json(200, {{"data", Json::array({row("l1", "d1", "Contract", "c.pdf", "application/pdf")})}}));
    ASSERT_NO_FATAL_FAILURE(makePanel({.linkedType = "accounting_invoice", .linkedId = "i1"}));

    ASSERT_TRUE(clickShown<QToolButton>(&host, "ldpUnlink"));
    ASSERT_TRUE(pressInDialog("confirmDialog", "confirmCancel"));
    EXPECT_EQ(gw.count("DELETE", kLinks + "/l1"), 0);

    ASSERT_TRUE(clickShown<QToolButton>(&host, "ldpUnlink"));
    QLabel *question = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "confirmDialog" && w->isVisible())
                question = w->findChild<QLabel *>("confirmText");
        return question != nullptr;
    }));
    EXPECT_EQ(question->text(), "Remove \"Contract\" from this accounting_invoice? The file will not be deleted.");
    gw.on("DELETE", kLinks + "/l1", FakeReply::json(200, Json::object()));
    gw.on("GET", kLinks, FakeReply::json(200, {{"data", Json::array()}}));
    ASSERT_TRUE(pressInDialog("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitShown<QLabel>(&host, "ldpEmpty"));
    EXPECT_EQ(gw.count("DELETE", kLinks + "/l1"), 1);
    EXPECT_EQ(gw.count("DELETE", kDocs + "d1"), 0);
}

TEST_F(LinkedPanelTest, AttachUploadsThenLinksWithTheChosenType)
{
    ScriptedPicker picker(QList<PickedFile>{file("my_contract-v2.pdf", "PDF")});
    gw.on("GET", kLinks, FakeReply::json(200, {{"data", Json::array()}}));
    ASSERT_NO_FATAL_FAILURE(makePanel({.linkedType = "employee",
               .linkedId = "e1",
               .documentTypes = {Json{{"id", 3}, {"name", "Contract"}, {"employee_can_upload", true}},
                                 Json{{"id", 4}, {"name", "Payslip"}, {"employee_can_upload", false}}}}));
    gw.on("POST", kDocs, FakeReply::json(201, {{"data", {{"id", "d9"}}}}));
    gw.on("POST", kLinks, FakeReply::json(201, Json::object()));
    ASSERT_TRUE(clickShown<QPushButton>(&host, "ldpAttach"));
    QDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "attachDialog" && w->isVisible())
                dialog = qobject_cast<QDialog *>(w);
        return dialog != nullptr;
    }));
    // Only the uploadable type is offered, and as the only one it starts chosen.
    EXPECT_EQ(dialog->findChild<QComboBox *>("attachType")->count(), 1);
    EXPECT_EQ(dialog->findChild<QLineEdit *>("attachTitle")->text(), "my contract v2");
    dialog->findChild<QPushButton *>("attachOk")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kLinks) == 1; }));
    const Json upload = gw.requests("POST", kDocs).first().json();
    EXPECT_EQ(upload["tags"], "Contract");
    EXPECT_EQ(upload["title"], "my contract v2");
    EXPECT_EQ(gw.requests("POST", kLinks).first().json(),
              (Json{{"document_id", "d9"}, {"linked_type", "employee"}, {"linked_id", "e1"}, {"document_type_id", "3"},
                    {"document_type_name", "Contract"}}));
}

TEST_F(LinkedPanelTest, FailuresEndTheBusyStatesAndSayWhy)
{
    gw.on("GET", kLinks, FakeReply::dropped());
    ASSERT_NO_FATAL_FAILURE(makePanel({.linkedType = "task", .linkedId = "t1"}));
    EXPECT_EQ(panel->errorText(), std::optional<QString>(ConnectionFailure::sentence()));
    EXPECT_TRUE(waitShown<QLabel>(&host, "ldpError"));

    ScriptedPicker picker(QList<PickedFile>{file("a.txt", "a")});
    gw.on("GET", kLinks, FakeReply::json(200, {{"data", Json::array()}}));
    runTask(panel->reload());
    gw.on("POST", kDocs, FakeReply::json(200, Json::object()));
    ASSERT_TRUE(clickShown<QPushButton>(&host, "ldpAttach"));
    ASSERT_TRUE(pressInDialog("attachDialog", "attachOk"));
    // The heading brings the attach button back once the failed upload has ended.
    ASSERT_TRUE(waitUntil([&] {
        return snacks->current() != nullptr && !panel->isUploading() && shownNow<QPushButton>(&host, "ldpAttach");
    }));
    EXPECT_EQ(snacks->current()->message(), "Error: Upload returned no document ID");
    EXPECT_EQ(gw.count("POST", kLinks), 0);
    EXPECT_FALSE(panel->isUploading());
    EXPECT_TRUE(shownNow<QPushButton>(&host, "ldpAttach"));
}

TEST_F(LinkedPanelTest, DownloadFallsBackToTheRawBytesUnderAPlainName)
{
    gw.on("GET", kLinks, FakeReply::json(200, {{"data", Json::array({row("l1", "d1", "", "../../evil/q3.pdf", "application/pdf")})}}));
    ASSERT_NO_FATAL_FAILURE(makePanel({.linkedType = "task", .linkedId = "t1"}));
    gw.on("GET", kDocs + "d1/download-url", FakeReply::json(404, {{"message", "none"}}));
    gw.on("GET", kDocs + "d1/download", FakeReply::text(200, "PDFBYTES", "application/pdf"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QFile::remove(folder + "/q3.pdf");
    ASSERT_TRUE(clickShown<QToolButton>(&host, "ldpDownload"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(folder + "/q3.pdf"); }));
    QFile saved(folder + "/q3.pdf");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "PDFBYTES");

    gw.on("GET", kDocs + "d1/download", FakeReply::text(404, "gone"));
    ASSERT_TRUE(clickShown<QToolButton>(&host, "ldpDownload"));
    ASSERT_TRUE(waitUntil([&] { return snacks->current() != nullptr; }));
    EXPECT_EQ(snacks->current()->message(), "Download failed (404)");
}

// The application's font is sized in pixels: the heading, a step larger, is built without a
// QFont warning and comes out larger than the text around it.
TEST_F(LinkedPanelTest, HeadingGrowsTheApplicationsPixelSizedFontWithoutAWarning)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtWarningMsg)
            warnings << message;
    });
    host.setFont(VandoFonts::font(14));
    gw.on("GET", kLinks, FakeReply::json(200, {{"data", Json::array()}}));
    makePanel({.linkedType = "accounting_invoice", .linkedId = "i1"});
    qInstallMessageHandler(previous);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(warnings.filter("QFont").isEmpty()) << warnings.join('\n').toStdString();
    QLabel *heading = nullptr;
    for (QLabel *label : panel->findChildren<QLabel *>())
        if (label->text() == "Documents" && label->isVisible())
            heading = label;
    ASSERT_TRUE(heading);
    EXPECT_GT(heading->font().pixelSize(), 14);
}

} // namespace vando::doctest
