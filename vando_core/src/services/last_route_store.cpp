#include "last_route_store.h"

#include "vando_core/src/api/path_encoding.h"

#include "vando_core/src/async/async_mutex.h"
#include "vando_core/src/storage/prefs_store.h"

#include <QUrlQuery>

namespace vando {

namespace {
struct RouteState {
    std::optional<QString> lastRoute;
    std::function<void()> writeFailureReporter;
    // Writes reach the preferences in the order they were asked.
    AsyncMutex writes;
};

RouteState &routeState()
{
    static RouteState state;
    return state;
}

QCoro::Task<> writeRoute(std::optional<QString> value)
{
    auto guard = co_await routeState().writes.lock();
    try {
        if (value)
            co_await PrefsStore::instance().setString(LastRouteStore::kPreferenceKey, *value);
        else
            co_await PrefsStore::instance().remove(LastRouteStore::kPreferenceKey);
    } catch (...) {
        // A failed write never blocks the later ones; this run already follows lastRoute, but
        // the next start would not: say so.
        if (routeState().writeFailureReporter)
            routeState().writeFailureReporter();
    }
}
} // namespace

std::optional<QString> LastRouteStore::lastRoute()
{
    return routeState().lastRoute;
}

void LastRouteStore::setWriteFailureReporter(std::function<void()> reporter)
{
    routeState().writeFailureReporter = std::move(reporter);
}

void LastRouteStore::resetForTests()
{
    routeState().lastRoute.reset();
}

bool LastRouteStore::isRestorablePath(const std::optional<QString> &path)
{
    if (!path || !path->startsWith(QLatin1Char('/')) || path->startsWith(QLatin1String("//")))
        return false;
    if (path->contains(QLatin1Char('?')) || path->contains(QLatin1Char('#')))
        return false;
    const QUrl url(*path, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || url.hasQuery() || url.hasFragment()
        || !url.authority().isEmpty())
        return false;
    if (*path == QLatin1String("/"))
        return false;
    static const char *const refused[] = {
        "/connect", "/login", "/register", "/reset-password", "/contract-sign", "/auth/password-reset",
        "/change-required-password", "/select-tenant", "/select-employee", "/mfa", "/setup"};
    for (const char *prefix : refused) {
        const QLatin1String p(prefix);
        if (*path == p || path->startsWith(QString(p) + QLatin1Char('/')))
            return false;
    }
    for (const QString &segment : path->split(QLatin1Char('/'))) {
        if (segment == QLatin1String("add") || segment == QLatin1String("create")
            || segment == QLatin1String("edit") || segment == QLatin1String("new"))
            return false;
    }
    return true;
}

QCoro::Task<> LastRouteStore::remember(QUrl location)
{
    const QString path = location.path(QUrl::FullyEncoded);
    if (!isRestorablePath(path))
        co_return;
    routeState().lastRoute = path;
    co_await writeRoute(path);
}

QCoro::Task<> LastRouteStore::clear()
{
    routeState().lastRoute.reset();
    co_await writeRoute(std::nullopt);
}

QCoro::Task<std::optional<QString>> LastRouteStore::load()
{
    try {
        {
            // Wait for the writes already queued.
            auto guard = co_await routeState().writes.lock();
        }
        const std::optional<QString> stored = co_await PrefsStore::instance().getString(kPreferenceKey);
        if (isRestorablePath(stored)) {
            routeState().lastRoute = stored;
            co_return stored;
        }
        routeState().lastRoute.reset();
        if (stored)
            co_await clear();
    } catch (...) {
    }
    co_return routeState().lastRoute;
}

std::optional<QString> routeFromPaymentReturn(const QUrl &link)
{
    if (link.scheme().toLower() != QLatin1String("vando-business")
        || link.host().toLower() != QLatin1String("payment-return"))
        return std::nullopt;
    const QString route = QUrlQuery(link).queryItemValue(QStringLiteral("route"), QUrl::FullyDecoded);
    if (route.isEmpty())
        return std::nullopt;
    const QUrl parsed(route, QUrl::StrictMode);
    if (!parsed.isValid() || !parsed.scheme().isEmpty() || route.startsWith(QLatin1String("//"))
        || !parsed.authority().isEmpty())
        return std::nullopt;
    const QString path = parsed.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    // Neither ".." nor "." (plain or encoded): the same rule as for push routes.
    if (hasDotSegment(path))
        return std::nullopt;
    return parsed.toString(QUrl::FullyEncoded);
}

} // namespace vando
