#pragma once

#include "vando_business/features/auth/auth_layout.h"

#include <QWidget>

class QLineEdit;
class QStackedWidget;

namespace vando {
class PageAction;
}

namespace vando::auth {

// Where a password link lands: the new password goes to the server with the link's token, and the
// sign-in page follows with the tenant and the e-mail address filled in.
class PasswordResetConfirmPage : public QWidget {
    Q_OBJECT
public:
    PasswordResetConfirmPage(QString token, bool isSetup, QString tenant, QWidget *parent = nullptr);

    // Messages under the two fields; empty texts when valid.
    static QString passwordError(const QString &password);
    static QString confirmationError(const QString &password, const QString &confirmation);
    // "/login", or "/login?" with the "tenant" and "email" pairs that are not empty.
    static QString loginLocation(const QString &tenant, const QString &email);

    bool isDone() const { return m_done; }
    bool isBusy() const;
    QString signInLocation() const { return loginLocation(m_loginTenant, m_loginEmail); }
    AuthPageLayout *pageLayout() const { return m_layout; }

private:
    void _submit();
    void _goToLogin();

    QString m_token;
    bool m_isSetup;
    QString m_tenant;
    QString m_loginTenant;
    QString m_loginEmail;
    bool m_done = false;
    AuthPageLayout *m_layout = nullptr;
    QStackedWidget *m_views = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLabel *m_passwordMessage = nullptr;
    QLabel *m_confirmMessage = nullptr;
    AuthErrorBox *m_error = nullptr;
    BusyButton *m_submit = nullptr;
    PageAction *m_action = nullptr;
};

} // namespace vando::auth
