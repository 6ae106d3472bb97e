#include "vando_business/features/erp_accounting/document_capture_pages.h"
#include "vando_business/features/erp_accounting/tests/reconciliation_test_support.h"

#include "vando_business/shared/documents/file_picker.h"

namespace vando::accounting::recontest {
namespace {

const QString kCapturesApi = QStringLiteral("/api/v1/accounting/document-captures");

Json captureRow(const char *id, const char *status, const char *kind = "bill")
{
    return {{"id", id}, {"kind", kind}, {"status", status}, {"fields", {{"supplier_name", std::string("Supplier ") + id}}},
            {"file_names", Json::array()}, {"checks", Json::array()}};
}

class DocumentCapturesTest : public ReconTest {
protected:
    void TearDown() override
    {
        FilePicker::setPicker({});
        setCaptureCameraCheck({});
        setCaptureCameraShot({});
        ReconTest::TearDown();
    }
    DocumentCapturesPage *openInbox()
    {
        auto *page = show<DocumentCapturesPage>();
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    // The photo or file dialog answers these files.
    static void pickerAnswers(QList<PickedFile> files)
    {
        FilePicker::setPicker([files](QWidget *, FilePickRequest) -> QCoro::Task<std::optional<QList<PickedFile>>> {
            const std::optional<QList<PickedFile>> answer = files;
            co_return answer;
        });
    }
    static QList<PickedFile> photos(int count, qint64 bytes = 10)
    {
        QList<PickedFile> out;
        for (int i = 1; i <= count; ++i)
            out.append({.name = QStringLiteral("p%1.jpg").arg(i), .size = bytes, .path = {}, .bytes = QByteArray(int(bytes), 'x')});
        return out;
    }
    // Opens the source sheet for the page and chooses one of its rows.
    std::optional<QList<CaptureUpload>> choose(const QString &row)
    {
        QCoro::Task<std::optional<QList<CaptureUpload>>> picking = pickCaptureFiles(&host);
        QDialog *sheet = openDialog("captureSourceSheet");
        if (!sheet)
            return std::nullopt;
        auto *button = sheet->findChild<QPushButton *>(row);
        if (!button) {
            sheet->reject();
            runTask(std::move(picking));
            return std::nullopt;
        }
        button->click();
        return runTask(std::move(picking));
    }
};

TEST_F(DocumentCapturesTest, TheInboxOpensOnWhatAwaitsReviewAndAllAsksForEverything)
{
    gw.on("GET", kCapturesApi, FakeReply::json(200, {{"data", Json::array()}}));
    DocumentCapturesPage *page = openInbox();
    EXPECT_EQ(gw.requests("GET", kCapturesApi).first().query.queryItemValue("status"), "review");
    EXPECT_EQ(child<QLabel>(page, "captureEmpty")->text(), "Nothing waiting for review.");
    child<QPushButton>(page, "captureFilter_all")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kCapturesApi) == 2 && !page->isLoading(); }));
    EXPECT_FALSE(gw.requests("GET", kCapturesApi).last().query.hasQueryItem("status"));
    EXPECT_EQ(child<QLabel>(page, "captureEmpty")->text(), "No captures here.");
    delete page;
}

TEST_F(DocumentCapturesTest, ARefusedListSaysWhy)
{
    const struct {
        FakeReply reply;
        const char *text;
    } cases[] = {
        {FakeReply::json(403, {{"message", "Forbidden"}}), "You need the document_capture.read permission to see captures."},
        {FakeReply::json(500, {{"message", "Reader offline"}}), "Reader offline"},
        {FakeReply::json(500, Json::object()), "Could not load captures"},
    };
    for (const auto &c : cases) {
        gw.reset();
        gw.on("GET", kCapturesApi, c.reply);
        DocumentCapturesPage *page = openInbox();
        EXPECT_EQ(child<QLabel>(page, "captureError")->text(), QString::fromUtf8(c.text));
        delete page;
    }
}

TEST_F(DocumentCapturesTest, ReadingCapturesReloadQuietlyUntilNoneIsLeftAndTheTimerDiesWithThePage)
{
    gw.on("GET", kCapturesApi, FakeReply::json(200, {{"data", Json::array({captureRow("c1", "processing")})}}));
    gw.on("GET", kCapturesApi, FakeReply::json(200, {{"data", Json::array({captureRow("c1", "review")})}}));
    DocumentCapturesPage *page = openInbox();
    EXPECT_TRUE(page->isReloadPending());
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kCapturesApi) == 2 && !page->isReloadPending(); }));
    EXPECT_FALSE(page->isLoading());
    ASSERT_TRUE(waitUntil([&] { return page->captures().size() == 1 && page->captures().first().status == "review"; }));
    EXPECT_FALSE(page->isReloadPending());

    // The "Reading" filter keeps watching even while nothing is listed; the page's going ends it.
    gw.on("GET", kCapturesApi, FakeReply::json(200, {{"data", Json::array()}}));
    page->setFilter(QStringLiteral("processing"));
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->isReloadPending(); }));
    const int asked = gw.count("GET", kCapturesApi);
    delete page;
    pumpEvents(DocumentCapturesPage::kReloadMs + 300);
    EXPECT_EQ(gw.count("GET", kCapturesApi), asked);
}

TEST_F(DocumentCapturesTest, TilesNameWhatWasReadAndWhatToFix)
{
    const auto capture = [](Json extra) {
        Json row = captureRow("c1", "review");
        row.update(extra);
        return DocumentCapture::fromJson(row);
    };
    const Json twoErrors = Json::array({{{"level", "error"}}, {{"level", "warning"}}, {{"level", "error"}}});
    const struct {
        DocumentCapture capture;
        const char *title;
        const char *subtitle;
        const char *problems; // nullptr: no icon
    } cases[] = {
        {capture({{"checks", twoErrors}}), "Supplier c1", "Supplier invoice", "2 problems to fix"},
        {capture({{"checks", Json::array({{{"level", "error"}}})}, {"kind", "expense"}, {"employee_name", "Jane"}}), "Supplier c1",
         "Expense receipt · Jane", "1 problem to fix"},
        {capture({{"fields", {{"date", "2024-05-01"}, {"invoice_number", "INV-9"}}}, {"file_names", {"scan.pdf"}}}), "scan.pdf",
         "Supplier invoice · 2024-05-01 · INV-9", nullptr},
        {capture({{"fields", Json::object()}, {"status", "failed"}, {"error", "Unreadable"}, {"checks", twoErrors}}), "Document",
         "Supplier invoice · Unreadable", nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(_CaptureTile::titleFor(c.capture), QString::fromUtf8(c.title));
        EXPECT_EQ(_CaptureTile::subtitleFor(c.capture), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(_CaptureTile::problemsFor(c.capture), c.problems ? std::optional<QString>(QString::fromUtf8(c.problems)) : std::nullopt);
    }
}

TEST_F(DocumentCapturesTest, MoreThanFivePhotosKeepTheFirstFiveAndSayWhich)
{
    pickerAnswers(photos(8));
    const std::optional<QList<CaptureUpload>> files = choose("captureChoosePhotos");
    ASSERT_TRUE(files);
    QStringList names;
    for (const CaptureUpload &f : *files) {
        names << f.fileName;
        EXPECT_EQ(f.mimeType, "image/jpeg");
    }
    EXPECT_EQ(names, QStringList({"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg"}));
    EXPECT_EQ(snackText(), "Only 5 photos are read; these were kept: p1.jpg, p2.jpg, p3.jpg, p4.jpg, p5.jpg");
}

TEST_F(DocumentCapturesTest, TheCameraIsOfferedOnlyWithAVideoInput)
{
    setCaptureCameraCheck([] { return false; });
    EXPECT_FALSE(choose("captureTakePhoto"));
    setCaptureCameraCheck([] { return true; });
    setCaptureCameraShot([](QWidget *) -> QCoro::Task<std::optional<CaptureUpload>> {
        const std::optional<CaptureUpload> shot = CaptureUpload{QStringLiteral("receipt.jpg"), QStringLiteral("image/jpeg"), QByteArray("jpg")};
        co_return shot;
    });
    const std::optional<QList<CaptureUpload>> files = choose("captureTakePhoto");
    ASSERT_TRUE(files);
    EXPECT_EQ(files->first().fileName, "receipt.jpg");

    // A PDF goes as one file of its own type.
    pickerAnswers({{.name = "bill.pdf", .size = 3, .path = {}, .bytes = QByteArray("pdf")}});
    const std::optional<QList<CaptureUpload>> pdf = choose("captureChoosePdf");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->first().mimeType, "application/pdf");
}

TEST_F(DocumentCapturesTest, AnUploadGoesAsBase64AndOpensTheNewCaptureAboveTheInbox)
{
    gw.on("GET", kCapturesApi, FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("POST", kCapturesApi, FakeReply::json(201, {{"data", captureRow("new/1", "processing")}}));
    DocumentCapturesPage *page = openInbox();
    pickerAnswers(photos(2));
    QCoro::Task<> uploading = page->_upload(QStringLiteral("bill"));
    QDialog *sheet = openDialog("captureSourceSheet");
    ASSERT_TRUE(sheet);
    sheet->findChild<QPushButton *>("captureChoosePhotos")->click();
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/accounting/document-captures/new%2F1"; }));
    const Json body = gw.requests("POST", kCapturesApi).first().json();
    EXPECT_EQ(body["kind"], "bill");
    ASSERT_EQ(body["files"].size(), 2u);
    EXPECT_EQ(body["files"][0]["filename"], "p1.jpg");
    EXPECT_EQ(body["files"][0]["data_base64"], QByteArray(10, 'x').toBase64().toStdString());
    EXPECT_FALSE(page->isUploading());
    // Back from the review, the inbox reads the list again.
    const int asked = gw.count("GET", kCapturesApi);
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kCapturesApi) == asked + 1; }));
    runTask(std::move(uploading));
    delete page;
}

TEST_F(DocumentCapturesTest, AFileOverEightMegabytesIsRefusedBeforeAnythingIsSent)
{
    gw.on("GET", kCapturesApi, FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("POST", kCapturesApi, FakeReply::json(201, {{"data", captureRow("c9", "processing")}}));
    DocumentCapturesPage *page = openInbox();
    const struct {
        qint64 bytes;
        bool sent;
    } cases[] = {{8 * 1024 * 1024 + 1, false}, {8 * 1024 * 1024, true}};
    for (const auto &c : cases) {
        gw.clearRequests();
        pickerAnswers({{.name = "big.pdf", .size = c.bytes, .path = {}, .bytes = QByteArray(int(c.bytes), 'p')}});
        QCoro::Task<> uploading = page->_upload(QStringLiteral("bill"));
        QDialog *sheet = openDialog("captureSourceSheet");
        ASSERT_TRUE(sheet);
        sheet->findChild<QPushButton *>("captureChoosePdf")->click();
        if (c.sent) {
            ASSERT_TRUE(waitUntil([&] { return router->location().endsWith("/c9"); }));
            router->pop();
        } else {
            ASSERT_TRUE(waitUntil([&] { return snackText() == "big.pdf is larger than 8 MB."; }));
            EXPECT_EQ(gw.count("POST", kCapturesApi), 0);
        }
        runTask(std::move(uploading));
    }
    delete page;
}

TEST_F(DocumentCapturesTest, AConfirmedCaptureLeadsToWhatItCreated)
{
    const struct {
        Json result;
        const char *text;
        const char *location;
    } cases[] = {
        {{{"result_type", "vendor_bill"}, {"result_id", "vb 7"}}, "Draft bill created — review and approve it in Vendor Bills.",
         "/accounting/vendor-bills/vb%207/edit"},
        {{{"result_type", "expense_claim"}, {"result_id", "ec-3"}}, "Expense claim created.", "/accounting/expense-claims/ec-3"},
    };
    for (const auto &c : cases) {
        Json row = captureRow("c1", "confirmed");
        row.update(c.result);
        const DocumentCapture capture = DocumentCapture::fromJson(row);
        EXPECT_EQ(DocumentCaptureReviewPage::confirmedText(capture), QString::fromUtf8(c.text));
        EXPECT_EQ(DocumentCaptureReviewPage::resultLocation(capture), QString::fromUtf8(c.location));
    }
}

TEST_F(DocumentCapturesTest, BackToListFromADirectLinkGoesToTheInbox)
{
    gw.on("GET", kCapturesApi + "/c1", FakeReply::json(200, {{"data", captureRow("c1", "review")}}));
    gw.on("GET", "/api/v1/accounting/vendors/", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("GET", "/api/v1/hrm/employees", FakeReply::json(200, {{"data", Json::array()}}));
    router->go(QStringLiteral("/accounting/document-captures/c1"));
    auto *page = show<DocumentCaptureReviewPage>(QStringLiteral("c1"));
    child<QPushButton>(page, "captureBackToList")->click();
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/accounting/document-captures"; }));
    delete page;
}

} // namespace
} // namespace vando::accounting::recontest
