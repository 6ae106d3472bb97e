#pragma once

#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <functional>

namespace vando {

// The one way an address leaves the application for the user's web browser. Only http and https
// addresses with a host are handed to the platform; tests replace the platform's opener to see
// what would have opened.
class ExternalUrlLauncher {
public:
    using Opener = std::function<bool(const QUrl &)>;

    static bool isWebAddress(const QUrl &url);
    // False without asking the platform when the address is refused.
    static bool open(const QString &address);

    static void setOpenerForTests(Opener opener);
    static void resetForTests();
};

// A payment provider's hosted checkout page. prepare() is called when the user starts the payment,
// open() once the server has answered the checkout address; on the desktop the handle carries no
// state.
class CheckoutLaunch {
public:
    static CheckoutLaunch prepare() { return CheckoutLaunch(); }
    // True when the browser was asked to open the address and agreed.
    QCoro::Task<bool> open(QString address) const;

private:
    CheckoutLaunch() = default;
};

QCoro::Task<bool> openCheckoutUrl(QString address);

} // namespace vando
