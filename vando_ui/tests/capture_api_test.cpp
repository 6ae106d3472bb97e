#include "capture_fixture.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"

namespace vando::capturetest {

using Json = nlohmann::ordered_json;

namespace {

// Runs an operation that must refuse and answers what it raised.
template <typename T>
CaptureApiException refusal(QCoro::Task<T> task)
{
    try {
        runTask(std::move(task));
    } catch (const CaptureApiException &e) {
        return e;
    }
    ADD_FAILURE() << "the operation did not refuse";
    return CaptureApiException({}, -1);
}

} // namespace

using CaptureApiTest = CaptureTest;

TEST_F(CaptureApiTest, ListSendsTheStatusOnlyWhenGiven)
{
    gw.on("GET", capturePath(), FakeReply::json(200, {{"data", {captureJson("c1", "review"), "stray",
                                                                 captureJson("c2", "processing")}}}));
    const QList<DocumentCapture> all = runTask(api.list());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].id, u"c1");
    EXPECT_EQ(all[1].status, u"processing");
    runTask(api.list(QString()));
    runTask(api.list(QStringLiteral("review")));
    const auto requests = gw.requests("GET", capturePath());
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[0].query.isEmpty());
    EXPECT_TRUE(requests[1].query.isEmpty());
    EXPECT_EQ(requests[2].query.queryItemValue("status"), u"review");

    gw.reset();
    gw.on("GET", capturePath(), FakeReply::json(500, {{"detail", "boom"}}));
    const CaptureApiException e = refusal(api.list());
    EXPECT_EQ(e.message(), u"Could not load captures");
    EXPECT_EQ(e.statusCode(), 500);
}

TEST_F(CaptureApiTest, UploadChecksFilesBeforeSendingAnything)
{
    const auto files = [](int count, qsizetype size) {
        QList<CaptureUpload> list;
        for (int i = 0; i < count; ++i)
            list.append({QStringLiteral("r%1.jpg").arg(i), "image/jpeg", QByteArray(size, 'x')});
        return list;
    };
    struct Case {
        QList<CaptureUpload> files;
        QString message;
    } cases[] = {
        {{}, "Choose at least one photo or PDF."},
        {files(6, 10), "Choose at most 5 files."},
        {files(1, 8 * 1024 * 1024 + 1), "r0.jpg is larger than 8 MB."},
        {files(5, 10) << CaptureUpload{"big.pdf", "application/pdf", QByteArray(8 * 1024 * 1024 + 1, 'x')},
         "Choose at most 5 files."},
    };
    for (const Case &c : cases) {
        const CaptureApiException e = refusal(api.upload(c.files, "bill"));
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(e.statusCode(), 0);
        EXPECT_FALSE(e.capture());
    }
    EXPECT_TRUE(gw.requests().isEmpty());

    // Exactly 8 MiB passes; the body carries kind and files in order, in standard Base64.
    gw.on("POST", capturePath(), FakeReply::json(201, {{"data", captureJson("new", "processing")}}));
    QList<CaptureUpload> upload = files(1, 8 * 1024 * 1024);
    upload.append({"b.png", "image/png", QByteArray("\xff\xfe\x01", 3)});
    const DocumentCapture created = runTask(api.upload(upload, "expense"));
    EXPECT_EQ(created.id, u"new");
    EXPECT_TRUE(created.isProcessing());
    const Json body = gw.last()->json();
    EXPECT_EQ(body["kind"], "expense");
    ASSERT_EQ(body["files"].size(), 2u);
    EXPECT_EQ(body["files"][1].dump(), R"({"filename":"b.png","mime_type":"image/png","data_base64":"//4B"})");
    EXPECT_EQ(body.begin().key(), "kind");
}

TEST_F(CaptureApiTest, AnUploadWaitsLongerForItsAnswerThanOtherRequests)
{
    // With the client's limit cut short, an upload answered after it still arrives while a list
    // that keeps the client waiting is a lost connection: a large body takes a while to go up.
    ConnectionAwareClient &transport = ApiClient::instance().transport();
    const std::chrono::milliseconds usual = transport.startLimit();
    transport.setStartLimit(std::chrono::milliseconds(150));
    gw.on("GET", capturePath(), FakeReply::hanging());
    gw.on("POST", capturePath(), FakeReply::json(201, {{"data", captureJson("late", "processing")}}).after(600));
    const DocumentCapture created = runTask(api.upload({{"r.jpg", "image/jpeg", QByteArray("x")}}, "bill"));
    EXPECT_THROW(runTask(api.list()), ConnectionFailure);
    transport.setStartLimit(usual);
    EXPECT_EQ(created.id, u"late");
    EXPECT_GT(DocumentCaptureApi::kUploadAnswerLimit, std::chrono::seconds(30));
}

TEST_F(CaptureApiTest, RecordOperationsUseTheBasePathAndEncodedIds)
{
    const DocumentCaptureApi custom(QStringLiteral("/expenses/captures/"), QStringLiteral("submit"));
    gw.setFallback(FakeReply::json(200, captureJson("a/b", "review")));
    CaptureFields fields;
    fields.supplier_name = "Acme";

    runTask(custom.get("a/b"));
    runTask(custom.update("a/b", fields, ""));
    runTask(custom.confirm("a/b", std::nullopt, fields, std::nullopt));
    runTask(custom.confirm("a/b", QStringLiteral("emp-1"), fields, QStringLiteral("v-9")));
    runTask(custom.retry("a/b"));
    runTask(custom.discard("a/b"));
    // list and upload always address the accounting captures.
    runTask(custom.list());

    const QList<test::RecordedRequest> r = gw.requests();
    ASSERT_EQ(r.size(), 7);
    const QString one = QStringLiteral("/api/v1/expenses/captures/a%2Fb");
    EXPECT_EQ(r[0].method + " " + r[0].path.toUtf8(), "GET " + one.toUtf8());
    EXPECT_EQ(r[1].method + " " + r[1].path.toUtf8(), "PUT " + one.toUtf8());
    EXPECT_EQ(r[1].json().dump(), Json({{"fields", Json::parse(json::dump(fields.toJson()).toStdString())},
                                        {"vendor_id", ""}})
                                      .dump());
    EXPECT_EQ(r[2].method + " " + r[2].path.toUtf8(), "POST " + one.toUtf8() + "/submit");
    EXPECT_EQ(r[2].json().size(), 1u); // only the fields
    EXPECT_TRUE(r[2].json().contains("fields"));
    EXPECT_EQ(r[3].json()["vendor_id"], "v-9");
    EXPECT_EQ(r[3].json()["employee_id"], "emp-1");
    EXPECT_EQ(r[4].method + " " + r[4].path.toUtf8(), "POST " + one.toUtf8() + "/retry");
    EXPECT_EQ(r[4].body, "{}");
    EXPECT_EQ(r[5].method + " " + r[5].path.toUtf8(), "DELETE " + one.toUtf8());
    EXPECT_EQ(r[6].path, capturePath());
}

TEST_F(CaptureApiTest, RefusalsCarryTheServerMessageAndTheCapture)
{
    // A message and the capture under "data": both come with the exception.
    Json refused = {{"message", "Fix the total first"}, {"data", captureJson("c1", "review")}};
    refused["data"]["checks"] = {{{"level", "error"}, {"field", "total"}, {"message", "Total is off"}}};
    gw.on("POST", capturePath("/c1/confirm"), FakeReply::json(422, refused));
    CaptureApiException e = refusal(api.confirm("c1", std::nullopt, {}, QString()));
    EXPECT_EQ(e.message(), u"Fix the total first");
    EXPECT_EQ(e.statusCode(), 422);
    ASSERT_TRUE(e.capture());
    EXPECT_EQ(e.capture()->errorCount(), 1);

    // No message or error text: the operation's fallback, and no capture without an id.
    const QList<CaptureUpload> pdf{CaptureUpload{"a.pdf", "application/pdf", QByteArray("x")}};
    struct Case {
        QByteArray method;
        QString path;
        std::function<QCoro::Task<>()> call;
        const char *fallback;
    } cases[] = {
        {"GET", capturePath("/c2"), [this]() -> QCoro::Task<> { co_await api.get("c2"); }, "Could not load the capture"},
        {"PUT", capturePath("/c2"), [this]() -> QCoro::Task<> { co_await api.update("c2", {}, ""); }, "Could not save"},
        {"POST", capturePath("/c2/confirm"),
         [this]() -> QCoro::Task<> { co_await api.confirm("c2", std::nullopt, {}, std::nullopt); }, "Could not confirm"},
        {"POST", capturePath("/c2/retry"), [this]() -> QCoro::Task<> { co_await api.retry("c2"); }, "Could not retry"},
        {"DELETE", capturePath("/c2"), [this]() -> QCoro::Task<> { co_await api.discard("c2"); }, "Could not discard"},
        {"POST", capturePath(), [this, pdf]() -> QCoro::Task<> { co_await api.upload(pdf, "bill"); }, "Upload failed"},
    };
    for (const Case &c : cases) {
        gw.on(c.method, c.path, FakeReply::json(409, {{"detail", "conflict"}}));
        e = refusal(c.call());
        EXPECT_EQ(e.message(), QString::fromLatin1(c.fallback));
        EXPECT_EQ(e.statusCode(), 409);
        EXPECT_FALSE(e.capture());
    }

    // A success whose body is not an object is a refusal too; an error body with an id carries it.
    gw.on("GET", capturePath("/c3"), FakeReply::json(200, Json::array()));
    EXPECT_EQ(refusal(api.get("c3")).message(), u"Could not load the capture");
    gw.on("GET", capturePath("/c4"), FakeReply::json(404, captureJson("c4", "discarded")));
    EXPECT_EQ(refusal(api.get("c4")).capture()->status, u"discarded");
}

TEST_F(CaptureApiTest, TransportFailuresAndUnreadableRecordsPassThrough)
{
    gw.on("GET", capturePath("/c1"), FakeReply::dropped());
    EXPECT_THROW(runTask(api.get("c1")), ConnectionFailure);
    gw.on("GET", capturePath("/c2"), FakeReply::json(200, {{"id", "c2"}, {"checks", "bad"}}));
    EXPECT_THROW(runTask(api.get("c2")), CaptureReadError);
}

TEST_F(CaptureApiTest, DocumentsAndChoicesNeverRaise)
{
    gw.on("GET", "/api/v1/documents/documents/d%201/download",
          FakeReply::text(200, QByteArray("\x89PNG", 4), "image/png"));
    gw.on("GET", "/api/v1/documents/documents/gone/download", FakeReply::json(404, {{"message", "no"}}));
    gw.on("GET", "/api/v1/documents/documents/drop/download", FakeReply::dropped());
    EXPECT_EQ(runTask(api.fetchDocument("d 1")), QByteArray("\x89PNG", 4));
    EXPECT_EQ(runTask(api.fetchDocument("gone")), std::nullopt);
    EXPECT_EQ(runTask(api.fetchDocument("drop")), std::nullopt);

    gw.on("GET", "/api/v1/accounting/vendors/",
          FakeReply::json(200, {{"items", {{{"id", 3}, {"name", "beta traders"}},
                                           {{"id", "v1"}, {"name", "  "}, {"display_name", "Alpha Ltd"}},
                                           {{"id", "v2"}, {"name", ""}, {"display_name", "   "}},
                                           {{"id", "v4"}, {"name", "Zed"}},
                                           "stray"}}}));
    EXPECT_EQ(runTask(api.listVendors()),
              (QList<CaptureChoice>{{"v1", "Alpha Ltd"}, {"3", "beta traders"}, {"v4", "Zed"}}));

    gw.on("GET", "/api/v1/hrm/employees",
          FakeReply::json(200, Json::array({{{"id", "e2"}, {"first_name", "Wanjiru"}},
                                            {{"id", "e1"}, {"full_name", "Otieno Omondi"}},
                                            {{"id", "e3"}, {"first_name", "Ali"}, {"last_name", "Hassan"}},
                                            {{"id", "e4"}}})));
    EXPECT_EQ(runTask(api.listEmployees()),
              (QList<CaptureChoice>{{"e2", "Wanjiru"}, {"e1", "Otieno Omondi"}, {"e3", "Ali Hassan"}}));

    gw.on("GET", "/api/v1/accounting/vendors/", FakeReply::json(500, {{"message", "down"}}));
    gw.on("GET", "/api/v1/hrm/employees", FakeReply::dropped());
    EXPECT_TRUE(runTask(api.listVendors()).isEmpty());
    EXPECT_TRUE(runTask(api.listEmployees()).isEmpty());
}

} // namespace vando::capturetest
