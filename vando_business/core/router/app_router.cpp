#include "vando_business/core/router/app_router.h"

#include "vando_business/core/router/app_route_table.h"
#include "vando_core/src/log/link_for_log.h"
#include "vando_core/src/services/app_services.h"

#include <QCoro/QCoroSignal>
#include <QLoggingCategory>

namespace vando {

Q_LOGGING_CATEGORY(lcRouter, "vando.router")

namespace {
// The resolver's error names whole locations; the log gets their paths only.
void logUnresolved(const Resolution &r)
{
    if (r.outcome == Resolution::Outcome::TooManyRedirects)
        qCInfo(lcRouter).noquote() << "Too many redirects:" << linksForLog(r.chain, u" => ");
    else
        qCInfo(lcRouter).noquote() << "no routes for location:" << linkForLog(r.location);
}
} // namespace

AppRouter::AppRouter(const RouteTable &table, SignInSource *signIn, QObject *parent)
    : QObject(parent), resolver_(table), signIn_(signIn)
{
    if (signIn_)
        connect(signIn_, &SignInSource::changed, this, &AppRouter::refresh);
    const bool configured = signIn_ && signIn_->snapshot().isServerConfigured;
    go(configured ? QStringLiteral("/login") : QStringLiteral("/connect"));
}

AppRouter::~AppRouter()
{
    for (Entry &entry : stack_)
        finishEntry(entry, {});
}

Resolution AppRouter::resolveNow(const QString &location, const QVariant &extra)
{
    const SignInSnapshot state = signIn_ ? signIn_->snapshot() : SignInSnapshot{};
    Resolution r = resolver_.resolve(location, state, extra);
    if (r.forgetLastRoute && signIn_)
        signIn_->forgetLastRoute();
    if (!r.isPage())
        logUnresolved(r);
    return r;
}

void AppRouter::finishEntry(Entry &entry, const QVariant &result)
{
    if (PushCompletion *c = entry.completion.data()) {
        entry.completion = nullptr;
        Q_EMIT c->finished(result);
        c->deleteLater();
    }
}

void AppRouter::announce(const QString &previous)
{
    Q_EMIT stackChanged();
    if (location() != previous)
        Q_EMIT locationChanged(location());
}

void AppRouter::replaceStack(Entry entry)
{
    const QString previous = location();
    QList<Entry> old = std::move(stack_);
    stack_ = {std::move(entry)};
    announce(previous);
    // Pushed pages that were swept away answer only now, when the new stack stands.
    for (Entry &e : old)
        finishEntry(e, {});
}

void AppRouter::go(const QString &location, const QVariant &extra)
{
    Entry entry;
    entry.id = nextId_++;
    entry.extra = extra;
    entry.resolution = resolveNow(location, extra);
    replaceStack(std::move(entry));
}

QCoro::Task<QVariant> AppRouter::push(const QString &location, const QVariant &extra)
{
    Entry entry;
    entry.id = nextId_++;
    entry.extra = extra;
    entry.resolution = resolveNow(location, extra);
    auto *completion = new PushCompletion(this);
    entry.completion = completion;
    const QString previous = this->location();
    stack_.append(std::move(entry));
    announce(previous);
    co_return co_await qCoro(completion, &PushCompletion::finished);
}

void AppRouter::pop(const QVariant &result)
{
    if (!canPop())
        return;
    const QString previous = location();
    Entry entry = stack_.takeLast();
    announce(previous);
    finishEntry(entry, result);
}

void AppRouter::reload()
{
    if (!stack_.isEmpty())
        Q_EMIT reloadRequested();
}

void AppRouter::refresh()
{
    if (stack_.isEmpty())
        return;
    // A page built during a refresh may change the sign-in state again; judge once more after.
    if (refreshing_) {
        refreshPending_ = true;
        return;
    }
    refreshing_ = true;
    do {
        refreshPending_ = false;
        const Entry &current = top();
        Resolution r = resolveNow(current.resolution.location, current.extra);
        if (r.location != current.resolution.location) {
            Entry entry;
            entry.id = nextId_++;
            entry.extra = current.extra;
            entry.resolution = std::move(r);
            replaceStack(std::move(entry));
        } else if (r.identity != current.resolution.identity || r.args != current.resolution.args) {
            stack_.last().resolution = std::move(r);
            Q_EMIT stackChanged();
        }
    } while (refreshPending_);
    refreshing_ = false;
}

AppRouter *buildAppRouter(SignInSource *signIn, QObject *parent)
{
    if (!signIn)
        signIn = AppServices::find<SignInSource>();
    auto *router = new AppRouter(appRouteTable(), signIn, parent);
    AppServices::put<AppRouter>(router);
    return router;
}

QCoro::Task<bool> AppRouter::maybePop(QVariant result)
{
    if (!canPop() || popAsking_)
        co_return false;
    if (popCheck_) {
        QPointer<AppRouter> self(this);
        const quint64 asked = top().id;
        popAsking_ = true;
        const bool allowed = co_await popCheck_();
        if (!self)
            co_return false;
        popAsking_ = false;
        // The stack may have moved while the page asked: only the page that agreed goes.
        if (!allowed || stack_.isEmpty() || top().id != asked || !canPop())
            co_return false;
    }
    pop(result);
    co_return true;
}

} // namespace vando
