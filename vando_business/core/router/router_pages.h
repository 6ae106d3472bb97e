#pragma once

#include <QWidget>

#include <functional>

namespace vando {

// Shown on "/login" while the stored session is restored: a lone busy indicator.
class SessionLoadingPage : public QWidget {
    Q_OBJECT
public:
    explicit SessionLoadingPage(QWidget *parent = nullptr);
};

// The router's page for a location it cannot show: no route, or a chain of redirects that does
// not end. "Home" leads to the dashboard (the redirect sends a signed-out user on to sign-in).
class RouteErrorPage : public QWidget {
    Q_OBJECT
public:
    RouteErrorPage(const QString &error, std::function<void()> goHome, QWidget *parent = nullptr);
};

} // namespace vando
