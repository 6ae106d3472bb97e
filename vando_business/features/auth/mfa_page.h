#pragma once

#include "vando_business/features/auth/auth_layout.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace vando {
class AuthController;
class PageAction;
}

namespace vando::auth {

// The second step of a sign-in the server held back: the verification code goes to the sign-in
// controller, which completes the sign-in with the token the first step left.
class MfaPage : public QWidget {
    Q_OBJECT
public:
    explicit MfaPage(QWidget *parent = nullptr);

    bool isVerifying() const;

private:
    void _verify();
    void render();

    QPointer<AuthController> _auth;
    AuthPageLayout *m_layout = nullptr;
    QLabel *m_methods = nullptr;
    QLineEdit *m_code = nullptr;
    AuthErrorBox *m_error = nullptr;
    BusyButton *m_verify = nullptr;
    PageAction *m_action = nullptr;
};

} // namespace vando::auth
