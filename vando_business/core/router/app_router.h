#pragma once

#include "vando_business/core/router/route_resolver.h"
#include "vando_business/core/router/sign_in_snapshot.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

#include <QCoro/QCoroTask>

namespace vando {

// Answers a push once its page pops (or is swept away by a `go`).
class PushCompletion : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void finished(const QVariant &result);
};

// The application's router: the stack of shown locations over the route table, re-judged from
// the sign-in state on every navigation and on every change of that state.
class AppRouter : public QObject {
    Q_OBJECT
public:
    struct Entry {
        quint64 id = 0;
        Resolution resolution;
        QVariant extra;
        QPointer<PushCompletion> completion; // set for pushed entries
    };

    AppRouter(const RouteTable &table, SignInSource *signIn, QObject *parent = nullptr);
    ~AppRouter() override;

    // Replaces everything shown by the location (after the redirects).
    void go(const QString &location, const QVariant &extra = {});
    // Shows the location on top of the current one; answers what the pushed page pops with
    // (an invalid value when it is popped without one or swept away).
    QCoro::Task<QVariant> push(const QString &location, const QVariant &extra = {});
    bool canPop() const { return stack_.size() > 1; }
    void pop(const QVariant &result = {});
    // A back navigation: closes the page on top only when it allows it (it may ask the user
    // first, see GuardedPage). Answers whether it was closed; a second call while the first is
    // still asking closes nothing.
    QCoro::Task<bool> maybePop(QVariant result = {});
    // How the router asks the page on top; installed by the view that shows the pages. Without
    // one every page may go.
    using PopCheck = std::function<QCoro::Task<bool>()>;
    void setPopCheck(PopCheck check) { popCheck_ = std::move(check); }
    // Judges the current location again; runs on every change of the sign-in state.
    void refresh();
    // Builds the page on top afresh for the same location (its state goes, it loads again).
    void reload();

    const QList<Entry> &stack() const { return stack_; }
    const Entry &top() const { return stack_.last(); }
    // The location shown on top, pushed pages included.
    QString location() const { return stack_.isEmpty() ? QString() : top().resolution.location; }
    SignInSource *signIn() const { return signIn_; }
    const RouteResolver &resolver() const { return resolver_; }

Q_SIGNALS:
    void stackChanged();
    void locationChanged(const QString &location);
    void reloadRequested();

private:
    Resolution resolveNow(const QString &location, const QVariant &extra);
    void replaceStack(Entry entry);
    void finishEntry(Entry &entry, const QVariant &result);
    void announce(const QString &previous);

    RouteResolver resolver_;
    QPointer<SignInSource> signIn_;
    QList<Entry> stack_;
    quint64 nextId_ = 1;
    PopCheck popCheck_;
    bool popAsking_ = false;
    bool refreshing_ = false;
    bool refreshPending_ = false;
};

// Builds the application's router once: over the application's route table and the sign-in
// source (found by type when none is given), starting on "/login" when a gateway is known and
// on "/connect" otherwise. The router is registered app-wide, so pages reach it by type.
AppRouter *buildAppRouter(SignInSource *signIn = nullptr, QObject *parent = nullptr);

} // namespace vando
