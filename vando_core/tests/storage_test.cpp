#include "core_fixture.h"

#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/auth/user_profile.h"
#include "vando_core/src/storage/keychain_kv_backend.h"
#include "vando_core/src/storage/prefs_store.h"

#include <QElapsedTimer>

namespace vando {
namespace coretest {

using test::runTask;

class KvStoreTest : public test::CoreTest {};

TEST_F(KvStoreTest, LongValuesAreSplitAndReadBackWhole)
{
    KvStore &store = KvStore::instance();
    QString permissions;
    for (int i = 0; i < 400; ++i)
        permissions += QStringLiteral("module%1.action,").arg(i);
    permissions += QStringLiteral("ключ😀"); // multi-byte characters at the end of a part
    runTask(store.write("user_permissions", permissions));

    for (auto it = m_memory->entries().begin(); it != m_memory->entries().end(); ++it)
        EXPECT_LE(it.value().toUtf8().size(), KvStore::kMaxEntryBytes) << it.key().toStdString();
    EXPECT_GT(m_memory->entries().size(), 3);
    EXPECT_EQ(runTask(store.read("user_permissions")), permissions);

    // Shrinking the value leaves no stale parts behind.
    runTask(store.write("user_permissions", "short"));
    EXPECT_EQ(runTask(store.read("user_permissions")), QStringLiteral("short"));
    for (const QString &key : m_memory->entries().keys())
        EXPECT_FALSE(key.contains(".part")) << key.toStdString();
}

TEST_F(KvStoreTest, DeleteAllRemovesEveryKeyOfEveryOwner)
{
    KvStore &store = KvStore::instance();
    runTask(store.write("erp_access_token", "a"));
    runTask(store.write("tenant_brand_name", "Acme"));
    runTask(store.write("big", QString(6000, QLatin1Char('x'))));
    runTask(store.remove("tenant_brand_name"));
    runTask(store.write("p:2", "v:looks like a header")); // values that mimic the entry format
    EXPECT_EQ(runTask(store.read("p:2")), QStringLiteral("v:looks like a header"));

    runTask(store.deleteAll());
    EXPECT_TRUE(m_memory->entries().isEmpty());
    EXPECT_EQ(runTask(store.read("erp_access_token")), std::nullopt);

    // A fresh store over the same entries (the next start) also finds every key.
    runTask(store.write("a", "1"));
    KvStore reopened(std::make_unique<MemoryKvBackend>(*m_memory));
    runTask(reopened.deleteAll());
    EXPECT_TRUE(static_cast<MemoryKvBackend &>(reopened.backend()).entries().isEmpty());
}

TEST_F(KvStoreTest, TokenStorageDecodesOrReadsAbsent)
{
    KvStore &store = KvStore::instance();
    runTask(TokenStorage::saveRoles({"admin", "employee"}));
    EXPECT_EQ(runTask(TokenStorage::getRoles()), (QStringList{"admin", "employee"}));

    const std::pair<const char *, bool> stored[] = {
        {R"({"a":1})", false}, {R"(["a",2])", false}, {"not json", false}, {R"([])", true}};
    for (const auto &[value, readable] : stored) {
        runTask(store.write(TokenStorage::kRoles, value));
        EXPECT_EQ(runTask(TokenStorage::getRoles()).has_value(), readable) << value;
    }
    runTask(store.write(TokenStorage::kUser, "[1]"));
    EXPECT_EQ(runTask(TokenStorage::getUserProfile()), std::nullopt);

    runTask(TokenStorage::saveActiveEmployeeId("e1"));
    runTask(TokenStorage::clearActiveEmployeeId());
    EXPECT_EQ(runTask(TokenStorage::getActiveEmployeeId()), std::nullopt);

    runTask(TokenStorage::saveToken("t"));
    runTask(TokenStorage::saveTenantId("acme"));
    runTask(TokenStorage::clear());
    EXPECT_EQ(runTask(TokenStorage::getToken()), std::nullopt);
    EXPECT_EQ(runTask(TokenStorage::getTenantId()), std::nullopt);
}

TEST(TokenExpiry, ReadsTheExpClaim)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_EQ(TokenStorage::tokenExpiry(test::makeJwt({{"exp", 1700000000}}))->toSecsSinceEpoch(),
              1700000000);
    // A payload that needs two "=" of padding: {"exp":1} is 9 bytes.
    EXPECT_EQ(TokenStorage::tokenExpiry(test::makeJwt({{"exp", 1}}))->toSecsSinceEpoch(), 1);

    const std::pair<const char *, std::optional<QString>> absent[] = {
        {"empty", QString()},
        {"absent", std::nullopt},
        {"two parts", QStringLiteral("a.b")},
        {"four parts", test::makeJwt({{"exp", now + 1000}}) + ".x"},
        {"bad base64", QStringLiteral("a.!!!.c")},
        {"exp not an integer", test::makeJwt({{"exp", "1700000000"}})},
        {"exp decimal", test::makeJwt({{"exp", 1700000000.5}})},
        {"no exp", test::makeJwt({{"sub", "x"}})},
        {"exp out of range", test::makeJwt({{"exp", 99999999999999999LL}})},
    };
    for (const auto &[name, token] : absent)
        EXPECT_EQ(TokenStorage::tokenExpiry(token), std::nullopt) << name;

    const QDateTime at = QDateTime::currentDateTime();
    EXPECT_TRUE(TokenStorage::isTokenValidAt(test::jwtExpiringIn(1000), at));
    EXPECT_FALSE(TokenStorage::isTokenValidAt(test::jwtExpiringIn(20), at));
    EXPECT_FALSE(TokenStorage::isTokenValidAt(QStringLiteral("a.b"), at));
}

TEST(UserProfile, FromJson)
{
    const auto profile = UserProfile::fromJson(
        {{"id", 42}, {"username", "zawadi"}, {"must_change_password", true}, {"employee_id", "e9"},
         {"avatar_url", nullptr}, {"two_factor_enabled", nullptr}});
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->id, QStringLiteral("42"));
    EXPECT_EQ(profile->email, std::nullopt);
    EXPECT_EQ(profile->mustChangePassword, true);
    EXPECT_EQ(profile->employeeId, QStringLiteral("e9"));
    EXPECT_FALSE(UserProfile::fromJson({{"two_factor_enabled", "yes"}}));
    EXPECT_FALSE(UserProfile::fromJson({{"must_change_password", 1}}));
}

} // namespace coretest
} // namespace vando

namespace vando::coretest {

// The credential store as the platform keeps it, shared by two runs; `stalls` of its next jobs
// time out, as a credential store reached over D-Bus does when it is slow to start.
class ScriptedCredentialStore : public KeychainKvBackend {
public:
    explicit ScriptedCredentialStore(QHash<QString, QString> *platform)
        : KeychainKvBackend(QStringLiteral("vando_core_tests")), m_platform(platform)
    {
    }
    int stalls = 0;

protected:
    QCoro::Task<Outcome> runRead(QString key) override
    {
        Outcome outcome;
        if (stall(outcome))
            co_return outcome;
        if (m_platform->contains(key))
            outcome.value = m_platform->value(key);
        else
            outcome.error = QKeychain::EntryNotFound;
        co_return outcome;
    }
    QCoro::Task<Outcome> runWrite(QString key, QString value) override
    {
        Outcome outcome;
        if (!stall(outcome))
            m_platform->insert(key, value);
        co_return outcome;
    }
    QCoro::Task<Outcome> runRemove(QString key) override
    {
        Outcome outcome;
        if (!stall(outcome) && m_platform->remove(key) == 0)
            outcome.error = QKeychain::EntryNotFound;
        co_return outcome;
    }

private:
    bool stall(Outcome &outcome)
    {
        if (stalls <= 0)
            return false;
        --stalls;
        outcome.timedOut = true;
        return true;
    }
    QHash<QString, QString> *m_platform;
};

TEST_F(KvStoreTest, SignOutRemovesWhatTheCredentialStoreHoldsEvenAfterATimeout)
{
    // An earlier run signed in with a working credential store.
    QHash<QString, QString> platform;
    KvStore::instance().setBackend(std::make_unique<ScriptedCredentialStore>(&platform));
    runTask(TokenStorage::saveToken("access-1"));
    runTask(TokenStorage::saveRefreshToken("refresh-1"));
    QString longUser = QStringLiteral("{\"id\":\"u1\",\"bio\":\"");
    longUser += QString(3000, QLatin1Char('x')) + QStringLiteral("\"}");
    runTask(KvStore::instance().write(TokenStorage::kUser, longUser));
    ASSERT_TRUE(platform.contains(TokenStorage::kRefreshToken));

    // This run's first job times out: the store works in memory from then on. Signing out must
    // still remove what the credential store holds, or the session comes back at the next start.
    auto stalled = std::make_unique<ScriptedCredentialStore>(&platform);
    stalled->stalls = 1;
    ScriptedCredentialStore *backend = stalled.get();
    KvStore::instance().setBackend(std::move(stalled));
    runTask(TokenStorage::saveActiveRole("admin"));
    EXPECT_TRUE(backend->isInMemory());
    runTask(TokenStorage::clear());
    EXPECT_TRUE(platform.isEmpty()) << platform.keys().join(",").toStdString();

    // The next start finds no session.
    KvStore::instance().setBackend(std::make_unique<ScriptedCredentialStore>(&platform));
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), std::nullopt);
    EXPECT_EQ(runTask(TokenStorage::getUserProfile()), std::nullopt);
}

TEST_F(KvStoreTest, AWipeTheCredentialStoreMissedIsFinishedAtTheNextStart)
{
    QHash<QString, QString> platform;
    KvStore::instance().setBackend(std::make_unique<ScriptedCredentialStore>(&platform));
    runTask(TokenStorage::saveToken("access-1"));
    runTask(TokenStorage::saveRefreshToken("refresh-1"));

    // The credential store stops answering for the whole sign-out.
    auto stalled = std::make_unique<ScriptedCredentialStore>(&platform);
    stalled->stalls = 1000;
    ScriptedCredentialStore *backend = stalled.get();
    KvStore::instance().setBackend(std::move(stalled));
    EXPECT_THROW(runTask(TokenStorage::clear()), SecureStoreError);
    EXPECT_TRUE(platform.contains(TokenStorage::kRefreshToken));
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), std::nullopt) << "this run has signed out";
    backend->stalls = 0;

    // The next start finishes the wipe before anything is read back.
    KvStore::instance().setBackend(std::make_unique<ScriptedCredentialStore>(&platform));
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), std::nullopt);
    EXPECT_TRUE(platform.isEmpty()) << platform.keys().join(",").toStdString();
    EXPECT_FALSE(PrefsStore::instance().getStringNow(KvStore::kWipePendingKey));

    // Later sign-ins are stored and read as usual.
    runTask(TokenStorage::saveRefreshToken("refresh-2"));
    KvStore::instance().setBackend(std::make_unique<ScriptedCredentialStore>(&platform));
    EXPECT_EQ(runTask(TokenStorage::getRefreshToken()), QStringLiteral("refresh-2"));
}

// On a machine without a reachable credential store (CI, this headless build box) the store must
// neither hang nor write a file: it answers from memory within its job limit.
TEST(KeychainKvBackend, AnswersWithoutHangingWhereverItRuns)
{
    using namespace std::chrono_literals;
    KeychainKvBackend backend(QStringLiteral("vando_core_tests"), 1500ms);
    QElapsedTimer clock;
    clock.start();
    runTask(backend.write("probe_value", "x"), 20000);
    EXPECT_EQ(runTask(backend.read("probe_value"), 20000), QStringLiteral("x"));
    runTask(backend.remove("probe_value"), 20000);
    EXPECT_EQ(runTask(backend.read("probe_value"), 20000), std::nullopt);
    EXPECT_LT(clock.elapsed(), 15000);
}

} // namespace vando::coretest
