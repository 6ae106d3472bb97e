#include "vando_business/features/erp_party/party_api.h"

#include "vando_core/src/api/path_encoding.h"

namespace vando::party::partyapi {

std::optional<QString> recordPath(const QString &collection, const QString &partyId)
{
    if (!isAddressableSegment(partyId))
        return std::nullopt;
    return pathWithId(QStringLiteral("/party/") + collection, partyId);
}

std::optional<QString> subRecordPath(const QString &partyId, const QString &collection,
                                     const std::optional<QString> &recordId)
{
    if (!isAddressableSegment(partyId) || (recordId && !isAddressableSegment(*recordId)))
        return std::nullopt;
    QString path = pathWithId(QStringLiteral("/party/parties"), partyId) + QLatin1Char('/') + collection;
    if (recordId)
        path = pathWithId(path, *recordId);
    return path;
}

QString route(const QString &collection, const QString &partyId, const QString &suffix)
{
    return pathWithId(QStringLiteral("/party/") + collection, partyId) + suffix;
}

QList<Json> listRows(const Json &payload)
{
    const Json *rows = &payload;
    if (!payload.is_array())
        rows = &json::list(payload, "data");
    QList<Json> out;
    for (const Json &row : *rows)
        if (row.is_object())
            out.append(row);
    return out;
}

std::optional<QString> createdPartyId(const Json &payload)
{
    const Json *id = json::find(payload, "party_id");
    if (!id || id->is_null())
        return std::nullopt;
    return json::textForm(*id);
}

QString textOf(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

bool isTrue(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value && value->is_boolean() && value->get<bool>();
}

QString rowId(const Json &row, bool fallBackToId)
{
    QString id = textOf(row, "party_id").trimmed();
    if (id.isEmpty() && fallBackToId)
        id = textOf(row, "id").trimmed();
    return id;
}

QString personName(const Json &person)
{
    if (const Json *full = json::find(person, "full_name"); full && !full->is_null())
        return json::textForm(*full).value_or(QString());
    return QString(textOf(person, "first_name") + QLatin1Char(' ') + textOf(person, "last_name")).trimmed();
}

QString contactIcon(const QString &kind)
{
    if (kind.contains(QLatin1String("email")))
        return QStringLiteral("email");
    if (kind.contains(QLatin1String("phone")) || kind.contains(QLatin1String("mobile")))
        return QStringLiteral("phone");
    if (kind.contains(QLatin1String("web")) || kind.contains(QLatin1String("url")))
        return QStringLiteral("language");
    return QStringLiteral("contact_page");
}

QString statusColor(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("active"))
        return QStringLiteral("#4CAF50");
    if (s == QLatin1String("inactive"))
        return QStringLiteral("#FF9800");
    if (s == QLatin1String("merged"))
        return QStringLiteral("#2196F3");
    if (s == QLatin1String("deleted"))
        return QStringLiteral("#F44336");
    return QStringLiteral("#9E9E9E");
}

QString kycStatusColor(const QString &status)
{
    const QString s = status.toLower();
    if (s == QLatin1String("passed"))
        return QStringLiteral("#4CAF50");
    if (s == QLatin1String("failed"))
        return QStringLiteral("#F44336");
    if (s == QLatin1String("expired"))
        return QStringLiteral("#FF9800");
    return QStringLiteral("#9E9E9E");
}

Json initialContactPoints(const QString &email, const QString &phone)
{
    Json points = Json::array();
    if (!email.isEmpty())
        points.push_back(Json{{"kind", "email"}, {"value", email}, {"usage", "work"}, {"is_primary", true}});
    if (!phone.isEmpty())
        points.push_back(Json{{"kind", "phone_mobile"}, {"value", phone}, {"usage", "personal"}, {"is_primary", email.isEmpty()}});
    return points;
}

Json authUserRole(const QString &userId)
{
    return Json{{"kind", "auth_user"}, {"service_name", "auth"}, {"role_ref_id", userId}, {"status", "active"}};
}

QString externalRef(const Json &detail)
{
    QString ref;
    if (const Json &person = json::object(detail, "person"); person.is_object())
        ref = textOf(person, "external_ref");
    if (ref.isEmpty())
        ref = textOf(detail, "external_ref");
    return ref;
}

QString personEmail(const Json &detail)
{
    QString email;
    for (const Json &point : json::list(detail, "contact_points")) {
        if (!point.is_object() || textOf(point, "kind") != QLatin1String("email"))
            continue;
        email = textOf(point, "value");
        if (isTrue(point, "is_primary"))
            break;
    }
    return email;
}

QString accountIdForEmail(const Json &accounts, const QString &email)
{
    const QString wanted = email.toLower();
    for (const Json &account : accounts)
        if (account.is_object() && textOf(account, "email").toLower() == wanted)
            return textOf(account, "id");
    return {};
}

} // namespace vando::party::partyapi
