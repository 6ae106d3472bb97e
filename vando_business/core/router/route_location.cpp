#include "vando_business/core/router/route_location.h"

#include <QUrl>

namespace vando {

namespace {

std::optional<QString> routeLocationParam(const QString &text, const QString &name)
{
    std::optional<QString> found;
    if (text.isEmpty())
        return found;
    const auto decode = [](QString part) {
        part.replace(QLatin1Char('+'), QLatin1Char(' '));
        return QUrl::fromPercentEncoding(part.toUtf8());
    };
    for (const QString &pair : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = decode(eq < 0 ? pair : pair.left(eq));
        if (key != name)
            continue;
        found = eq < 0 ? QString() : decode(pair.mid(eq + 1));
    }
    return found;
}

} // namespace

RouteLocation RouteLocation::parse(const QString &location)
{
    RouteLocation loc;
    QString rest = location;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        loc.hasFragment = true;
        loc.fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    const qsizetype mark = rest.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        loc.hasQuery = true;
        loc.query = rest.mid(mark + 1);
        rest.truncate(mark);
    }
    loc.path = rest;
    return loc;
}

QString RouteLocation::toString() const
{
    QString out = path;
    if (hasQuery)
        out += QLatin1Char('?') + query;
    if (hasFragment)
        out += QLatin1Char('#') + fragment;
    return out;
}

std::optional<QString> RouteLocation::queryParam(const QString &name) const
{
    return routeLocationParam(query, name);
}

std::optional<QString> RouteLocation::fragmentParam(const QString &name) const
{
    return routeLocationParam(fragment, name);
}

} // namespace vando
