#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace vando::sandbox {

using Json = nlohmann::ordered_json;

// Raised for any database failure; the API turns it into a 500 answer.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct StoredUser {
    QString id;
    QString username;
    QByteArray passwordHash;
    QByteArray mfaCodeHash; // empty: no second factor
    Json profile;           // the user record the client receives
    int failedLogins = 0;
    std::optional<QDateTime> lockedUntil;
};

struct StoredTenant {
    QString id;
    QString name;
    QString slug;
    QString logoUrl;
    Json profile; // currency, country and date settings
};

struct StoredMembership {
    QString tenantId;
    QStringList roles;
};

struct MfaChallenge {
    QString userId;
    QString tenantId;
    QDateTime expiresAt;
    int attempts = 0;
};

// The sandbox's SQLite database: users, tenants, sign-in state and the generic records. Every
// statement is prepared; values from requests only ever reach SQL as bound parameters.
class SandboxStore {
public:
    SandboxStore();
    ~SandboxStore();
    SandboxStore(const SandboxStore &) = delete;
    SandboxStore &operator=(const SandboxStore &) = delete;

    // ":memory:" keeps everything in memory for the run. Answers false with the reason in
    // `error` when the database cannot be opened or set up.
    bool open(const QString &path, QString *error);
    // True when open() created the schema, so the caller seeds the demo data.
    bool isNew() const { return m_isNew; }

    std::optional<QString> meta(const QString &key) const;
    void setMeta(const QString &key, const QString &value);

    void transaction();
    void commit();

    void insertTenant(const StoredTenant &tenant);
    std::optional<StoredTenant> tenant(const QString &id) const;
    // Saves the name, logo and profile of a workspace that exists; false when it does not.
    bool updateTenant(const StoredTenant &tenant);

    void insertUser(const StoredUser &user);
    std::optional<StoredUser> userByName(const QString &username) const;
    std::optional<StoredUser> userById(const QString &id) const;
    void setLoginFailures(const QString &userId, int count, std::optional<QDateTime> lockedUntil);
    void setUserProfile(const QString &userId, const Json &profile);
    void setPasswordHash(const QString &userId, const QByteArray &hash);
    // The user whose profile holds this e-mail address (compared without regard to case).
    std::optional<StoredUser> userByEmail(const QString &email) const;

    void setUsername(const QString &userId, const QString &username);

    void insertMembership(const QString &userId, const StoredMembership &membership);
    QList<StoredMembership> memberships(const QString &userId) const;
    // False when the user has no membership in that workspace.
    bool setMembershipRoles(const QString &userId, const QString &tenantId, const QStringList &roles);
    void deleteMembership(const QString &userId, const QString &tenantId);
    // The accounts that belong to a workspace, ordered by username.
    QList<StoredUser> tenantUsers(const QString &tenantId) const;

    void insertChallenge(const QByteArray &tokenHash, const MfaChallenge &challenge);
    std::optional<MfaChallenge> challenge(const QByteArray &tokenHash) const;
    void setChallengeAttempts(const QByteArray &tokenHash, int attempts);
    void deleteChallenge(const QByteArray &tokenHash);

    void insertRefreshToken(const QString &jti, const QString &userId, const QDateTime &expiresAt);
    // Marks a refresh token used; true only for the one call that found it unused, so a token
    // is spent exactly once even when two renewals race.
    bool consumeRefreshToken(const QString &jti, const QDateTime &now);

    // Generic records, each a JSON object kept per tenant, module and resource.
    void insertRecord(const QString &tenantId, const QString &module, const QString &resource,
                      const QString &id, const Json &doc);
    std::optional<Json> record(const QString &tenantId, const QString &module,
                               const QString &resource, const QString &id) const;
    bool replaceRecord(const QString &tenantId, const QString &module, const QString &resource,
                       const QString &id, const Json &doc);
    bool softDeleteRecord(const QString &tenantId, const QString &module, const QString &resource,
                          const QString &id, const Json &doc, const QString &deletedAt);
    // The live records in insertion order, or ordered by the value at `jsonPath` (a path such as
    // "$.name", bound as a parameter) when one is given.
    QList<Json> records(const QString &tenantId, const QString &module, const QString &resource,
                        const std::optional<QString> &jsonPath = std::nullopt,
                        bool descending = false) const;
    // The live records whose value at `jsonPath` equals `value`.
    QList<Json> recordsWhere(const QString &tenantId, const QString &module,
                             const QString &resource, const QString &jsonPath,
                             const QString &value) const;

private:
    QString m_connection;
    bool m_isNew = false;
};

} // namespace vando::sandbox
