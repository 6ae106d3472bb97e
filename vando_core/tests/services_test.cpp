#include "core_fixture.h"

#include "vando_core/src/services/deployment_mode_service.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_core/src/services/last_route_store.h"
#include "vando_core/src/storage/prefs_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vando::coretest {

using namespace std::chrono_literals;
using test::FakeReply;
using test::runTask;

class ServicesTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        DeploymentModeService::resetForTests();
        LastRouteStore::resetForTests();
    }
    test::FakeGateway gw;
};

TEST(ErpServiceNames, Singularize)
{
    const std::pair<const char *, const char *> cases[] = {
        {"categories", "category"}, {"ies", "ie"},         {"s", "s"},       {"statuses", "statuse"},
        {"taxes", "tax"},           {"news", "new"},       {"batches", "batch"}, {"addresses", "address"},
        {"boxes", "box"},           {"persons", "person"}, {"staff", "staff"},   {"wishes", "wish"},
    };
    for (const auto &[plural, singular] : cases)
        EXPECT_EQ(ErpService::singularize(plural), QString::fromUtf8(singular)) << plural;
}

TEST(ErpServiceNames, GetByIdUnwrapsTheUsualEnvelopes)
{
    const struct {
        const char *resource;
        const char *body;
        const char *expected; // "" for absent
        int status;
    } cases[] = {
        {"persons", R"({"data":{"id":7,"name":"A"}})", R"({"id":7,"name":"A"})", 200},
        {"persons", R"({"person":{"id":7}})", R"({"id":7})", 200},
        {"persons", R"({"code":0,"message":"ok","status":"success","record":{"id":7}})", R"({"id":7})", 200},
        {"persons", R"({"message":"Not found"})", R"({"message":"Not found"})", 200},
        {"persons", R"({"id":3,"person":{"id":9}})", R"({"id":3,"person":{"id":9}})", 200},
        {"persons", R"({"code":0,"message":"ok"})", R"({"code":0,"message":"ok"})", 200},
        {"persons", R"([{"id":1}])", "", 200},
        {"persons", R"({"id":1})", "", 404},
    };
    for (const auto &c : cases) {
        const ApiResponse answer(c.status, json::parse(QByteArrayView(c.body)).value());
        const std::optional<Json> record = ErpService::unwrapRecord(answer, c.resource);
        EXPECT_EQ(record ? record->dump() : std::string(), std::string(c.expected)) << c.body;
    }
}

TEST_F(ServicesTest, ErpServiceRequests)
{
    gw.on("GET", "/api/v1/party/persons", FakeReply::json(200, Json::array({{{"id", 1}}, 2, "x"})));
    gw.on("GET", "/api/v1/party/persons/a%2Fb", FakeReply::json(200, {{"data", {{"id", "a/b"}}}}));
    gw.on("GET", "/api/v1/party/persons/stats/top", FakeReply::json(200, {{"items", {1, "two"}}}));
    gw.on("GET", "/api/v1/party/people", FakeReply::json(500, {{"message", "down"}}));
    gw.setFallback(FakeReply::json(200, {{"ok", true}}));
    const ErpService persons("party", "persons");

    const QList<Json> rows = runTask(persons.list({{"search", "a"}}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (Json{{"id", 1}}));
    EXPECT_EQ(gw.last()->query.queryItemValue("search"), "a");
    EXPECT_EQ(runTask(persons.getById("a/b")), (Json{{"id", "a/b"}}));
    EXPECT_EQ(runTask(persons.listCustom("stats/top")).size(), 2);
    EXPECT_TRUE(runTask(ErpService("party", "people").list()).isEmpty());

    runTask(persons.update("5", {{"name", "B"}}));
    EXPECT_EQ(gw.last()->method, "PUT");
    EXPECT_EQ(gw.last()->path, "/api/v1/party/persons/5");
    runTask(persons.partialUpdate("5", {{"name", "C"}}));
    EXPECT_EQ(gw.last()->method, "PATCH");
    runTask(persons.del("5"));
    EXPECT_EQ(gw.last()->method, "DELETE");
    runTask(persons.create({{"name", "D"}}));
    EXPECT_EQ(gw.last()->method, "POST");
    EXPECT_EQ(gw.last()->path, "/api/v1/party/persons");
}

TEST_F(ServicesTest, IdsThatCannotAddressOneRecordNeverReachTheWire)
{
    // "..", "." and "" would otherwise land on the module or the whole collection: QUrl turns
    // "%2E" back into "." and the network layer removes the dot segments.
    gw.setFallback(FakeReply::json(200, {{"ok", true}}));
    const ErpService employees("hrm", "employees");
    for (const char *id : {"", ".", ".."}) {
        const std::vector<std::pair<const char *, ApiResponse>> answers = {
            {"update", runTask(employees.update(id, {{"name", "x"}}))},
            {"partialUpdate", runTask(employees.partialUpdate(id, {{"name", "x"}}))},
            {"del", runTask(employees.del(id))},
        };
        for (const auto &[operation, answer] : answers) {
            EXPECT_EQ(answer.statusCode(), 400) << operation << " '" << id << "'";
            EXPECT_EQ(answer.message(), "Invalid record id.") << operation << " '" << id << "'";
        }
        EXPECT_EQ(runTask(employees.getById(id)), std::nullopt) << id;
    }
    EXPECT_TRUE(gw.requests().isEmpty()) << gw.requests().value(0).target.toStdString();

    // Ids that merely contain dots or slashes go out as one encoded segment.
    const std::pair<const char *, const char *> sent[] = {
        {"...", "/api/v1/hrm/employees/..."},
        {"../x", "/api/v1/hrm/employees/..%2Fx"},
        {"%2E%2E", "/api/v1/hrm/employees/%252E%252E"},
        {"v1.2", "/api/v1/hrm/employees/v1.2"},
    };
    for (const auto &[id, path] : sent) {
        runTask(employees.del(id));
        ASSERT_TRUE(gw.last()) << id;
        EXPECT_EQ(gw.last()->method, "DELETE");
        EXPECT_EQ(gw.last()->path, QString::fromUtf8(path)) << id;
    }

    // A dot segment in any path is answered by the client itself, whatever the verb.
    gw.clearRequests();
    EXPECT_EQ(runTask(ApiClient::instance().del("/hrm/employees/%2E%2E")).statusCode(), 400);
    EXPECT_EQ(runTask(ApiClient::instance().get("/hrm/./employees")).statusCode(), 400);
    EXPECT_EQ(runTask(ApiClient::instance().getRaw("/hrm/employees/..")).statusCode, 400);
    EXPECT_EQ(runTask(ApiClient::instance().post("/hrm/..", Json::object(), false)).statusCode(), 400);
    EXPECT_TRUE(gw.requests().isEmpty());
}

TEST_F(ServicesTest, CustomSubPathsAreEncodedSegmentBySegment)
{
    gw.setFallback(FakeReply::json(200, {{"items", {1, "two"}}}));
    const ErpService persons("party", "persons");
    const struct {
        const char *subPath;
        const char *path; // "" when nothing may be sent
        const char *query;
    } cases[] = {
        {"stats/top", "/api/v1/party/persons/stats/top", ""},
        {"stats/top?limit=5&q=a b", "/api/v1/party/persons/stats/top", "limit=5&q=a%20b"},
        {"a b/c#d", "/api/v1/party/persons/a%20b/c%23d", ""},
        {"../../auth/users", "", ""},
        {"stats/./top", "", ""},
        {"stats//top", "", ""},
        {"", "", ""},
        {"%2E%2E", "/api/v1/party/persons/%252E%252E", ""},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        const QList<Json> rows = runTask(persons.listCustom(QString::fromUtf8(c.subPath)));
        if (!*c.path) {
            EXPECT_TRUE(rows.isEmpty()) << c.subPath;
            EXPECT_TRUE(gw.requests().isEmpty()) << c.subPath;
            continue;
        }
        ASSERT_EQ(gw.requests().size(), 1) << c.subPath;
        EXPECT_EQ(rows.size(), 2) << c.subPath;
        EXPECT_EQ(gw.last()->path, QString::fromUtf8(c.path)) << c.subPath;
        EXPECT_EQ(gw.last()->query.toString(QUrl::FullyEncoded), QString::fromUtf8(c.query)) << c.subPath;
    }
}

TEST_F(ServicesTest, DeploymentModeIsAskedOnceAndKept)
{
    gw.on("GET", "/api/v1/auth/settings/preferences", FakeReply::json(200, {{"data", {{"deployment_mode", "  SaaS "}}}}).after(30));
    auto a = DeploymentModeService::refresh();
    auto b = DeploymentModeService::refresh();
    EXPECT_TRUE(runTask(std::move(a)));
    EXPECT_TRUE(runTask(std::move(b)));
    EXPECT_TRUE(runTask(DeploymentModeService::refresh()));
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/settings/preferences"), 1);
    EXPECT_FALSE(gw.requests().value(0).hasHeader("X-User-Token"));

    // Neither mode named, a slow server: unknown, the build's "onprem" decides, asked again later.
    DeploymentModeService::resetForTests();
    DeploymentModeService::setQuestionLimit(100ms);
    gw.reset();
    gw.on("GET", "/api/v1/auth/settings/preferences", FakeReply::json(200, {{"data", {{"deployment_mode", "cloud"}}}}));
    gw.on("GET", "/api/v1/auth/settings/preferences", FakeReply::hanging());
    EXPECT_FALSE(runTask(DeploymentModeService::refresh()));
    EXPECT_FALSE(runTask(DeploymentModeService::refresh()));
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/settings/preferences"), 2);
    EXPECT_FALSE(DeploymentModeService::isSaas());
}

TEST(LastRoute, RestorablePaths)
{
    const std::pair<const char *, bool> cases[] = {
        {"/scm/products", true},          {"/party/persons/42", true},     {"/loginhistory", true},
        {"/scm/products/add", false},     {"/party/persons/42/edit", false}, {"/crm/leads/new", false},
        {"/login", false},                {"/login/x", false},             {"/mfa", false},
        {"/", false},                     {"//evil.example.com/x", false}, {"/scm?x=1", false},
        {"/scm#top", false},              {"scm/products", false},         {"", false},
        {"/select-tenant/2", false},      {"/auth/password-reset", false}, {"/setupwizard", true},
    };
    for (const auto &[path, restorable] : cases)
        EXPECT_EQ(LastRouteStore::isRestorablePath(QString::fromUtf8(path)), restorable) << path;
    EXPECT_FALSE(LastRouteStore::isRestorablePath(std::nullopt));
}

TEST_F(ServicesTest, RememberClearAndLoad)
{
    PrefsStore &prefs = PrefsStore::instance();
    auto first = LastRouteStore::remember(QUrl("/scm/products?page=2#x"));
    auto second = LastRouteStore::remember(QUrl("/crm/leads"));
    auto cleared = LastRouteStore::clear();
    runTask(std::move(first));
    runTask(std::move(second));
    runTask(std::move(cleared));
    EXPECT_FALSE(prefs.getStringNow(LastRouteStore::kPreferenceKey));
    EXPECT_EQ(LastRouteStore::lastRoute(), std::nullopt);

    runTask(LastRouteStore::remember(QUrl("/scm/products?page=2")));
    EXPECT_EQ(prefs.getStringNow(LastRouteStore::kPreferenceKey), QStringLiteral("/scm/products"));
    runTask(LastRouteStore::remember(QUrl("/scm/products/add")));
    EXPECT_EQ(LastRouteStore::lastRoute(), QStringLiteral("/scm/products"));

    prefs.setStringNow(LastRouteStore::kPreferenceKey, "/login");
    EXPECT_EQ(runTask(LastRouteStore::load()), std::nullopt);
    EXPECT_FALSE(prefs.getStringNow(LastRouteStore::kPreferenceKey));
}

TEST(PaymentReturn, LinksBecomeSafeInAppRoutes)
{
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"vando-business://payment-return?route=%2Fpos%2Fsales%3Fpaid%3D1", "/pos/sales?paid=1"},
        {"VANDO-BUSINESS://Payment-Return?route=%2Fpos%23done", "/pos#done"},
        {"vando-business://payment-return?route=/pos#outer", "/pos"},
        {"vando-business://payment-return?route=https%3A%2F%2Fevil.example.com%2Fx", std::nullopt},
        {"vando-business://payment-return?route=%2F%2Fevil.example.com", std::nullopt},
        {"vando-business://payment-return?route=pos", std::nullopt},
        {"vando-business://payment-return?route=%2Fpos%2F..%2Fadmin", std::nullopt},
        {"vando-business://payment-return?route=%2Fpos%2F%252E%252E%2Fadmin", std::nullopt},
        {"vando-business://payment-return?route=%2Fpos%2F.%2Fadmin", std::nullopt},
        {"vando-business://payment-return?route=%2Fpos%2F%252E", std::nullopt},
        {"vando-business://payment-return?route=%2F.", std::nullopt},
        {"vando-business://payment-return?route=%2Fpos%2F.x%2Fv1.2", "/pos/.x/v1.2"},
        {"vando-business://payment-return?route=", std::nullopt},
        {"vando-business://payment-return", std::nullopt},
        {"vando-business://other?route=%2Fpos", std::nullopt},
        {"https://payment-return?route=%2Fpos", std::nullopt},
    };
    for (const auto &[link, expected] : cases)
        EXPECT_EQ(routeFromPaymentReturn(QUrl(QString::fromUtf8(link))), expected) << link;
}

TEST(FileSaving, PlainNamesAndReplacement)
{
    const std::pair<const char *, const char *> names[] = {
        {"report.csv", "report.csv"},           {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\x.xlsx", "x.xlsx"},  {"..", "export"},
        {"", "export"},                         {"a/b/", "export"},
        {"inv:2024?.pdf", "inv_2024_.pdf"},     {" .hidden ", "hidden"},
        {"Ankara Şubesi.xlsx", "Ankara Şubesi.xlsx"},
    };
    for (const auto &[given, plain] : names)
        EXPECT_EQ(plainFileName(QString::fromUtf8(given)), QString::fromUtf8(plain)) << given;

    const QString first = runTask(saveOrShareBytes("one", "same.csv"));
    const QString second = runTask(saveOrShareBytes("two", "same.csv"));
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.startsWith(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)));
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("two"));

    const QString escaped = runTask(saveOrShareBytes("x", "../outside.csv"));
    EXPECT_EQ(QFileInfo(escaped).dir().absolutePath(), QFileInfo(first).dir().absolutePath());
}

} // namespace vando::coretest
