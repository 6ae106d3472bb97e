#include "vando_business/core/services/push/push_routes.h"

#include <QRegularExpression>
#include <QUrl>

#include <initializer_list>
#include <string_view>

namespace vando {

namespace {
// The trimmed text form of the first key whose text is not empty.
QString pickPushKey(const Json &data, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const Json *value = json::find(data, key);
        if (!value)
            continue;
        const QString text = json::textForm(*value).value_or(QString()).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QString normalisePushSegment(const QString &value)
{
    static const QRegularExpression blanks(QStringLiteral("[_\\s]"));
    return value.toLower().replace(blanks, QStringLiteral("-"));
}

QString pathWithQuery(const QUrl &url, QString path)
{
    const QString query = url.query(QUrl::FullyEncoded);
    return query.isEmpty() ? path : path + QLatin1Char('?') + query;
}

std::optional<QString> routeFromLink(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) {
        const QString path = url.path(QUrl::FullyEncoded);
        return pathWithQuery(url, path.isEmpty() ? QStringLiteral("/") : path);
    }
    if (!url.isValid() || url.path().isEmpty())
        return link.startsWith(QLatin1Char('/')) ? link : QLatin1Char('/') + link;
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return pathWithQuery(url, path);
}
} // namespace

QString PushRoutes::encodeQueryComponent(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value).replace("%20", "+"));
}

std::optional<QString> PushRoutes::extractRouteFromPushData(const Json &data)
{
    QString link;
    for (std::string_view key : {"route", "path", "deep_link", "deeplink", "link", "url", "resource_path"}) {
        const Json *value = json::find(data, key);
        if (!value || value->is_null())
            continue;
        // The first present key decides, even when its text is empty.
        link = json::textForm(*value).value_or(QString()).trimmed();
        break;
    }
    if (!link.isEmpty())
        return routeFromLink(link);

    const QString conversation =
        pickPushKey(data, {"conversation_id", "chat_conversation_id", "thread_id", "chat_id"});
    if (!conversation.isEmpty())
        return QStringLiteral("/chat?conversation_id=") + encodeQueryComponent(conversation);

    const QString module = normalisePushSegment(pickPushKey(data, {"module", "module_slug", "service"}));
    const QString resource = normalisePushSegment(pickPushKey(data, {"resource", "resource_type", "entity"}));
    const QString id = pickPushKey(data, {"resource_id", "id", "entity_id"});
    const QString idSegment =
        id.isEmpty() ? QString() : QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id));
    if (!resource.isEmpty()) {
        if (!module.isEmpty())
            return QLatin1Char('/') + module + QLatin1Char('/') + resource + idSegment;
        return QLatin1Char('/') + resource + idSegment;
    }
    if (!pickPushKey(data, {"notification_id", "message_id"}).isEmpty())
        return QStringLiteral("/dashboard");
    return std::nullopt;
}

bool PushRoutes::isSafeInAppRoute(const QString &route)
{
    if (!route.startsWith(QLatin1Char('/')) || route.startsWith(QLatin1String("//"))
        || route.contains(QLatin1Char('\\')))
        return false;
    const QUrl url(route, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty())
        return false;
    const QStringList segments = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    for (const QString &segment : segments)
        if (segment == QLatin1String("..") || segment == QLatin1String("."))
            return false;
    return true;
}

QString PushRoutes::formatFailure(const PushFailure &failure)
{
    const auto entry = [](const std::optional<Json> &map, std::string_view key) -> std::optional<Json> {
        if (!map || !map->is_object())
            return std::nullopt;
        const Json *value = json::find(*map, key);
        if (!value || value->is_null())
            return std::nullopt;
        return *value;
    };

    std::optional<QString> status;
    if (failure.statusCode)
        status = QString::number(*failure.statusCode);
    else if (auto v = entry(failure.response, "statusCode"))
        status = json::textForm(*v);
    else if (auto v = entry(failure.data, "statusCode"))
        status = json::textForm(*v);

    std::optional<QString> body;
    if (failure.data && !failure.data->is_null())
        body = json::textForm(*failure.data);
    else if (auto v = entry(failure.response, "data"))
        body = json::textForm(*v);

    if (body && body->size() > 300)
        body = body->left(300) + QStringLiteral("...");

    if (status && body)
        return QStringLiteral("status=") + *status + QStringLiteral(" body=") + *body;
    if (status)
        return QStringLiteral("status=") + *status + QStringLiteral(" error=") + failure.text;
    if (body)
        return QStringLiteral("body=") + *body;
    return failure.text;
}

} // namespace vando
