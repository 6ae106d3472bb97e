#pragma once

#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vando {

// Remembers the page a signed-in user was on, so that the next sign-in (also after a restart)
// returns there; refuses pages that make no sense to reopen. Only the path is kept.
class LastRouteStore {
public:
    static inline const QString kPreferenceKey = QStringLiteral("business_last_route");

    static std::optional<QString> lastRoute();
    static QCoro::Task<std::optional<QString>> load();
    static QCoro::Task<> remember(QUrl location);
    static QCoro::Task<> clear();
    static bool isRestorablePath(const std::optional<QString> &path);

    // Called after a write of the remembered route failed (the run goes on with lastRoute); the
    // root view installs one that tells the user.
    static void setWriteFailureReporter(std::function<void()> reporter);

    static void resetForTests();
};

// The in-app route of a payment-return link "vando-business://payment-return?route=...", or
// absent when the link is not one or its route is not a safe in-app path.
std::optional<QString> routeFromPaymentReturn(const QUrl &link);

} // namespace vando
