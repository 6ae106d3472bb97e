#include "vando_business/core/router/route_resolver.h"

#include "vando_business/core/router/route_guards.h"
#include "vando_business/core/router/route_location.h"
#include "vando_business/core/router/shell_rules.h"

#include <QUrl>

namespace vando {

namespace {

QString expandRedirectTarget(const QString &target, const RouteMatch &match)
{
    QString out = target;
    // Longest names first, so ":id" never eats the start of ":idx".
    auto params = match.params;
    std::sort(params.begin(), params.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &param : params)
        out.replace(QLatin1Char(':') + param.first, encodePathSegment(param.second));
    return out;
}

PageArgs buildRouteArgs(const RouteDef &route, const RouteMatch &match,
                        const RouteLocation &loc, const QVariant &extra)
{
    PageArgs args;
    for (const auto &param : match.params)
        args.set(param.first, param.second);
    for (const RouteArg &a : route.args) {
        switch (a.kind) {
        case RouteArg::Kind::Query:
            if (const auto v = loc.queryParam(a.source))
                args.set(a.name, *v);
            break;
        case RouteArg::Kind::QueryOrEmpty:
            args.set(a.name, loc.queryParam(a.source).value_or(QString()));
            break;
        case RouteArg::Kind::Constant:
            args.set(a.name, a.value);
            break;
        case RouteArg::Kind::QueryEquals:
            args.set(a.name, loc.queryParam(a.source) == a.match ? a.value : a.otherwise);
            break;
        case RouteArg::Kind::ExtraText:
            if (extra.typeId() == QMetaType::QString)
                args.set(a.name, extra);
            break;
        case RouteArg::Kind::ExtraMap:
            if (extra.typeId() == QMetaType::QVariantMap)
                args.set(a.name, QVariantMap(extra.toMap()));
            else if (extra.typeId() == QMetaType::QVariantHash) {
                QVariantMap copy;
                const QVariantHash hash = extra.toHash();
                for (auto it = hash.begin(); it != hash.end(); ++it)
                    copy.insert(it.key(), it.value());
                args.set(a.name, copy);
            }
            break;
        case RouteArg::Kind::QueryMap: {
            QVariantMap values;
            for (const QString &key : a.keys) {
                if (const auto v = loc.queryParam(key))
                    values.insert(key, *v);
            }
            args.set(a.name, values);
            break;
        }
        case RouteArg::Kind::LinkParam: {
            auto v = loc.fragmentParam(a.source);
            if (!v)
                v = loc.queryParam(a.source);
            args.set(a.name, v.value_or(QString()));
            break;
        }
        }
    }
    return args;
}

} // namespace

Resolution RouteResolver::resolve(const QString &location, const SignInSnapshot &initial,
                                  const QVariant &extra) const
{
    Resolution res;
    res.requested = location;
    SignInSnapshot state = initial;
    QString current = location;

    for (int hop = 0;; ++hop) {
        if (res.chain.contains(current) || hop > kMaxRedirects) {
            res.outcome = Resolution::Outcome::TooManyRedirects;
            res.location = current;
            res.chain << current;
            res.pageKey = kRouteErrorPageKey;
            res.error = QStringLiteral("Too many redirects: ") + res.chain.join(QStringLiteral(" => "));
            res.identity = res.pageKey + QLatin1Char('|') + current;
            return res;
        }
        res.chain << current;
        const RouteLocation loc = RouteLocation::parse(current);

        const GlobalRedirect global = globalRedirect(loc.path, state);
        if (global.forgetLastRoute) {
            res.forgetLastRoute = true;
            state.lastRoute.reset();
            state.lastRouteRestorable = false;
        }
        if (global.target) {
            // A password link opened before any gateway is known would lose its token on the way
            // through "/connect"; the connect page hands the user back to it afterwards.
            if (*global.target == QLatin1String("/connect") && isPasswordLinkPath(loc.path)) {
                current = QStringLiteral("/connect?return_to=")
                          + QString::fromLatin1(QUrl::toPercentEncoding(current));
            } else {
                current = *global.target;
            }
            continue;
        }

        const auto match = table_.match(loc.path);
        if (!match) {
            res.outcome = Resolution::Outcome::NotFound;
            res.location = current;
            res.pageKey = kRouteErrorPageKey;
            res.error = QStringLiteral("no routes for location: ") + current;
            res.identity = res.pageKey + QLatin1Char('|') + current;
            return res;
        }
        const RouteDef &route = table_.at(match->index);
        if (const auto target = runRouteGuard(route.guard, route.permission, state)) {
            if (res.turnedAwayAt.isEmpty())
                res.turnedAwayAt = current;
            current = *target;
            continue;
        }
        if (route.page.isEmpty()) {
            current = expandRedirectTarget(route.redirect, *match);
            continue;
        }

        res.outcome = Resolution::Outcome::Page;
        res.location = current;
        res.routeIndex = match->index;
        res.pattern = route.pattern;
        res.pageKey = route.restoringPage.isEmpty() || !state.isCheckingSession
            ? route.page
            : route.restoringPage;
        res.args = buildRouteArgs(route, *match, loc, extra);
        res.shell = route.shell;
        res.fillsBody = route.shell && shellPageFillsBody(loc.path, route.pattern);
        QString key;
        QString identityPath = loc.path;
        switch (route.viewKey) {
        case RouteViewKey::None:
            break;
        case RouteViewKey::Pattern:
            identityPath = route.pattern;
            break;
        case RouteViewKey::Location:
            key = current;
            break;
        case RouteViewKey::Arg:
            key = res.args.textOr(route.viewKeyArg);
            break;
        }
        res.identity = res.pageKey + QLatin1Char('|') + identityPath + QLatin1Char('|') + key;
        return res;
    }
}

} // namespace vando
