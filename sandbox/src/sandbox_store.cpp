#include "sandbox/src/sandbox_store.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vando::sandbox {

namespace {

QAtomicInt storeConnectionCounter;

QString isoUtc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime fromIso(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QString dumpJson(const Json &value)
{
    return QString::fromStdString(value.dump());
}

// Qt binds a null QString as SQL NULL; the NOT NULL text columns want "" instead.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

Json parseStoredJson(const QVariant &value)
{
    const std::string text = value.toString().toStdString();
    Json parsed = Json::parse(text, nullptr, false);
    return parsed.is_discarded() ? Json::object() : parsed;
}

const char *const kSchema[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE tenants (id TEXT PRIMARY KEY, name TEXT NOT NULL, slug TEXT NOT NULL,"
    " logo_url TEXT NOT NULL, profile TEXT NOT NULL)",
    "CREATE TABLE users (id TEXT PRIMARY KEY, username TEXT NOT NULL UNIQUE,"
    " password_hash TEXT NOT NULL, mfa_code_hash TEXT NOT NULL, profile TEXT NOT NULL,"
    " failed_logins INTEGER NOT NULL DEFAULT 0, locked_until TEXT)",
    "CREATE TABLE memberships (user_id TEXT NOT NULL REFERENCES users(id),"
    " tenant_id TEXT NOT NULL REFERENCES tenants(id), roles TEXT NOT NULL, position INTEGER NOT NULL,"
    " PRIMARY KEY (user_id, tenant_id))",
    "CREATE TABLE mfa_challenges (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
    " tenant_id TEXT NOT NULL, expires_at TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE refresh_tokens (jti TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
    " expires_at TEXT NOT NULL, used_at TEXT)",
    "CREATE TABLE records (seq INTEGER PRIMARY KEY AUTOINCREMENT, tenant_id TEXT NOT NULL,"
    " module TEXT NOT NULL, resource TEXT NOT NULL, id TEXT NOT NULL, doc TEXT NOT NULL,"
    " deleted_at TEXT, UNIQUE (tenant_id, module, resource, id))",
    "CREATE INDEX records_by_resource ON records (tenant_id, module, resource, deleted_at)",
};

} // namespace

struct StoreQuery {
    QSqlQuery query;

    StoreQuery(const QString &connection, const char *sql)
        : query(QSqlDatabase::database(connection, false))
    {
        if (!query.prepare(QString::fromLatin1(sql)))
            throw StoreError("cannot prepare statement: " + query.lastError().text().toStdString());
    }
    StoreQuery &bind(const QVariant &value)
    {
        query.addBindValue(value);
        return *this;
    }
    StoreQuery &run()
    {
        if (!query.exec())
            throw StoreError("statement failed: " + query.lastError().text().toStdString());
        return *this;
    }
    bool next() { return query.next(); }
    QVariant value(int i) const { return query.value(i); }
    int affected() const { return query.numRowsAffected(); }
};

SandboxStore::SandboxStore()
    : m_connection(QStringLiteral("vando_sandbox_%1").arg(storeConnectionCounter.fetchAndAddRelaxed(1)))
{
}

SandboxStore::~SandboxStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

bool SandboxStore::open(const QString &path, QString *error)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    try {
        StoreQuery(m_connection, "PRAGMA foreign_keys = ON").run();
        StoreQuery tables(m_connection,
                          "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta'");
        tables.run().next();
        m_isNew = tables.value(0).toInt() == 0;
        if (m_isNew) {
            transaction();
            for (const char *statement : kSchema)
                StoreQuery(m_connection, statement).run();
            setMeta(QStringLiteral("schema_version"), QStringLiteral("1"));
            commit();
        } else if (meta(QStringLiteral("schema_version")) != QStringLiteral("1")) {
            if (error)
                *error = QStringLiteral("the database at %1 was not made by this sandbox version; "
                                        "start with --reset to make a new one")
                             .arg(path);
            return false;
        }
    } catch (const StoreError &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

std::optional<QString> SandboxStore::meta(const QString &key) const
{
    StoreQuery q(m_connection, "SELECT value FROM meta WHERE key = ?");
    q.bind(key).run();
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void SandboxStore::setMeta(const QString &key, const QString &value)
{
    StoreQuery(m_connection, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)")
        .bind(key)
        .bind(value)
        .run();
}

void SandboxStore::transaction()
{
    if (!QSqlDatabase::database(m_connection, false).transaction())
        throw StoreError("cannot begin a transaction");
}

void SandboxStore::commit()
{
    if (!QSqlDatabase::database(m_connection, false).commit())
        throw StoreError("cannot commit a transaction");
}

void SandboxStore::insertTenant(const StoredTenant &tenant)
{
    StoreQuery(m_connection,
               "INSERT INTO tenants (id, name, slug, logo_url, profile) VALUES (?, ?, ?, ?, ?)")
        .bind(tenant.id)
        .bind(tenant.name)
        .bind(tenant.slug)
        .bind(notNull(tenant.logoUrl))
        .bind(dumpJson(tenant.profile))
        .run();
}

bool SandboxStore::updateTenant(const StoredTenant &tenant)
{
    if (!this->tenant(tenant.id))
        return false;
    StoreQuery(m_connection, "UPDATE tenants SET name = ?, slug = ?, logo_url = ?, profile = ? WHERE id = ?")
        .bind(tenant.name)
        .bind(tenant.slug)
        .bind(notNull(tenant.logoUrl))
        .bind(dumpJson(tenant.profile))
        .bind(tenant.id)
        .run();
    return true;
}

std::optional<StoredTenant> SandboxStore::tenant(const QString &id) const
{
    StoreQuery q(m_connection, "SELECT id, name, slug, logo_url, profile FROM tenants WHERE id = ?");
    q.bind(id).run();
    if (!q.next())
        return std::nullopt;
    return StoredTenant{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString(), parseStoredJson(q.value(4))};
}

namespace {
StoredUser userFromRow(const StoreQuery &q)
{
    StoredUser user;
    user.id = q.value(0).toString();
    user.username = q.value(1).toString();
    user.passwordHash = q.value(2).toString().toLatin1();
    user.mfaCodeHash = q.value(3).toString().toLatin1();
    user.profile = parseStoredJson(q.value(4));
    user.failedLogins = q.value(5).toInt();
    if (!q.value(6).isNull())
        user.lockedUntil = fromIso(q.value(6).toString());
    return user;
}
} // namespace

void SandboxStore::insertUser(const StoredUser &user)
{
    StoreQuery(m_connection, "INSERT INTO users (id, username, password_hash, mfa_code_hash, profile)"
                             " VALUES (?, ?, ?, ?, ?)")
        .bind(user.id)
        .bind(user.username)
        .bind(QString::fromLatin1(user.passwordHash))
        .bind(notNull(QString::fromLatin1(user.mfaCodeHash)))
        .bind(dumpJson(user.profile))
        .run();
}

std::optional<StoredUser> SandboxStore::userByName(const QString &username) const
{
    StoreQuery q(m_connection,
                 "SELECT id, username, password_hash, mfa_code_hash, profile, failed_logins,"
                 " locked_until FROM users WHERE username = ?");
    q.bind(username).run();
    if (!q.next())
        return std::nullopt;
    return userFromRow(q);
}

std::optional<StoredUser> SandboxStore::userById(const QString &id) const
{
    StoreQuery q(m_connection,
                 "SELECT id, username, password_hash, mfa_code_hash, profile, failed_logins,"
                 " locked_until FROM users WHERE id = ?");
    q.bind(id).run();
    if (!q.next())
        return std::nullopt;
    return userFromRow(q);
}

void SandboxStore::setLoginFailures(const QString &userId, int count,
                                    std::optional<QDateTime> lockedUntil)
{
    StoreQuery(m_connection, "UPDATE users SET failed_logins = ?, locked_until = ? WHERE id = ?")
        .bind(count)
        .bind(lockedUntil ? QVariant(isoUtc(*lockedUntil)) : QVariant(QMetaType::fromType<QString>()))
        .bind(userId)
        .run();
}

void SandboxStore::setUserProfile(const QString &userId, const Json &profile)
{
    StoreQuery(m_connection, "UPDATE users SET profile = ? WHERE id = ?")
        .bind(dumpJson(profile))
        .bind(userId)
        .run();
}

void SandboxStore::setPasswordHash(const QString &userId, const QByteArray &hash)
{
    StoreQuery(m_connection, "UPDATE users SET password_hash = ? WHERE id = ?")
        .bind(QString::fromLatin1(hash))
        .bind(userId)
        .run();
}

std::optional<StoredUser> SandboxStore::userByEmail(const QString &email) const
{
    StoreQuery q(m_connection,
                 "SELECT id, username, password_hash, mfa_code_hash, profile, failed_logins,"
                 " locked_until FROM users WHERE lower(json_extract(profile, '$.email')) = lower(?)");
    q.bind(email).run();
    if (!q.next())
        return std::nullopt;
    return userFromRow(q);
}

void SandboxStore::setUsername(const QString &userId, const QString &username)
{
    StoreQuery(m_connection, "UPDATE users SET username = ? WHERE id = ?")
        .bind(username)
        .bind(userId)
        .run();
}

void SandboxStore::insertMembership(const QString &userId, const StoredMembership &membership)
{
    Json roles = Json::array();
    for (const QString &role : membership.roles)
        roles.push_back(role.toStdString());
    StoreQuery(m_connection,
               "INSERT INTO memberships (user_id, tenant_id, roles, position)"
               " VALUES (?, ?, ?, (SELECT count(*) FROM memberships WHERE user_id = ?))")
        .bind(userId)
        .bind(membership.tenantId)
        .bind(dumpJson(roles))
        .bind(userId)
        .run();
}

QList<StoredMembership> SandboxStore::memberships(const QString &userId) const
{
    StoreQuery q(m_connection,
                 "SELECT tenant_id, roles FROM memberships WHERE user_id = ? ORDER BY position");
    q.bind(userId).run();
    QList<StoredMembership> out;
    while (q.next()) {
        StoredMembership membership{q.value(0).toString(), {}};
        const Json roles = parseStoredJson(q.value(1));
        if (roles.is_array())
            for (const Json &role : roles)
                if (role.is_string())
                    membership.roles << QString::fromStdString(role.get<std::string>());
        out << membership;
    }
    return out;
}

bool SandboxStore::setMembershipRoles(const QString &userId, const QString &tenantId, const QStringList &roles)
{
    Json list = Json::array();
    for (const QString &role : roles)
        list.push_back(role.toStdString());
    StoreQuery q(m_connection, "UPDATE memberships SET roles = ? WHERE user_id = ? AND tenant_id = ?");
    q.bind(dumpJson(list)).bind(userId).bind(tenantId).run();
    return q.affected() > 0;
}

void SandboxStore::deleteMembership(const QString &userId, const QString &tenantId)
{
    StoreQuery(m_connection, "DELETE FROM memberships WHERE user_id = ? AND tenant_id = ?")
        .bind(userId)
        .bind(tenantId)
        .run();
}

QList<StoredUser> SandboxStore::tenantUsers(const QString &tenantId) const
{
    StoreQuery q(m_connection,
                 "SELECT u.id, u.username, u.password_hash, u.mfa_code_hash, u.profile, u.failed_logins,"
                 " u.locked_until FROM users u JOIN memberships m ON m.user_id = u.id"
                 " WHERE m.tenant_id = ? ORDER BY u.username");
    q.bind(tenantId).run();
    QList<StoredUser> out;
    while (q.next())
        out << userFromRow(q);
    return out;
}

void SandboxStore::insertChallenge(const QByteArray &tokenHash, const MfaChallenge &challenge)
{
    StoreQuery(m_connection, "INSERT INTO mfa_challenges (token_hash, user_id, tenant_id, expires_at,"
                             " attempts) VALUES (?, ?, ?, ?, ?)")
        .bind(QString::fromLatin1(tokenHash))
        .bind(challenge.userId)
        .bind(challenge.tenantId)
        .bind(isoUtc(challenge.expiresAt))
        .bind(challenge.attempts)
        .run();
}

std::optional<MfaChallenge> SandboxStore::challenge(const QByteArray &tokenHash) const
{
    StoreQuery q(m_connection, "SELECT user_id, tenant_id, expires_at, attempts FROM mfa_challenges"
                               " WHERE token_hash = ?");
    q.bind(QString::fromLatin1(tokenHash)).run();
    if (!q.next())
        return std::nullopt;
    return MfaChallenge{q.value(0).toString(), q.value(1).toString(),
                        fromIso(q.value(2).toString()), q.value(3).toInt()};
}

void SandboxStore::setChallengeAttempts(const QByteArray &tokenHash, int attempts)
{
    StoreQuery(m_connection, "UPDATE mfa_challenges SET attempts = ? WHERE token_hash = ?")
        .bind(attempts)
        .bind(QString::fromLatin1(tokenHash))
        .run();
}

void SandboxStore::deleteChallenge(const QByteArray &tokenHash)
{
    StoreQuery(m_connection, "DELETE FROM mfa_challenges WHERE token_hash = ?")
        .bind(QString::fromLatin1(tokenHash))
        .run();
}

void SandboxStore::insertRefreshToken(const QString &jti, const QString &userId,
                                      const QDateTime &expiresAt)
{
    StoreQuery(m_connection, "INSERT INTO refresh_tokens (jti, user_id, expires_at) VALUES (?, ?, ?)")
        .bind(jti)
        .bind(userId)
        .bind(isoUtc(expiresAt))
        .run();
}

bool SandboxStore::consumeRefreshToken(const QString &jti, const QDateTime &now)
{
    StoreQuery q(m_connection,
                 "UPDATE refresh_tokens SET used_at = ? WHERE jti = ? AND used_at IS NULL");
    q.bind(isoUtc(now)).bind(jti).run();
    return q.affected() == 1;
}

void SandboxStore::insertRecord(const QString &tenantId, const QString &module,
                                const QString &resource, const QString &id, const Json &doc)
{
    StoreQuery(m_connection, "INSERT INTO records (tenant_id, module, resource, id, doc)"
                             " VALUES (?, ?, ?, ?, ?)")
        .bind(tenantId)
        .bind(module)
        .bind(resource)
        .bind(id)
        .bind(dumpJson(doc))
        .run();
}

std::optional<Json> SandboxStore::record(const QString &tenantId, const QString &module,
                                         const QString &resource, const QString &id) const
{
    StoreQuery q(m_connection, "SELECT doc FROM records WHERE tenant_id = ? AND module = ?"
                               " AND resource = ? AND id = ? AND deleted_at IS NULL");
    q.bind(tenantId).bind(module).bind(resource).bind(id).run();
    if (!q.next())
        return std::nullopt;
    return parseStoredJson(q.value(0));
}

bool SandboxStore::replaceRecord(const QString &tenantId, const QString &module,
                                 const QString &resource, const QString &id, const Json &doc)
{
    StoreQuery q(m_connection, "UPDATE records SET doc = ? WHERE tenant_id = ? AND module = ?"
                               " AND resource = ? AND id = ? AND deleted_at IS NULL");
    q.bind(dumpJson(doc)).bind(tenantId).bind(module).bind(resource).bind(id).run();
    return q.affected() == 1;
}

bool SandboxStore::softDeleteRecord(const QString &tenantId, const QString &module,
                                    const QString &resource, const QString &id, const Json &doc,
                                    const QString &deletedAt)
{
    StoreQuery q(m_connection,
                 "UPDATE records SET doc = ?, deleted_at = ? WHERE tenant_id = ? AND module = ?"
                 " AND resource = ? AND id = ? AND deleted_at IS NULL");
    q.bind(dumpJson(doc)).bind(deletedAt).bind(tenantId).bind(module).bind(resource).bind(id).run();
    return q.affected() == 1;
}

QList<Json> SandboxStore::records(const QString &tenantId, const QString &module,
                                  const QString &resource, const std::optional<QString> &jsonPath,
                                  bool descending) const
{
    // The direction is one of two fixed statements; the sort field only ever arrives as the bound
    // JSON path.
    const char *sql = "SELECT doc FROM records WHERE tenant_id = ? AND module = ? AND resource = ?"
                      " AND deleted_at IS NULL ORDER BY seq";
    if (jsonPath)
        sql = descending ? "SELECT doc FROM records WHERE tenant_id = ? AND module = ?"
                           " AND resource = ? AND deleted_at IS NULL"
                           " ORDER BY json_extract(doc, ?) COLLATE NOCASE DESC, seq"
                         : "SELECT doc FROM records WHERE tenant_id = ? AND module = ?"
                           " AND resource = ? AND deleted_at IS NULL"
                           " ORDER BY json_extract(doc, ?) COLLATE NOCASE ASC, seq";
    StoreQuery q(m_connection, sql);
    q.bind(tenantId).bind(module).bind(resource);
    if (jsonPath)
        q.bind(*jsonPath);
    q.run();
    QList<Json> out;
    while (q.next())
        out << parseStoredJson(q.value(0));
    return out;
}

QList<Json> SandboxStore::recordsWhere(const QString &tenantId, const QString &module,
                                       const QString &resource, const QString &jsonPath,
                                       const QString &value) const
{
    StoreQuery q(m_connection, "SELECT doc FROM records WHERE tenant_id = ? AND module = ?"
                               " AND resource = ? AND deleted_at IS NULL"
                               " AND json_extract(doc, ?) = ? ORDER BY seq");
    q.bind(tenantId).bind(module).bind(resource).bind(jsonPath).bind(value).run();
    QList<Json> out;
    while (q.next())
        out << parseStoredJson(q.value(0));
    return out;
}

} // namespace vando::sandbox
