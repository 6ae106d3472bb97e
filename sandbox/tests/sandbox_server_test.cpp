#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_server.h"
#include "test_support/src/run_task.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace sandbox_tests {

using Json = nlohmann::ordered_json;
using vando::sandbox::SandboxOptions;
using vando::sandbox::SandboxServer;

struct Answer {
    int status = 0;
    Json body;
};

QCoro::Task<Answer> exchange(QNetworkAccessManager &nam, QByteArray method, QUrl url,
                             QByteArray body, QList<QPair<QByteArray, QByteArray>> headers)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    const QByteArray bytes = reply->readAll();
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false)};
    reply->deleteLater();
    co_return answer;
}

Json jwtPayload(const std::string &token)
{
    const QList<QByteArray> parts = QByteArray::fromStdString(token).split('.');
    if (parts.size() != 3)
        return {};
    const QByteArray bytes = QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding);
    return Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
}

// One sandbox on a free loopback port with a clock the test can move forward.
class SandboxServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(QStringLiteral(":memory:")); }

    void start(const QString &databasePath)
    {
        SandboxOptions options;
        options.databasePath = databasePath;
        options.clock = [skew = m_skew] { return QDateTime::currentDateTimeUtc().addSecs(*skew); };
        m_server = std::make_unique<SandboxServer>(options);
        ASSERT_NE(m_server->listen(QHostAddress::LocalHost, 0), 0) << m_server->errorString().toStdString();
    }

    void advanceClock(qint64 seconds) { *m_skew += seconds; }

    Answer call(const QByteArray &method, const QString &path, const Json &body = nullptr,
                const std::string &token = {}, const char *tokenHeader = "X-User-Token")
    {
        return callRaw(method, path, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()),
                       token, tokenHeader);
    }

    Answer callRaw(const QByteArray &method, const QString &path, const QByteArray &body,
                   const std::string &token = {}, const char *tokenHeader = "X-User-Token")
    {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!token.empty())
            headers.append({tokenHeader, "Bearer " + QByteArray::fromStdString(token)});
        const QString base = path.startsWith(QLatin1String("/health")) ? m_server->origin() : m_server->apiBase();
        return vando::test::runTask(exchange(m_nam, method, QUrl(base + path), body, headers));
    }

    Json signIn(const std::string &username, const std::string &password, const std::string &tenant = {})
    {
        Json body{{"username", username}, {"password", password}};
        if (!tenant.empty())
            body["tenant_id"] = tenant;
        const Answer answer = call("POST", "/auth/user/login", body);
        EXPECT_EQ(answer.status, 200) << answer.body.dump();
        return answer.body;
    }

    std::shared_ptr<qint64> m_skew = std::make_shared<qint64>(0);
    std::unique_ptr<SandboxServer> m_server;
    QNetworkAccessManager m_nam;
};

TEST_F(SandboxServerTest, PlainSignInAnswersTheSessionTheClientReads)
{
    EXPECT_EQ(call("GET", "/health").status, 200);
    const Json session = signIn("admin", "Admin#2024");
    EXPECT_EQ(session["tenant_id"], "acme");
    EXPECT_EQ(session["tenant_name"], "Acme Trading Ltd");
    EXPECT_EQ(session["user"]["id"], "usr-admin");
    EXPECT_EQ(session["user"]["must_change_password"], false);
    EXPECT_EQ(session["roles"], Json::array({"admin"}));
    EXPECT_FALSE(session["permissions"].empty());

    const Json claims = jwtPayload(session["access_token"]);
    EXPECT_EQ(claims["sub"], "usr-admin");
    EXPECT_EQ(claims["tenant_id"], "acme");
    const qint64 lifetime = claims["exp"].get<qint64>() - QDateTime::currentSecsSinceEpoch();
    EXPECT_GT(lifetime, 850);
    EXPECT_LE(lifetime, 900);
    EXPECT_GT(jwtPayload(session["refresh_token"])["exp"].get<qint64>(), claims["exp"].get<qint64>());

    const std::string token = session["access_token"];
    const Answer forRole = call("GET", "/auth/me/permissions?role=admin", nullptr, token);
    EXPECT_EQ(forRole.status, 200);
    EXPECT_EQ(forRole.body["role"], "admin");
    EXPECT_TRUE(forRole.body["permissions"].is_array());
    EXPECT_EQ(call("GET", "/auth/me/permissions?role=employee", nullptr, token).status, 400);
    EXPECT_EQ(call("GET", "/auth/me/permissions", nullptr, token, "Authorization").body["permissions"],
              session["permissions"]);
    EXPECT_EQ(call("GET", "/auth/tenant-profile", nullptr, token).body["currency"], "KES");
    EXPECT_EQ(call("GET", "/auth/me", nullptr, token).body["data"]["id"], "usr-admin");
    EXPECT_EQ(call("PUT", "/users/me", {{"preferred_language", "sw"}}, token).status, 200);
    EXPECT_EQ(call("GET", "/users/me", nullptr, token).body["data"]["preferred_language"], "sw");
    EXPECT_EQ(call("GET", "/auth/settings/preferences").body["data"]["deployment_mode"], "onprem");
    const Answer publicSession = call("POST", "/public/session", {{"app_id", "business"}});
    EXPECT_FALSE(publicSession.body.value("session_token", "").empty());
    EXPECT_TRUE(publicSession.body.contains("expires_at"));
}

TEST_F(SandboxServerTest, SecondFactorAndWorkspaceChoiceComeBeforeTheSession)
{
    const Answer pending = call("POST", "/auth/user/login",
                                {{"username", "secure.admin"}, {"password", "Secure#2024"}});
    ASSERT_EQ(pending.status, 202);
    EXPECT_EQ(pending.body["allowed_methods"], Json::array({"totp"}));
    const std::string mfaToken = pending.body["mfa_token"];
    EXPECT_FALSE(pending.body.contains("access_token"));
    EXPECT_EQ(call("POST", "/auth/mfa/verify", {{"code", "000000"}, {"mfa_token", mfaToken}}).status, 401);
    const Answer verified = call("POST", "/auth/mfa/verify",
                                 {{"code", "246810"}, {"method", "totp"}, {"mfa_token", mfaToken}});
    ASSERT_EQ(verified.status, 200);
    EXPECT_EQ(verified.body["roles"], Json::array({"super_admin"}));
    EXPECT_EQ(call("POST", "/auth/mfa/verify", {{"code", "246810"}, {"mfa_token", mfaToken}}).status, 401)
        << "a verification is spent once";

    const Answer choose = call("POST", "/auth/user/login",
                               {{"username", "multi.manager"}, {"password", "Multi#2024"}});
    ASSERT_EQ(choose.status, 409);
    EXPECT_EQ(choose.body["tenant_selection_required"], true);
    ASSERT_EQ(choose.body["tenant_memberships"].size(), 2u);
    EXPECT_EQ(choose.body["tenant_memberships"][1]["tenant_id"], "kilima");
    EXPECT_EQ(choose.body["tenant_memberships"][1]["name"], "Kilima Farms Cooperative");
    const Json kilima = signIn("multi.manager", "Multi#2024", "kilima");
    EXPECT_EQ(kilima["tenant_id"], "kilima");
    EXPECT_EQ(kilima["roles"], Json::array({"admin"}));
    EXPECT_EQ(call("POST", "/auth/user/login",
                   {{"username", "admin"}, {"password", "Admin#2024"}, {"tenant_id", "kilima"}})
                  .status,
              403);
}

TEST_F(SandboxServerTest, RefusedSignInsAndTheLockAfterRepeatedFailures)
{
    struct Case {
        QByteArray body;
        int status;
    } cases[] = {
        {R"({"username":"admin","password":"wrong"})", 401},
        {R"({"username":"nobody","password":"Admin#2024"})", 401},
        {R"({"username":"admin"})", 400},
        {R"({"username":"admin",)", 400},
        {R"(["admin"])", 400},
    };
    for (const Case &c : cases) {
        const Answer answer = callRaw("POST", "/auth/user/login", c.body);
        EXPECT_EQ(answer.status, c.status) << c.body.constData();
        EXPECT_TRUE(answer.body.contains("message")) << c.body.constData();
    }
    // One wrong password above; four more lock the account, and then even the right one waits.
    Answer last;
    for (int i = 0; i < 4; ++i)
        last = call("POST", "/auth/user/login", {{"username", "admin"}, {"password", "nope"}});
    EXPECT_EQ(last.status, 423);
    const QDateTime until = QDateTime::fromString(QString::fromStdString(last.body.value("locked_until", "")),
                                                  Qt::ISODateWithMs);
    ASSERT_TRUE(until.isValid());
    EXPECT_GT(until, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(call("POST", "/auth/user/login", {{"username", "admin"}, {"password", "Admin#2024"}}).status, 423);
    advanceClock(16 * 60);
    signIn("admin", "Admin#2024");
}

TEST_F(SandboxServerTest, RefreshTokensRotateAndAreSpentOnce)
{
    const Json session = signIn("admin", "Admin#2024");
    const std::string oldRefresh = session["refresh_token"];
    const Answer renewed = call("POST", "/auth/user/refresh", {{"refresh_token", oldRefresh}});
    ASSERT_EQ(renewed.status, 200);
    const std::string newAccess = renewed.body["access_token"];
    const std::string newRefresh = renewed.body["refresh_token"];
    EXPECT_NE(newRefresh, oldRefresh);
    EXPECT_NE(newAccess, session["access_token"].get<std::string>());
    EXPECT_EQ(call("GET", "/crm/customers", nullptr, newAccess).status, 200);
    EXPECT_EQ(call("POST", "/auth/user/refresh", {{"refresh_token", oldRefresh}}).status, 401);
    EXPECT_EQ(call("POST", "/auth/user/refresh", {{"refresh_token", newAccess}}).status, 401)
        << "an access token is no refresh token";

    EXPECT_EQ(call("POST", "/auth/user/logout", {{"refresh_token", newRefresh}}, newAccess).status, 200);
    EXPECT_EQ(call("POST", "/auth/user/refresh", {{"refresh_token", newRefresh}}).status, 401)
        << "signing out spends the refresh token";
}

TEST_F(SandboxServerTest, ProtectedEndpointsRefuseMissingForgedAndExpiredTokens)
{
    const Json session = signIn("admin", "Admin#2024");
    const std::string token = session["access_token"];
    std::string tampered = token;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    const QList<QByteArray> parts = QByteArray::fromStdString(token).split('.');
    const std::string unsigned_ = QByteArray(QByteArray("eyJhbGciOiJub25lIn0.") + parts[1] + ".").toStdString();

    EXPECT_EQ(call("GET", "/crm/customers").status, 401);
    EXPECT_EQ(call("GET", "/crm/customers", nullptr, tampered).status, 401);
    EXPECT_EQ(call("GET", "/crm/customers", nullptr, unsigned_).status, 401);
    EXPECT_EQ(call("GET", "/hrm/employees/me", nullptr, session["refresh_token"]).status, 401);

    advanceClock(16 * 60);
    const Answer expired = call("GET", "/crm/customers", nullptr, token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_TRUE(expired.body.contains("message"));
    const Answer renewed = call("POST", "/auth/user/refresh", {{"refresh_token", session["refresh_token"]}});
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(call("GET", "/crm/customers", nullptr, renewed.body["access_token"]).status, 200);
}

TEST_F(SandboxServerTest, EmployeeProbeAnswersOneRecordSeveralOrNone)
{
    const Answer jane = call("GET", "/hrm/employees/me", nullptr, signIn("jane.employee", "Jane#2024")["access_token"]);
    EXPECT_EQ(jane.status, 200);
    EXPECT_EQ(jane.body["data"]["id"], "emp-1003");

    const Json sam = signIn("sam.shifts", "Sam#2024");
    const Answer several = call("GET", "/hrm/employees/me", nullptr, sam["access_token"]);
    EXPECT_EQ(several.status, 300);
    ASSERT_EQ(several.body["employees"].size(), 2u);
    EXPECT_EQ(several.body["employees"][0]["id"], "emp-1004");
    EXPECT_EQ(several.body["employees"][1]["id"], "emp-1005");

    EXPECT_EQ(call("GET", "/hrm/employees/me", nullptr, signIn("admin", "Admin#2024")["access_token"]).status, 404);
}

TEST_F(SandboxServerTest, RecordsRoundTripWithSortPagingSearchAndSoftDelete)
{
    const std::string token = signIn("admin", "Admin#2024")["access_token"];
    // A resource no demo seed fills: the test counts and orders every record in it.
    const QString path = QStringLiteral("/crm/round-trip-notes");
    const char *names[] = {"Charlie Kioko", "alpha École", "Bravo Duka"};
    QStringList ids;
    for (int i = 0; i < 3; ++i) {
        const Answer created = call("POST", path, {{"name", names[i]}, {"score", 10 * (i + 1)},
                                                   {"id", "forged"}, {"tags", {"coast"}}}, token);
        ASSERT_EQ(created.status, 201);
        const Json doc = created.body["data"];
        EXPECT_NE(doc["id"], "forged");
        EXPECT_EQ(doc["created_at"], doc["updated_at"]);
        ids << QString::fromStdString(doc["id"]);
    }

    auto names_of = [](const Answer &a) {
        std::vector<std::string> out;
        for (const Json &row : a.body["data"])
            out.push_back(row["name"]);
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names_of(call("GET", path + "?sort=name", nullptr, token)),
              (Names{"alpha École", "Bravo Duka", "Charlie Kioko"}));
    EXPECT_EQ(names_of(call("GET", path + "?sort=-score", nullptr, token)),
              (Names{"Bravo Duka", "alpha École", "Charlie Kioko"}));
    EXPECT_EQ(names_of(call("GET", path + "?sort=score_asc&limit=2&page=2", nullptr, token)),
              (Names{"Bravo Duka"}));
    // "order" gives a plain field its direction; a sign or suffix on the field says it already.
    EXPECT_EQ(names_of(call("GET", path + "?sort=score&order=desc", nullptr, token)),
              (Names{"Bravo Duka", "alpha École", "Charlie Kioko"}));
    EXPECT_EQ(names_of(call("GET", path + "?sort=name&order=ASC", nullptr, token)),
              (Names{"alpha École", "Bravo Duka", "Charlie Kioko"}));
    EXPECT_EQ(names_of(call("GET", path + "?sort=score_asc&order=desc", nullptr, token)),
              (Names{"Charlie Kioko", "alpha École", "Bravo Duka"}));
    EXPECT_EQ(names_of(call("GET", path + "?sort=-score&order=asc", nullptr, token)),
              (Names{"Bravo Duka", "alpha École", "Charlie Kioko"}));
    EXPECT_EQ(call("GET", path + "?sort=name&order=sideways", nullptr, token).status, 400);
    const Answer paged = call("GET", path + "?sort=score&limit=1&offset=1", nullptr, token);
    EXPECT_EQ(names_of(paged), (Names{"alpha École"}));
    EXPECT_EQ(paged.body["total"], 3);
    const Answer found = call("GET", path + "?search=%C3%89COLE", nullptr, token);
    EXPECT_EQ(names_of(found), (Names{"alpha École"}));
    EXPECT_EQ(found.body["total"], 1);
    EXPECT_EQ(call("GET", path + "?search=COAST", nullptr, token).body["total"], 3);
    EXPECT_EQ(call("GET", path + "?search=x%27)%3B%20DROP%20TABLE%20records%3B--", nullptr, token).body["total"], 0);
    EXPECT_EQ(call("GET", path + "?sort=name%27%20DESC", nullptr, token).status, 400);
    EXPECT_EQ(call("GET", path + "?limit=0", nullptr, token).status, 400);
    EXPECT_EQ(names_of(call("GET", path + "?sort=name&page_size=1", nullptr, token)), (Names{"alpha École"}));
    // A parent id narrows a dependent list; rows without that parent stay.
    const QString terms = QStringLiteral("/lms/terms");
    ASSERT_EQ(call("POST", terms, {{"name", "T1"}, {"school_id", "s1"}}, token).status, 201);
    ASSERT_EQ(call("POST", terms, {{"name", "T2"}, {"school_id", 2}}, token).status, 201);
    ASSERT_EQ(call("POST", terms, {{"name", "T3"}}, token).status, 201);
    EXPECT_EQ(names_of(call("GET", terms + "?sort=name&school_id=s1", nullptr, token)), (Names{"T1", "T3"}));
    EXPECT_EQ(names_of(call("GET", terms + "?sort=name&school_id=2", nullptr, token)), (Names{"T2", "T3"}));
    EXPECT_EQ(call("GET", terms + "?school_id=", nullptr, token).body["total"], 3);

    const QString one = path + QLatin1Char('/') + ids[0];
    const Json before = call("GET", one, nullptr, token).body["data"];
    EXPECT_EQ(before["name"], "Charlie Kioko");

    advanceClock(5);
    const Answer replaced = call("PUT", one, {{"name", "Charlie K."}, {"created_at", "1999"}}, token);
    ASSERT_EQ(replaced.status, 200);
    EXPECT_EQ(replaced.body["data"]["created_at"], before["created_at"]);
    EXPECT_NE(replaced.body["data"]["updated_at"], before["updated_at"]);
    EXPECT_FALSE(replaced.body["data"].contains("score")) << "a replace drops what it does not send";
    const Answer patched = call("PATCH", one, {{"score", 99}, {"status", "hot"}}, token);
    EXPECT_EQ(patched.body["data"]["name"], "Charlie K.");
    EXPECT_EQ(patched.body["data"]["score"], 99);
    EXPECT_EQ(call("GET", one, nullptr, token).body["data"], patched.body["data"]);

    EXPECT_EQ(call("DELETE", one, nullptr, token).status, 200);
    EXPECT_EQ(call("GET", one, nullptr, token).status, 404);
    EXPECT_EQ(call("DELETE", one, nullptr, token).status, 404);
    EXPECT_EQ(call("PATCH", one, {{"score", 1}}, token).status, 404);
    EXPECT_EQ(call("GET", path, nullptr, token).body["total"], 2);

    // Another workspace sees none of it.
    const std::string other = signIn("multi.manager", "Multi#2024", "kilima")["access_token"];
    EXPECT_EQ(call("GET", path, nullptr, other).body["total"], 0);
    EXPECT_EQ(call("GET", path + QLatin1Char('/') + ids[1], nullptr, other).status, 404);
    EXPECT_EQ(call("GET", "/scm/products", nullptr, other).body["total"], 3);
}

TEST_F(SandboxServerTest, UnknownPathsMethodsAndBodiesAnswerJsonErrors)
{
    const std::string token = signIn("admin", "Admin#2024")["access_token"];
    struct Case {
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
    } cases[] = {
        {"GET", "/crm", {}, 404},
        {"POST", "/crm/customers/cus-1001/convert", "{}", 404},
        {"GET", "/auth/unknown", {}, 404},
        {"DELETE", "/crm/customers", {}, 405},
        {"POST", "/crm/customers", "{oops", 400},
        {"POST", "/crm/customers", "[]", 400},
        {"PATCH", "/crm/customers/cus-1001", "\"text\"", 400},
        {"GET", "/auth/user/login", {}, 405},
    };
    for (const Case &c : cases) {
        const Answer answer = callRaw(c.method, c.path, c.body, token);
        EXPECT_EQ(answer.status, c.status) << c.method.constData() << ' ' << c.path.toStdString();
        EXPECT_TRUE(answer.body.is_object() && answer.body.contains("message")) << c.path.toStdString();
    }
    EXPECT_EQ(callRaw("GET", "/../health", {}).status, 404);
}

TEST_F(SandboxServerTest, DeepAndOversizedBodiesAreRefusedAndTheServerLivesOn)
{
    const QByteArray deep = QByteArray(60000, '[') + QByteArray(60000, ']');
    const std::string token = signIn("admin", "Admin#2024")["access_token"];
    struct Case {
        const char *name;
        QString path;
        QByteArray body;
        bool signedIn;
        int status;
    } cases[] = {
        {"deep list to sign-in, no session", "/auth/user/login", deep, false, 400},
        {"deep value inside a sign-in", "/auth/user/login",
         "{\"username\":" + deep + ",\"password\":\"x\"}", false, 400},
        {"deep value inside a record", "/crm/customers", "{\"name\":\"A\",\"tags\":" + deep + "}", true, 400},
        {"over the size cap", "/crm/customers",
         "{\"name\":\"" + QByteArray(vando::sandbox::SandboxApi::kMaxBodyBytes, 'a') + "\"}", true, 413},
    };
    for (const Case &c : cases) {
        const Answer answer = callRaw("POST", c.path, c.body, c.signedIn ? token : std::string());
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_TRUE(answer.body.is_object() && answer.body.contains("message")) << c.name;
    }
    // Nesting that real clients send still goes through.
    const QByteArray nested = "{\"name\":\"Nested\",\"meta\":" + QByteArray(50, '[') + QByteArray(50, ']') + "}";
    EXPECT_EQ(callRaw("POST", "/crm/customers", nested, token).status, 201);
    EXPECT_EQ(call("GET", "/health").status, 200);
}

TEST_F(SandboxServerTest, FileDatabaseKeepsRecordsAndTokensAcrossRestarts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("sandbox.sqlite"));
    start(file);
    const Json session = signIn("admin", "Admin#2024");
    const std::string token = session["access_token"];
    const Answer created = call("POST", "/scm/products", {{"name", "Kept"}}, token);
    ASSERT_EQ(created.status, 201);
    // Other areas' demo seeds add products too: what matters is that a restart adds none.
    const Json seeded = call("GET", "/scm/products", nullptr, token).body["total"];

    m_server.reset();
    start(file);
    const Answer list = call("GET", "/scm/products?search=kept", nullptr, token);
    EXPECT_EQ(list.status, 200) << "the signing key lives in the database";
    EXPECT_EQ(list.body["total"], 1);
    EXPECT_EQ(call("GET", "/scm/products", nullptr, token).body["total"], seeded) << "seeded once";
}

} // namespace sandbox_tests

namespace sandbox_tests {

// The links the sandbox "e-mails" are printed; the test reads them from the log.
QStringList g_printed;
void keepPrinted(QtMsgType, const QMessageLogContext &, const QString &message) { g_printed << message; }

TEST_F(SandboxServerTest, PasswordLinksAndTheChangeOfPassword)
{
    g_printed.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepPrinted);
    // Known or not, the address gets the same answer; only a known one gets a link.
    const Answer unknown = call("POST", "/auth/password/forgot", {{"email", "nobody@acme.example"}, {"frontend_app", "business"}});
    const Answer known = call("POST", "/auth/password/forgot", {{"email", "ADMIN@acme.example"}, {"frontend_app", "business"}});
    qInstallMessageHandler(previous);
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(known.body, unknown.body);
    ASSERT_EQ(g_printed.size(), 1);
    const QRegularExpressionMatch link =
        QRegularExpression(QStringLiteral("/auth/password-reset\\?token=([A-Za-z0-9_-]+)&t=acme")).match(g_printed.first());
    ASSERT_TRUE(link.hasMatch()) << g_printed.first().toStdString();
    const std::string token = link.captured(1).toStdString();

    EXPECT_EQ(call("POST", "/auth/password/reset", {{"token", "forged"}, {"password", "New#20245"}}).status, 400);
    EXPECT_EQ(call("POST", "/auth/password/reset", {{"token", token}, {"password", "short"}}).status, 422);
    const Answer reset = call("POST", "/auth/password/setup", {{"token", token}, {"password", " New#20245 "}});
    EXPECT_EQ(reset.status, 200);
    EXPECT_EQ(reset.body["data"]["tenant_code"], "acme");
    EXPECT_EQ(reset.body["data"]["email"], "admin@acme.example");
    EXPECT_EQ(call("POST", "/auth/password/reset", {{"token", token}, {"password", "Other#2024"}}).status, 400)
        << "a link works once";
    EXPECT_EQ(call("POST", "/auth/user/login", {{"username", "admin"}, {"password", "Admin#2024"}}).status, 401);
    const Json session = signIn("admin", " New#20245 ");

    const std::string access = session["access_token"];
    EXPECT_EQ(call("POST", "/auth/password/change", {{"current_password", "wrong"}, {"new_password", "Third#2024"}}, access).status, 400);
    EXPECT_EQ(call("POST", "/auth/password/change", {{"current_password", " New#20245 "}, {"new_password", "Third#2024"}}).status, 401);
    const Answer changed = call("POST", "/auth/password/change", {{"current_password", " New#20245 "}, {"new_password", "Third#2024"}}, access);
    EXPECT_EQ(changed.status, 200);
    EXPECT_TRUE(changed.body["data"].contains("notification_warning"));
    signIn("admin", "Third#2024");
}

} // namespace sandbox_tests
