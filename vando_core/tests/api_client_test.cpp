#include "core_fixture.h"

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/api/public_session_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/storage/kv_store.h"

namespace vando::coretest {

using namespace std::chrono_literals;
using test::FakeGateway;
using test::FakeReply;
using test::runTask;

class ApiClientTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        api().resetSessionState();
        api().setLocaleTagProvider(nullptr);
        api().setPaymentReturnUrlProvider(nullptr);
        api().transport().setStartLimit(30s);
        api().transport().setMaxBodyBytes(512LL * 1024 * 1024);
        PublicSessionClient::instance().resetForTests();
    }

    static ApiClient &api() { return ApiClient::instance(); }

    void signIn(const QString &access = "access-1", const QString &refresh = "refresh-1")
    {
        runTask(TokenStorage::saveToken(access));
        runTask(TokenStorage::saveRefreshToken(refresh));
    }

    // Our own headers of a request, in the order they arrived.
    static QList<QByteArray> sessionHeaders(const test::RecordedRequest &r)
    {
        static const QList<QByteArray> ours = {
            "Content-Type", "Accept", "X-App-ID", "X-App-Version", "X-Locale", "Accept-Language",
            "X-Public-Session", "X-User-Token", "X-Tenant-ID", "X-Employee-ID",
            "X-Healthcare-Branch-ID", "X-Hotel-Branch-ID"};
        QList<QByteArray> out;
        for (const QByteArray &name : r.headerNames())
            for (const QByteArray &known : ours)
                if (name.compare(known, Qt::CaseInsensitive) == 0)
                    out << known;
        return out;
    }

    FakeGateway gw;
};

TEST_F(ApiClientTest, HeaderSetInItsOrder)
{
    signIn("tok");
    runTask(TokenStorage::saveTenantId("acme"));
    runTask(TokenStorage::saveActiveEmployeeId("emp-7"));
    runTask(TokenStorage::saveActiveHealthcareBranchId("hb-1"));
    runTask(TokenStorage::saveActiveHotelBranchId("ho-1"));
    api().setLocaleTagProvider([] { return QStringLiteral("sw"); });
    gw.setFallback(FakeReply::json(200, {{"ok", true}}));

    runTask(api().get("/healthcare/patients?x=1"));
    const auto r = gw.requests("GET", "/api/v1/healthcare/patients").value(0);
    EXPECT_EQ(sessionHeaders(r), (QList<QByteArray>{"Content-Type", "Accept", "X-App-ID", "X-App-Version",
                                                     "X-Locale", "Accept-Language", "X-User-Token", "X-Tenant-ID",
                                                     "X-Employee-ID", "X-Healthcare-Branch-ID"}));
    EXPECT_EQ(r.header("X-User-Token"), "Bearer tok");
    EXPECT_EQ(r.header("X-App-ID"), "business");
    EXPECT_EQ(r.header("X-App-Version"), "dev");
    EXPECT_EQ(r.header("Accept-Language"), "sw");
    EXPECT_EQ(r.header("X-Healthcare-Branch-ID"), "hb-1");

    struct BranchCase {
        const char *path;
        bool healthcare;
        bool hotel;
    };
    const BranchCase cases[] = {
        {"/healthcare", true, false},       {"/healthcare?page=2", true, false},
        {"/healthcareplus/x", false, false}, {"/hotel/rooms", false, true},
        {"/hotels", false, false},          {"/party/persons", false, false},
    };
    for (const auto &c : cases) {
        runTask(api().get(c.path));
        EXPECT_EQ(gw.last()->hasHeader("X-Healthcare-Branch-ID"), c.healthcare) << c.path;
        EXPECT_EQ(gw.last()->hasHeader("X-Hotel-Branch-ID"), c.hotel) << c.path;
    }
    // Downloads and uploads carry no branch, whatever the path.
    runTask(api().getRaw("/healthcare/report"));
    EXPECT_FALSE(gw.last()->hasHeader("X-Healthcare-Branch-ID"));
    runTask(api().postRaw("/hotel/export", Json::object()));
    EXPECT_FALSE(gw.last()->hasHeader("X-Hotel-Branch-ID"));
    runTask(api().uploadFile("/healthcare/files", "abc", "scan.pdf"));
    EXPECT_FALSE(gw.last()->hasHeader("X-Healthcare-Branch-ID"));
    EXPECT_TRUE(gw.last()->header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_TRUE(gw.last()->body.contains("name=\"file\"; filename=\"scan.pdf\""));

    // Unauthenticated calls carry no session; an employee cleared is left out.
    runTask(api().get("/auth/settings/preferences", {}, false));
    EXPECT_FALSE(gw.last()->hasHeader("X-User-Token"));
    EXPECT_FALSE(gw.last()->hasHeader("X-Tenant-ID"));
    runTask(TokenStorage::clearActiveEmployeeId());
    runTask(api().get("/party/persons"));
    EXPECT_FALSE(gw.last()->hasHeader("X-Employee-ID"));
}

TEST_F(ApiClientTest, QueryMapReplacesThePathQueryAndIdsAreEncoded)
{
    gw.setFallback(FakeReply::json(200, Json::array()));
    runTask(api().get("/crm/leads?old=1", {{"q", "a&b=c+d é"}, {"page", "2"}}));
    const auto r = *gw.last();
    EXPECT_FALSE(r.query.hasQueryItem("old"));
    EXPECT_EQ(r.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("a&b=c+d é"));
    EXPECT_EQ(r.query.queryItemValue("page"), QStringLiteral("2"));
    EXPECT_TRUE(r.target.startsWith("/api/v1/crm/leads?q="));

    runTask(api().get(pathWithId("/party/persons", "a/b ?#&é")));
    EXPECT_EQ(gw.last()->path, QStringLiteral("/api/v1/party/persons/a%2Fb%20%3F%23%26%C3%A9"));
}

struct RenewalCase {
    const char *name;
    bool hasRefreshToken;
    FakeReply refreshReply;
    int expectedStatus;
    QString expectedMessage;
    int expectedAttempts;
};

TEST_F(ApiClientTest, RenewalAfterARefusedCall)
{
    const RenewalCase cases[] = {
        {"renewed", true, FakeReply::json(200, {{"data", {{"access_token", "access-2"}}}}), 200, "done", 2},
        {"server error", true, FakeReply::json(500, {{"message", "boom"}}), 503,
         "Unable to reach the server. Please try again in a moment.", 1},
        {"dropped", true, FakeReply::dropped(), 503,
         "Unable to reach the server. Please try again in a moment.", 1},
        {"not json", true, FakeReply::text(200, "<html>"), 503,
         "Unable to reach the server. Please try again in a moment.", 1},
        {"refused", true, FakeReply::json(400, {{"message", "bad refresh"}}), 401, "expired", 1},
        {"no access token", true, FakeReply::json(200, {{"refresh_token", "r9"}}), 401, "expired", 1},
        {"no refresh token", false, FakeReply::json(200, {{"access_token", "x"}}), 401, "expired", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        gw.reset();
        if (c.hasRefreshToken)
            signIn();
        else
            runTask(TokenStorage::saveToken("access-1"));
        gw.setHandler([](const test::RecordedRequest &r) -> std::optional<FakeReply> {
            if (r.path != "/api/v1/sales/orders")
                return std::nullopt;
            if (r.header("X-User-Token") == "Bearer access-2")
                return FakeReply::json(200, {{"message", "done"}});
            return FakeReply::json(401, {{"message", "expired"}});
        });
        gw.on("POST", "/api/v1/auth/user/refresh", c.refreshReply);
        gw.setFallback(FakeReply::json(200, {{"permissions", Json::array()}}));

        const ApiResponse r = runTask(api().get("/sales/orders"));
        EXPECT_EQ(r.statusCode(), c.expectedStatus);
        EXPECT_EQ(r.message(), c.expectedMessage);
        EXPECT_EQ(gw.count("GET", "/api/v1/sales/orders"), c.expectedAttempts);
        // Qt itself resends once on a connection closed before any answer ("dropped").
        if (c.hasRefreshToken)
            EXPECT_GE(gw.count("POST", "/api/v1/auth/user/refresh"), 1);
        else
            EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/refresh"), 0);
        if (c.hasRefreshToken) {
            const auto refresh = gw.requests("POST", "/api/v1/auth/user/refresh").value(0);
            EXPECT_EQ(refresh.json(), (Json{{"refresh_token", "refresh-1"}}));
            EXPECT_FALSE(refresh.hasHeader("X-User-Token"));
        }
    }
    // The renewal stored the new access token and kept the refresh token it did not replace.
    SetUp();
    gw.reset();
    signIn();
    gw.on("GET", "/api/v1/x", FakeReply::json(401, Json::object()));
    gw.on("GET", "/api/v1/x", FakeReply::json(200, Json::object()));
    gw.on("POST", "/api/v1/auth/user/refresh", FakeReply::json(200, {{"data", {{"access_token", "a2"}}}}));
    runTask(api().get("/x"));
    EXPECT_EQ(runTask(TokenStorage::getToken()), QStringLiteral("a2"));
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), QStringLiteral("refresh-1"));
}

TEST_F(ApiClientTest, RawCallsAndUploadsRenewOnceAndRepeat)
{
    signIn();
    gw.setHandler([](const test::RecordedRequest &r) -> std::optional<FakeReply> {
        if (!r.path.startsWith("/api/v1/files/"))
            return std::nullopt;
        if (r.header("X-User-Token") == "Bearer access-2")
            return FakeReply::json(200, {{"ok", true}});
        return FakeReply::json(401, Json::object());
    });
    gw.on("POST", "/api/v1/auth/user/refresh", FakeReply::json(200, {{"access_token", "access-2"}}));
    gw.setFallback(FakeReply::json(200, Json::object()));

    // Each call starts from the stale token, so each must renew and repeat by itself.
    EXPECT_EQ(runTask(api().getRaw("/files/report")).statusCode, 200);
    runTask(TokenStorage::saveToken("access-1"));
    EXPECT_EQ(runTask(api().postRaw("/files/export", Json::object())).statusCode, 200);
    runTask(TokenStorage::saveToken("access-1"));
    EXPECT_EQ(runTask(api().uploadFile("/files/upload", "abc", "scan.pdf")).statusCode(), 200);
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/refresh"), 3);
    EXPECT_EQ(gw.count("GET", "/api/v1/files/report"), 2);
    EXPECT_EQ(gw.count("POST", "/api/v1/files/export"), 2);
    EXPECT_EQ(gw.count("POST", "/api/v1/files/upload"), 2);
}

TEST_F(ApiClientTest, UploadNamesAreQuotedAndLineBreaksRefused)
{
    signIn();
    gw.setFallback(FakeReply::json(200, Json::object()));
    const struct {
        const char *name;
        QString fileName;
        QByteArray header; // empty: refused before anything is sent
    } cases[] = {
        {"plain", "scan.pdf", R"(form-data; name="file"; filename="scan.pdf")"},
        {"quotes and backslashes escaped", R"(say "hi"\x.pdf)", R"(form-data; name="file"; filename="say \"hi\"\\x.pdf")"},
        {"a name that tries to end the quote", R"(a"; name="other)", R"(form-data; name="file"; filename="a\"; name=\"other")"},
        {"not Latin-1, sent as UTF-8", QString::fromUtf8("ünï ✓.csv"), QByteArray("form-data; name=\"file\"; filename=\"") + "ünï ✓.csv\""},
        {"tab", "a\tb.csv", {}},
        {"line feed", "evil.csv\nContent-Type: text/html", {}},
        {"carriage return", "evil.csv\r\n\r\n<script>", {}},
        {"lone carriage return", "a\rb.csv", {}},
        {"nul", QString("a") + QChar(0) + "b.csv", {}},
        {"delete", QString("a") + QChar(0x7F), {}},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        const ApiResponse answer = runTask(api().uploadFile("/files/upload", "abc", c.fileName));
        EXPECT_EQ(formDataDisposition(c.fileName).value_or(QByteArray()), c.header) << c.name;
        if (c.header.isEmpty()) {
            EXPECT_EQ(answer.statusCode(), 400) << c.name;
            EXPECT_EQ(answer.message(),
                      "The file name contains a line break or another control character. Rename the file and try again.")
                << c.name;
            EXPECT_EQ(gw.requests().size(), 0) << c.name;
            continue;
        }
        EXPECT_EQ(answer.statusCode(), 200) << c.name;
        ASSERT_EQ(gw.requests().size(), 1) << c.name;
        const QByteArray body = gw.last()->body;
        EXPECT_TRUE(body.contains(QByteArray("Content-Disposition: " + c.header + "\r\n"))) << c.name << ": " << body.toStdString();
        EXPECT_EQ(body.count("Content-Disposition"), 1) << c.name;
    }
}

TEST_F(ApiClientTest, CallsRefusedDuringOneRenewalWaitForItAndRepeat)
{
    signIn();
    gw.setHandler([](const test::RecordedRequest &r) -> std::optional<FakeReply> {
        if (!r.path.startsWith("/api/v1/inv/"))
            return std::nullopt;
        if (r.header("X-User-Token") == "Bearer access-2")
            return FakeReply::json(200, {{"path", r.path.toStdString()}});
        return FakeReply::json(401, Json::object());
    });
    gw.on("POST", "/api/v1/auth/user/refresh",
          FakeReply::json(200, {{"access_token", "access-2"}, {"refresh_token", "refresh-2"}}).after(150));
    gw.setFallback(FakeReply::json(200, Json::object()));

    auto a = api().get("/inv/a");
    auto b = api().get("/inv/b");
    auto c = api().get("/inv/c");
    EXPECT_EQ(runTask(std::move(a)).statusCode(), 200);
    EXPECT_EQ(runTask(std::move(b)).statusCode(), 200);
    EXPECT_EQ(runTask(std::move(c)).statusCode(), 200);
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/refresh"), 1);
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), QStringLiteral("refresh-2"));
}

// Counts what reaches the platform store; the store itself is the in-memory one.
class CountingBackend : public MemoryKvBackend {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        ++reads;
        co_return co_await MemoryKvBackend::read(key);
    }
    int reads = 0;
};

TEST_F(ApiClientTest, RequestsReadTheSessionFromMemoryNotFromTheCredentialStore)
{
    auto counting = std::make_unique<CountingBackend>();
    CountingBackend *store = counting.get();
    KvStore::instance().setBackend(std::move(counting));
    signIn();
    runTask(TokenStorage::saveTenantId("acme"));
    runTask(TokenStorage::saveActiveEmployeeId("e7"));
    runTask(TokenStorage::saveActiveHealthcareBranchId("b1"));
    gw.setFallback(FakeReply::json(200, Json::object()));

    store->reads = 0;
    for (const char *path : {"/party/persons", "/healthcare/visits", "/party/persons/1"}) {
        runTask(api().get(path));
        EXPECT_EQ(gw.last()->header("X-User-Token"), "Bearer access-1") << path;
        EXPECT_EQ(gw.last()->header("X-Employee-ID"), "e7") << path;
    }
    EXPECT_EQ(gw.last()->header("X-Tenant-ID"), "acme");
    EXPECT_EQ(store->reads, 0) << "values written this run are answered from memory";

    // The next run: each key is read from the credential store once, then kept.
    auto restarted = std::make_unique<CountingBackend>();
    CountingBackend *next = restarted.get();
    for (auto it = store->entries().begin(); it != store->entries().end(); ++it)
        runTask(next->write(it.key(), it.value()));
    KvStore::instance().setBackend(std::move(restarted));
    runTask(api().get("/party/persons"));
    const int firstRequest = next->reads;
    EXPECT_GT(firstRequest, 0);
    for (int i = 0; i < 3; ++i)
        runTask(api().get("/party/persons"));
    EXPECT_EQ(next->reads, firstRequest);
    EXPECT_EQ(gw.last()->header("X-Tenant-ID"), "acme");

    // A wipe is seen at once and nothing of the old session is read back.
    runTask(TokenStorage::clear());
    runTask(api().get("/party/persons", {}, true));
    EXPECT_FALSE(gw.last()->hasHeader("X-User-Token"));
    EXPECT_TRUE(next->entries().isEmpty());
}

struct EndedSessionCase {
    const char *name;
    const char *slowPath; // the answer that arrives after the sign-out
    FakeReply firstAnswer;
};

TEST_F(ApiClientTest, AnswersOfAnEndedSessionAreNeverWritten)
{
    // A renewal started by a refused call, or the permission sync after a call, answers after
    // the user signed out: nothing of it may reach the secure store.
    const EndedSessionCase cases[] = {
        {"renewal", "/api/v1/auth/user/refresh", FakeReply::json(401, Json::object())},
        {"permission sync", "/api/v1/auth/me/permissions", FakeReply::json(200, Json::object())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        api().resetSessionState();
        signIn();
        gw.on("GET", "/api/v1/inv/items", c.firstAnswer);
        gw.on("GET", "/api/v1/inv/items", FakeReply::json(200, Json::object()));
        gw.on("POST", "/api/v1/auth/user/refresh",
              FakeReply::json(200, {{"access_token", "access-2"}, {"refresh_token", "refresh-2"}}).after(150));
        gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(200, {{"permissions", {"late.perm"}}}).after(150));

        auto call = api().get("/inv/items");
        ASSERT_TRUE(test::waitUntil([&] { return gw.count(c.slowPath == QStringLiteral("/api/v1/auth/user/refresh") ? "POST" : "GET", c.slowPath) == 1; }));
        runTask(TokenStorage::clear());
        runTask(std::move(call));
        test::pumpEvents(50);

        EXPECT_TRUE(m_memory->entries().isEmpty()) << m_memory->entries().keys().join(",").toStdString();
        EXPECT_EQ(runTask(TokenStorage::getToken()), std::nullopt);
        EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), std::nullopt);
        EXPECT_EQ(runTask(TokenStorage::getPermissions()), std::nullopt);
    }
}

TEST_F(ApiClientTest, PublicPathRetriesWithANewSessionBeforeAnyRenewal)
{
    signIn();
    gw.on("POST", "/api/v1/public/session", FakeReply::json(200, {{"session_token", "s1"}}));
    gw.on("POST", "/api/v1/public/session", FakeReply::json(200, {{"session_token", "s2"}}));
    gw.on("GET", "/api/v1/public/catalogue", FakeReply::json(401, Json::object()));
    gw.on("GET", "/api/v1/public/catalogue", FakeReply::json(200, {{"items", {1}}}));

    const ApiResponse r = runTask(api().get("/public/catalogue"));
    EXPECT_EQ(r.statusCode(), 200);
    EXPECT_EQ(gw.count("POST", "/api/v1/public/session"), 2);
    EXPECT_EQ(gw.count("POST", "/api/v1/auth/user/refresh"), 0);
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/me/permissions"), 0);
    const auto calls = gw.requests("GET", "/api/v1/public/catalogue");
    EXPECT_EQ(calls.value(0).header("X-Public-Session"), "s1");
    EXPECT_EQ(calls.value(1).header("X-Public-Session"), "s2");
    // The mint itself carries no public session and no token.
    const auto mint = gw.requests("POST", "/api/v1/public/session").value(0);
    EXPECT_FALSE(mint.hasHeader("X-Public-Session"));
    EXPECT_FALSE(mint.hasHeader("X-User-Token"));
    EXPECT_EQ(mint.json(), (Json{{"app_id", "business"}}));
}

TEST_F(ApiClientTest, PermissionSyncAtMostEveryMinute)
{
    QDateTime now = QDateTime::currentDateTimeUtc();
    api().setClock([&] { return now; });
    signIn();
    gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(200, {{"data", {{"permissions", {"a.read", "", "b.write"}}}}}));
    gw.on("GET", "/api/v1/auth/me/permissions", FakeReply::json(200, {{"permissions", Json::array()}}));
    gw.setFallback(FakeReply::json(200, Json::object()));

    runTask(api().post("/auth/user/login", Json::object()));
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/me/permissions"), 0);
    runTask(api().get("/a"));
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/me/permissions"), 1);
    EXPECT_EQ(runTask(TokenStorage::getPermissions()), (QStringList{"a.read", "b.write"}));

    now = now.addSecs(59);
    runTask(api().get("/b"));
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/me/permissions"), 1);

    now = now.addSecs(2);
    runTask(api().del("/c"));
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/me/permissions"), 2);
    // An empty list never replaces the stored one.
    EXPECT_EQ(runTask(TokenStorage::getPermissions()), (QStringList{"a.read", "b.write"}));

    // Without a token there is nothing to sync.
    runTask(TokenStorage::clear());
    now = now.addSecs(120);
    runTask(api().get("/d"));
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/me/permissions"), 2);
}

TEST_F(ApiClientTest, OddAnswersNeverCrashOrHang)
{
    gw.on("GET", "/api/v1/text", FakeReply::text(502, "Bad Gateway from proxy"));
    gw.on("GET", "/api/v1/empty", FakeReply::empty(204));
    gw.on("GET", "/api/v1/slow", FakeReply::json(200, Json::object()).after(400));
    gw.on("GET", "/api/v1/hang", FakeReply::hanging());
    gw.on("GET", "/api/v1/drop", FakeReply::dropped());
    std::string big = "[";
    for (int i = 0; i < 60000; ++i)
        big += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + R"(,"name":"row"})";
    big += "]";
    gw.on("GET", "/api/v1/big", FakeReply::rawJson(200, QByteArray::fromStdString(big)));

    const ApiResponse text = runTask(api().get("/text"));
    EXPECT_EQ(text.message(), QStringLiteral("Bad Gateway from proxy"));
    EXPECT_EQ(text.code(), 502);
    EXPECT_TRUE(runTask(api().get("/empty")).data().empty());
    EXPECT_EQ(runTask(api().get("/big")).list().size(), 60000u);

    api().transport().setStartLimit(100ms);
    for (const char *path : {"/slow", "/hang", "/drop"})
        EXPECT_THROW(runTask(api().get(path)), ConnectionFailure) << path;

    api().transport().setMaxBodyBytes(1024);
    api().transport().setStartLimit(5s);
    EXPECT_THROW(runTask(api().get("/big")), ConnectionFailure);

    // Nothing listens there any more.
    runTask(ServerConfig::instance().setGatewayUrl("http://127.0.0.1:1"));
    EXPECT_THROW(runTask(api().get("/x")), ConnectionFailure);
}

TEST_F(ApiClientTest, RedirectsToAnotherHostAreNotFollowed)
{
    FakeGateway other;
    other.setFallback(FakeReply::json(200, {{"stolen", true}}));
    signIn("secret-token");
    gw.on("GET", "/api/v1/moved", FakeReply::empty(302).withHeader("Location", (other.origin() + "/api/v1/x").toUtf8()));
    gw.on("GET", "/api/v1/local", FakeReply::empty(302).withHeader("Location", "/api/v1/target"));
    gw.on("GET", "/api/v1/target", FakeReply::json(200, {{"here", true}}));
    gw.setFallback(FakeReply::json(200, Json::object()));

    const ApiResponse moved = runTask(api().get("/moved"));
    test::pumpEvents(50);
    EXPECT_EQ(other.requests().size(), 0);
    EXPECT_EQ(moved.statusCode(), 302);

    const ApiResponse local = runTask(api().get("/local"));
    EXPECT_EQ(local.statusCode(), 200);
    EXPECT_EQ(gw.requests("GET", "/api/v1/target").value(0).header("X-User-Token"), "Bearer secret-token");
}

TEST_F(ApiClientTest, PaymentIntentReturnAddress)
{
    gw.setFallback(FakeReply::json(200, Json::object()));
    api().setPaymentReturnUrlProvider([] { return QStringLiteral("  vando-business://payment-return?route=/pos  "); });
    runTask(api().post("/payment-gateway/payment-intents", {{"amount", 5}}));
    EXPECT_EQ(gw.last()->json(), (Json{{"amount", 5}, {"browser_return_url", "vando-business://payment-return?route=/pos"}}));
    runTask(api().post("/payment-gateway/payment-intents", {{"browser_return_url", "https://kept"}}));
    EXPECT_EQ(gw.last()->json(), (Json{{"browser_return_url", "https://kept"}}));
    runTask(api().post("/payment-gateway/payments", {{"amount", 5}}));
    EXPECT_EQ(gw.last()->json(), (Json{{"amount", 5}}));
    api().setPaymentReturnUrlProvider([] { return QString(); });
    runTask(api().post("/payment-gateway/payment-intents/", {{"amount", 5}}));
    EXPECT_EQ(gw.last()->json(), (Json{{"amount", 5}}));
}

TEST_F(ApiClientTest, PublicSessionMint)
{
    PublicSessionClient &session = PublicSessionClient::instance();
    QDateTime now = QDateTime::currentDateTimeUtc();
    session.setClock([&] { return now; });
    gw.on("POST", "/api/v1/public/session", FakeReply::json(200, {{"session_token", "s1"}}).after(50));
    gw.on("POST", "/api/v1/public/session", FakeReply::json(200, {{"session_token", "s2"}, {"expires_at", now.addSecs(5).toString(Qt::ISODate).toStdString()}}));
    gw.on("POST", "/api/v1/public/session", FakeReply::json(200, {{"session_token", "s3"}}));

    auto a = session.ensureToken();
    auto b = session.ensureToken();
    auto c = session.ensureToken();
    EXPECT_EQ(runTask(std::move(a)), QStringLiteral("s1"));
    EXPECT_EQ(runTask(std::move(b)), QStringLiteral("s1"));
    EXPECT_EQ(runTask(std::move(c)), QStringLiteral("s1"));
    EXPECT_EQ(gw.count("POST", "/api/v1/public/session"), 1);

    now = now.addSecs(289);
    EXPECT_EQ(runTask(session.ensureToken()), QStringLiteral("s1"));
    now = now.addSecs(2);
    EXPECT_EQ(runTask(session.ensureToken()), QStringLiteral("s2")); // expires within 10 s: stale at once
    EXPECT_EQ(runTask(session.ensureToken()), QStringLiteral("s3"));

    // An empty token leaves calls without the header; a mint that never answers gives up.
    session.resetForTests();
    gw.reset();
    gw.on("POST", "/api/v1/public/session", FakeReply::json(200, {{"session_token", ""}}));
    gw.setFallback(FakeReply::json(200, Json::object()));
    runTask(api().get("/public/stores", {}, false));
    EXPECT_FALSE(gw.last()->hasHeader("X-Public-Session"));

    session.resetForTests();
    session.setMintLimit(100ms);
    gw.reset();
    gw.on("POST", "/api/v1/public/session", FakeReply::hanging());
    EXPECT_EQ(runTask(session.ensureToken()), std::nullopt);

    EXPECT_TRUE(PublicSessionClient::isVerificationRequired({403, {}, R"({"message":"Human Verification needed"})"}));
    EXPECT_FALSE(PublicSessionClient::isVerificationRequired({401, {}, R"({"message":"verification"})"}));
    EXPECT_FALSE(PublicSessionClient::isVerificationRequired({400, {}, "verification"}));
}

} // namespace vando::coretest
