#include "vando_business/core/app/provisional_last_route_store.h"

#include "vando_core/src/storage/prefs_store.h"

#include <QUrlQuery>

namespace vando {

namespace {
std::optional<QString> &rememberedRoute()
{
    static std::optional<QString> route;
    return route;
}
} // namespace

std::optional<QString> LastRouteStore::lastRoute()
{
    return rememberedRoute();
}

void LastRouteStore::resetForTests()
{
    rememberedRoute().reset();
}

bool LastRouteStore::isRestorablePath(const std::optional<QString> &path)
{
    if (!path || !path->startsWith(QLatin1Char('/')) || path->startsWith(QLatin1String("//")))
        return false;
    if (path->contains(QLatin1Char('?')) || path->contains(QLatin1Char('#')) || *path == QLatin1String("/"))
        return false;
    const QUrl url(*path, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty())
        return false;
    for (const char *prefix : {"/connect", "/login", "/register", "/reset-password", "/contract-sign",
                               "/auth/password-reset", "/change-required-password", "/select-tenant",
                               "/select-employee", "/mfa", "/setup"}) {
        const QLatin1String p(prefix);
        if (*path == p || path->startsWith(QString(p) + QLatin1Char('/')))
            return false;
    }
    for (const QString &segment : path->split(QLatin1Char('/')))
        if (segment == QLatin1String("add") || segment == QLatin1String("create")
            || segment == QLatin1String("edit") || segment == QLatin1String("new"))
            return false;
    return true;
}

QCoro::Task<std::optional<QString>> LastRouteStore::load()
{
    const auto stored = PrefsStore::instance().getStringNow(kPreferenceKey);
    if (isRestorablePath(stored)) {
        rememberedRoute() = stored;
    } else {
        rememberedRoute().reset();
        if (stored)
            PrefsStore::instance().removeNow(kPreferenceKey);
    }
    co_return rememberedRoute();
}

QCoro::Task<> LastRouteStore::remember(QUrl location)
{
    const QString path = location.path(QUrl::FullyEncoded);
    if (!isRestorablePath(path))
        co_return;
    rememberedRoute() = path;
    PrefsStore::instance().setStringNow(kPreferenceKey, path);
}

QCoro::Task<> LastRouteStore::clear()
{
    rememberedRoute().reset();
    PrefsStore::instance().removeNow(kPreferenceKey);
    co_return;
}

std::optional<QString> routeFromPaymentReturn(const QUrl &link)
{
    if (link.scheme().toLower() != QLatin1String("vando-business")
        || link.host().toLower() != QLatin1String("payment-return"))
        return std::nullopt;
    const QString route = QUrlQuery(link).queryItemValue(QStringLiteral("route"), QUrl::FullyDecoded);
    if (route.isEmpty())
        return std::nullopt;
    const QUrl target(route, QUrl::StrictMode);
    if (!target.isValid() || !target.scheme().isEmpty() || !target.authority().isEmpty()
        || route.startsWith(QLatin1String("//")))
        return std::nullopt;
    if (!target.path().startsWith(QLatin1Char('/')))
        return std::nullopt;
    for (const QString &segment : target.path(QUrl::FullyDecoded).split(QLatin1Char('/')))
        if (segment == QLatin1String(".."))
            return std::nullopt;
    return target.toString(QUrl::FullyEncoded);
}

} // namespace vando
