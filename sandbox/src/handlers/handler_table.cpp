#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

namespace vando::sandbox {

QString jsonText(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    return {};
}

const QUrlQuery &HandlerContext::query() const
{
    return request.query;
}

void HandlerTable::add(const QByteArray &method, const QString &pattern, SandboxHandler handler)
{
    m_routes.append({method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), false,
                     std::move(handler)});
}

void HandlerTable::addPublic(const QByteArray &method, const QString &pattern,
                             SandboxHandler handler)
{
    m_routes.append({method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), true,
                     std::move(handler)});
}

HandlerTable::Match HandlerTable::match(const QByteArray &method, const QStringList &segments,
                                        bool publicOnly) const
{
    Match found;
    for (const Route &route : m_routes) {
        if (route.isPublic != publicOnly || route.pattern.size() != segments.size())
            continue;
        QHash<QString, QString> params;
        bool matches = true;
        for (qsizetype i = 0; i < segments.size() && matches; ++i) {
            const QString &part = route.pattern[i];
            if (part.startsWith(QLatin1Char(':')))
                params.insert(part.mid(1), segments[i]);
            else
                matches = part == segments[i];
        }
        if (!matches)
            continue;
        found.pathMatched = true;
        if (route.method == method) {
            found.route = &route;
            found.params = std::move(params);
            return found;
        }
    }
    return found;
}

} // namespace vando::sandbox
