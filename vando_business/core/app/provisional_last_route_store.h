#pragma once

// Stand-in for the core's remembered route and payment-return links until they land on this
// branch; same names and behaviour.

#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

class LastRouteStore {
public:
    static inline const QString kPreferenceKey = QStringLiteral("business_last_route");

    static std::optional<QString> lastRoute();
    static QCoro::Task<std::optional<QString>> load();
    static QCoro::Task<> remember(QUrl location);
    static QCoro::Task<> clear();
    static bool isRestorablePath(const std::optional<QString> &path);

    static void resetForTests();
};

std::optional<QString> routeFromPaymentReturn(const QUrl &link);

} // namespace vando
