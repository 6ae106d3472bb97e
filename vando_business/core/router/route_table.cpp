#include "vando_business/core/router/route_table.h"

#include "vando_core/src/api/path_encoding.h"

#include <QUrl>

namespace vando {

RouteTable::RouteTable(std::vector<RouteDef> routes) : routes_(std::move(routes))
{
    compiled_.reserve(routes_.size());
    for (int i = 0; i < int(routes_.size()); ++i) {
        const QString &pattern = routes_[size_t(i)].pattern;
        Compiled c;
        for (const QString &part : pattern.mid(1).split(QLatin1Char('/'))) {
            Segment s;
            if (part.startsWith(QLatin1Char(':')))
                s.param = part.mid(1);
            else
                s.literal = part.toLower();
            c.segments.push_back(s);
        }
        const QString first = c.segments.front().literal;
        buckets_[int(c.segments.size())][first].push_back(i);
        compiled_.push_back(std::move(c));
    }
}

bool RouteTable::matches(const Compiled &c, const QStringList &raw, const QStringList &lower) const
{
    for (size_t i = 0; i < c.segments.size(); ++i) {
        const Segment &s = c.segments[i];
        if (s.literal.isEmpty() && !s.param.isEmpty()) {
            // A page builds request paths from its parameters: "." and ".." (also encoded) would
            // address another resource there, so they never take a parameter.
            if (!isAddressableSegment(QUrl::fromPercentEncoding(raw[qsizetype(i)].toUtf8())))
                return false;
        } else if (s.literal != lower[qsizetype(i)]) {
            return false;
        }
    }
    return true;
}

std::optional<RouteMatch> RouteTable::match(const QString &path) const
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QStringList raw = path.mid(1).split(QLatin1Char('/'));
    const auto byCount = buckets_.constFind(int(raw.size()));
    if (byCount == buckets_.constEnd())
        return std::nullopt;
    QStringList lower;
    lower.reserve(raw.size());
    for (const QString &s : raw)
        lower << s.toLower();

    static const std::vector<int> noRoutes;
    const auto literalIt = lower.front().isEmpty() ? byCount->constEnd()
                                                   : byCount->constFind(lower.front());
    const auto paramIt = byCount->constFind(QString());
    const std::vector<int> &a = literalIt != byCount->constEnd() ? *literalIt : noRoutes;
    const std::vector<int> &b = paramIt != byCount->constEnd() ? *paramIt : noRoutes;

    // Merge the two candidate lists by table position so the first match stays the first.
    size_t ia = 0, ib = 0;
    while (ia < a.size() || ib < b.size()) {
        int index;
        if (ib >= b.size() || (ia < a.size() && a[ia] < b[ib]))
            index = a[ia++];
        else
            index = b[ib++];
        const Compiled &c = compiled_[size_t(index)];
        if (!matches(c, raw, lower))
            continue;
        RouteMatch m;
        m.index = index;
        for (size_t i = 0; i < c.segments.size(); ++i) {
            if (!c.segments[i].param.isEmpty())
                m.params.append({c.segments[i].param,
                                 QUrl::fromPercentEncoding(raw[qsizetype(i)].toUtf8())});
        }
        return m;
    }
    return std::nullopt;
}

} // namespace vando
