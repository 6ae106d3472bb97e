#pragma once

#include "vando_business/core/pages/routed_page.h"
#include "vando_business/features/auth/auth_layout.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLineEdit;
class QMessageBox;

namespace vando {
class AuthController;
class PageAction;
}

namespace vando::auth {

// Where a user goes after the sign-in controller's state settles, or none while signed out.
// An organisation choice wins over a second factor, and both over a completed sign-in.
std::optional<QString> locationAfterSignIn(const AuthController &auth, const QString &tenantHint);

// The sign-in page: user name (or e-mail) and password handed to the sign-in controller, then on
// to the organisation chooser, the code page, the employee chooser or a dashboard.
class LoginPage : public QWidget, public RoutedPage {
    Q_OBJECT
public:
    explicit LoginPage(const PageArgs &args = {}, QWidget *parent = nullptr);

    void setRouteArgs(const PageArgs &args) override;

    QString tenantHint() const { return m_tenantHint; }
    std::optional<bool> isHosted() const { return m_hosted; }
    bool isSubmitting() const;
    AuthPageLayout *pageLayout() const { return m_layout; }

    // The failure text with the retry line when the controller holds a lockout time.
    QString _withRetryTime(const QString &text) const;
    // The lockout time as the retry line writes it, relative to `now`.
    static QString formatLockout(const QDateTime &lockedUntil, const QDateTime &now);

private:
    void _submit();
    void _changeServer();
    void _loadDeploymentMode();
    void takeQuery(const PageArgs &args);
    void render();

    QPointer<AuthController> _auth;
    AuthPageLayout *m_layout = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_password = nullptr;
    AuthErrorBox *m_error = nullptr;
    BusyButton *m_signIn = nullptr;
    QPushButton *m_createAccount = nullptr;
    QLabel *m_serverLabel = nullptr;
    PageAction *m_login = nullptr;
    PageAction *m_mode = nullptr;
    PageAction *m_change = nullptr;
    QPointer<QMessageBox> m_changeDialog;
    std::optional<bool> m_hosted;
    QString m_tenantHint;
};

} // namespace vando::auth
