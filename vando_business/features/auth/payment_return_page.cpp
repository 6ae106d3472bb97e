#include "vando_business/features/auth/payment_return_page.h"

#include "vando_auth/src/auth_controller.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::auth {

PaymentReturnPage::PaymentReturnPage(std::optional<QString> route, QWidget *parent)
    : QWidget(parent), m_route(std::move(route))
{
    setObjectName(QStringLiteral("paymentReturnPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(new VandoSpinner(36, 4, this), 0, Qt::AlignCenter);
    layout->addStretch(1);
    // After the first frame: a page closed before then moves nowhere.
    QPointer<PaymentReturnPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        const auto *auth = AppServices::find<VandoAuthController>();
        goTo(targetFor(self->m_route, auth && auth->isLoggedIn()));
    });
}

QString PaymentReturnPage::targetFor(const std::optional<QString> &route, bool signedIn)
{
    const QString fallback = signedIn ? QStringLiteral("/dashboard") : QStringLiteral("/tenant-onboarding");
    const QString text = route.value_or(QString());
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || !url.scheme().isEmpty() || !url.authority().isEmpty()
        || text.startsWith(QLatin1String("//")))
        return fallback;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')))
        return fallback;
    // ".." in any spelling the router would decode to it.
    for (const QString &segment : url.path(QUrl::FullyDecoded).split(QLatin1Char('/'))) {
        if (segment == QLatin1String(".."))
            return fallback;
    }
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        if (segment == QLatin1String(".."))
            return fallback;
    }
    return url.toString(QUrl::FullyEncoded);
}

} // namespace vando::auth
