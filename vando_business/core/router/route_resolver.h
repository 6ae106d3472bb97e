#pragma once

#include "vando_business/core/pages/page_args.h"
#include "vando_business/core/router/route_table.h"
#include "vando_business/core/router/sign_in_snapshot.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vando {

// The router's own pages.
inline constexpr QLatin1String kSessionLoadingPageKey("router/SessionLoadingPage");
inline constexpr QLatin1String kRouteErrorPageKey("router/RouteErrorPage");

struct Resolution {
    enum class Outcome { Page, NotFound, TooManyRedirects };
    Outcome outcome = Outcome::NotFound;
    QString requested;
    QString location;   // where the navigation ends, after every redirect
    QStringList chain;  // the locations visited, the requested one first
    int routeIndex = -1;
    QString pattern;    // of the matched route
    QString pageKey;    // the page to build (a router page for the two failures)
    PageArgs args;
    bool shell = false;
    bool fillsBody = false;
    // The page's identity: a new identity means a fresh page; the same one keeps the page.
    QString identity;
    bool forgetLastRoute = false;
    QString error;      // the failure's text, naming the location
    // The location whose route's guard sent the user elsewhere, when one did: the user in this
    // sign-in state may not open what was requested.
    QString turnedAwayAt;

    bool isPage() const { return outcome == Outcome::Page; }
};

// Turns a requested location into the page to show, from the route table and the sign-in state
// alone: the global redirect, the matched route's guard and its own redirect, repeated on every
// location they send to. A chain that goes on too long ends on an error instead of looping.
class RouteResolver {
public:
    static constexpr int kMaxRedirects = 8;

    explicit RouteResolver(const RouteTable &table) : table_(table) {}

    Resolution resolve(const QString &location, const SignInSnapshot &state,
                       const QVariant &extra = {}) const;

    const RouteTable &table() const { return table_; }

private:
    const RouteTable &table_;
};

} // namespace vando
