#include "token_storage.h"

#include "vando_core/src/storage/kv_store.h"

namespace vando {

namespace {

KvStore &storage()
{
    return KvStore::instance();
}

quint64 &generation()
{
    static quint64 current = 0;
    return current;
}

bool belongsToEndedSession(const std::optional<quint64> &session)
{
    return session && *session != generation();
}

// Writes unless the value belongs to a session that has ended since it was asked for.
QCoro::Task<> writeFor(std::optional<quint64> session, QString key, QString value)
{
    if (belongsToEndedSession(session))
        co_return;
    co_await storage().write(key, value);
}

std::optional<QStringList> decodeTextArray(const std::optional<QString> &stored)
{
    if (!stored)
        return std::nullopt;
    const std::optional<Json> parsed = json::parse(*stored);
    if (!parsed || !parsed->is_array())
        return std::nullopt;
    QStringList out;
    for (const Json &element : *parsed) {
        if (!element.is_string())
            return std::nullopt;
        out.append(json::toQString(element.get_ref<const std::string &>()));
    }
    return out;
}

QString encodeTextArray(const QStringList &list)
{
    return QString::fromUtf8(json::dump(Json(list)));
}

} // namespace

QCoro::Task<> TokenStorage::saveToken(QString token, std::optional<quint64> session)
{
    co_await writeFor(session, kAccessToken, token);
}

QCoro::Task<std::optional<QString>> TokenStorage::getToken()
{
    co_return co_await storage().read(kAccessToken);
}

QCoro::Task<> TokenStorage::saveRefreshToken(QString token, std::optional<quint64> session)
{
    co_await writeFor(session, kRefreshToken, token);
}

QCoro::Task<std::optional<QString>> TokenStorage::getRefreshToken()
{
    co_return co_await storage().read(kRefreshToken);
}

QCoro::Task<> TokenStorage::saveTenantId(QString tenantId, std::optional<quint64> session)
{
    co_await writeFor(session, kTenantId, tenantId);
}

QCoro::Task<std::optional<QString>> TokenStorage::getTenantId()
{
    co_return co_await storage().read(kTenantId);
}

QCoro::Task<> TokenStorage::saveUserProfile(Json user, std::optional<quint64> session)
{
    const QString text = QString::fromUtf8(json::dump(user));
    co_await writeFor(session, kUser, text);
}

QCoro::Task<std::optional<Json>> TokenStorage::getUserProfile()
{
    const std::optional<QString> stored = co_await storage().read(kUser);
    if (!stored)
        co_return std::nullopt;
    std::optional<Json> parsed = json::parse(*stored);
    if (!parsed || !parsed->is_object())
        co_return std::nullopt;
    co_return parsed;
}

QCoro::Task<> TokenStorage::saveRoles(QStringList roles, std::optional<quint64> session)
{
    const QString text = encodeTextArray(roles);
    co_await writeFor(session, kRoles, text);
}

QCoro::Task<std::optional<QStringList>> TokenStorage::getRoles()
{
    const std::optional<QString> stored = co_await storage().read(kRoles);
    co_return decodeTextArray(stored);
}

QCoro::Task<> TokenStorage::savePermissions(QStringList permissions, std::optional<quint64> session)
{
    const QString text = encodeTextArray(permissions);
    co_await writeFor(session, kPermissions, text);
}

QCoro::Task<std::optional<QStringList>> TokenStorage::getPermissions()
{
    const std::optional<QString> stored = co_await storage().read(kPermissions);
    co_return decodeTextArray(stored);
}

QCoro::Task<> TokenStorage::saveActiveRole(QString role, std::optional<quint64> session)
{
    co_await writeFor(session, kActiveRole, role);
}

QCoro::Task<std::optional<QString>> TokenStorage::getActiveRole()
{
    co_return co_await storage().read(kActiveRole);
}

QCoro::Task<> TokenStorage::saveActiveEmployeeId(QString id, std::optional<quint64> session)
{
    co_await writeFor(session, kActiveEmployeeId, id);
}

QCoro::Task<std::optional<QString>> TokenStorage::getActiveEmployeeId()
{
    co_return co_await storage().read(kActiveEmployeeId);
}

QCoro::Task<> TokenStorage::clearActiveEmployeeId()
{
    co_await storage().remove(kActiveEmployeeId);
}

QCoro::Task<> TokenStorage::saveActiveHealthcareBranchId(QString id, std::optional<quint64> session)
{
    co_await writeFor(session, kActiveHealthcareBranchId, id);
}

QCoro::Task<std::optional<QString>> TokenStorage::getActiveHealthcareBranchId()
{
    co_return co_await storage().read(kActiveHealthcareBranchId);
}

QCoro::Task<> TokenStorage::clearActiveHealthcareBranchId()
{
    co_await storage().remove(kActiveHealthcareBranchId);
}

QCoro::Task<> TokenStorage::saveActiveHotelBranchId(QString id, std::optional<quint64> session)
{
    co_await writeFor(session, kActiveHotelBranchId, id);
}

QCoro::Task<std::optional<QString>> TokenStorage::getActiveHotelBranchId()
{
    co_return co_await storage().read(kActiveHotelBranchId);
}

QCoro::Task<> TokenStorage::clearActiveHotelBranchId()
{
    co_await storage().remove(kActiveHotelBranchId);
}

quint64 TokenStorage::sessionGeneration()
{
    return generation();
}

void TokenStorage::endSession()
{
    ++generation();
}

QCoro::Task<> TokenStorage::clear()
{
    endSession();
    co_await storage().deleteAll();
}

std::optional<QDateTime> TokenStorage::tokenExpiry(const std::optional<QString> &token)
{
    if (!token || token->isEmpty())
        return std::nullopt;
    const QStringList parts = token->split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    QString payload = parts[1];
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (payload.size() % 4 != 0)
        payload.append(QLatin1Char('='));
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const std::optional<Json> claims = json::parse(QByteArrayView(*decoded));
    if (!claims)
        return std::nullopt;
    const Json *exp = json::find(*claims, "exp");
    if (!exp || !exp->is_number_integer())
        return std::nullopt;
    if (exp->is_number_unsigned() && exp->get<std::uint64_t>() > std::uint64_t(8.64e12))
        return std::nullopt;
    const qint64 seconds = exp->get<qint64>();
    // Beyond the range of a date-time (±8.64e15 ms around 1970) the token has no usable expiry.
    if (seconds > qint64(8.64e12) || seconds < -qint64(8.64e12))
        return std::nullopt;
    const QDateTime expiry = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toLocalTime();
    if (!expiry.isValid())
        return std::nullopt;
    return expiry;
}

bool TokenStorage::isTokenValidAt(const std::optional<QString> &token, const QDateTime &now)
{
    const std::optional<QDateTime> expiry = tokenExpiry(token);
    return expiry && now < expiry->addSecs(-30);
}

QCoro::Task<bool> TokenStorage::isAccessTokenValid()
{
    const std::optional<QString> token = co_await getToken();
    const QDateTime now = QDateTime::currentDateTime();
    co_return isTokenValidAt(token, now);
}

} // namespace vando
