#include "vando_core/src/services/checkout_launcher.h"

#include <QDesktopServices>

namespace vando {

namespace checkout_launcher_detail {

ExternalUrlLauncher::Opener &opener()
{
    static ExternalUrlLauncher::Opener value;
    return value;
}

} // namespace checkout_launcher_detail

bool ExternalUrlLauncher::isWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || scheme == u"http";
}

bool ExternalUrlLauncher::open(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        return false;
    if (const Opener &opener = checkout_launcher_detail::opener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void ExternalUrlLauncher::setOpenerForTests(Opener opener)
{
    checkout_launcher_detail::opener() = std::move(opener);
}

void ExternalUrlLauncher::resetForTests()
{
    checkout_launcher_detail::opener() = {};
}

QCoro::Task<bool> CheckoutLaunch::open(QString address) const
{
    co_return ExternalUrlLauncher::open(address);
}

QCoro::Task<bool> openCheckoutUrl(QString address)
{
    co_return co_await CheckoutLaunch::prepare().open(std::move(address));
}

} // namespace vando
