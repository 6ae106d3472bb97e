#include "vando_business/features/auth/tenant_select_page.h"

#include "vando_auth/src/pages/tenant_select_page.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace vando::auth {

namespace {

QCoro::Task<> afterTenantChosen(QWidget *context, VandoAuthController *auth)
{
    if (auth && auth->mfaRequired())
        goTo(QStringLiteral("/mfa"));
    else if (auth && auth->isLoggedIn())
        goTo(QStringLiteral("/dashboard"));
    else
        VandoSnack::info(context, tr3(QStringLiteral("Login failed"), QStringLiteral("Échec de la connexion"),
                                      QStringLiteral("Kuingia kumeshindikana")));
    co_return;
}

} // namespace

QWidget *TenantSelectPage::create(QWidget *parent)
{
    auto *bolt = new QLabel;
    bolt->setPixmap(VandoIcons::pixmap(QStringLiteral("bolt"), 20, Qt::white));
    bolt->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *auth = AppServices::find<VandoAuthController>();
    auto *page = new VandoTenantSelectPage(bolt, QStringLiteral("Vando Divoruza"), &afterTenantChosen, auth, parent);
    // Opened by a signed-in user with no organisation left to choose, the chooser could only say
    // so with no way out: she goes on to the dashboard, after the first frame.
    QPointer<VandoTenantSelectPage> self(page);
    QPointer<VandoAuthController> signIn(auth);
    QTimer::singleShot(0, page, [self, signIn] {
        if (self && signIn && signIn->isLoggedIn() && signIn->memberships().isEmpty())
            goTo(QStringLiteral("/dashboard"));
    });
    return page;
}

} // namespace vando::auth
