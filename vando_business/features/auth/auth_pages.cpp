#include "vando_business/features/auth/auth_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/auth/account_profile_page.h"
#include "vando_business/features/auth/auth_layout.h"
#include "vando_business/features/auth/login_page.h"
#include "vando_business/features/auth/mfa_page.h"
#include "vando_business/features/auth/password_reset_confirm_page.h"
#include "vando_business/features/auth/payment_return_page.h"
#include "vando_business/features/auth/required_password_change_page.h"
#include "vando_business/features/auth/reset_password_page.h"
#include "vando_business/features/auth/tenant_select_page.h"
#include "vando_business/features/auth/server_connection_page.h"
#include "vando_business/core/router/route_guards.h"

#include <QUrl>

namespace vando::auth {

QString afterConnectLocation(const std::optional<QString> &returnTo)
{
    // Only a password link is handed back; anything else carried here starts at sign-in.
    if (returnTo) {
        const QUrl url(*returnTo, QUrl::StrictMode);
        if (url.isValid() && url.scheme().isEmpty() && url.authority().isEmpty()
            && isPasswordLinkPath(url.path()))
            return url.toString(QUrl::FullyEncoded);
    }
    return QStringLiteral("/login");
}

void registerAuthPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("auth/ServerConnectionPage"), [](const PageArgs &args, QWidget *parent) {
        const QString next = afterConnectLocation(args.text(QStringLiteral("return_to")));
        return new ServerConnectionPage([next] { goTo(next); }, parent);
    });
    registry.add(QStringLiteral("auth/LoginPage"), [](const PageArgs &args, QWidget *parent) {
        return new LoginPage(args, parent);
    });
    registry.add(QStringLiteral("auth/MfaPage"), [](const PageArgs &, QWidget *parent) { return new MfaPage(parent); });
    registry.add(QStringLiteral("auth/TenantSelectPage"),
                 [](const PageArgs &, QWidget *parent) { return TenantSelectPage::create(parent); });
    registry.add(QStringLiteral("auth/ResetPasswordPage"),
                 [](const PageArgs &, QWidget *parent) { return new ResetPasswordPage(parent); });
    registry.add(QStringLiteral("auth/PasswordResetConfirmPage"), [](const PageArgs &args, QWidget *parent) {
        return new PasswordResetConfirmPage(args.textOr(QStringLiteral("token")), args.flag(QStringLiteral("isSetup")),
                                            args.textOr(QStringLiteral("t")), parent);
    });
    registry.add(QStringLiteral("auth/RequiredPasswordChangePage"), [](const PageArgs &args, QWidget *parent) {
        return new RequiredPasswordChangePage(args.flag(QStringLiteral("isRequired")), parent);
    });
    registry.add(QStringLiteral("auth/AccountProfilePage"),
                 [](const PageArgs &, QWidget *parent) { return new AccountProfilePage(parent); });
    registry.add(QStringLiteral("auth/PaymentReturnPage"), [](const PageArgs &args, QWidget *parent) {
        return new PaymentReturnPage(args.text(QStringLiteral("route")), parent);
    });
}

} // namespace vando::auth
