#pragma once

#include "vando_business/features/auth/auth_layout.h"

#include <QWidget>

class QLineEdit;
class QStackedWidget;

namespace vando {
class PageAction;
}

namespace vando::auth {

// The forgotten-password page: asks the server to e-mail a link for choosing a new password.
class ResetPasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ResetPasswordPage(QWidget *parent = nullptr);

    // The field's message, or the empty text when the address may be sent.
    static QString emailError(const QString &text);
    bool isSent() const { return m_sent; }
    bool isBusy() const;
    AuthPageLayout *pageLayout() const { return m_layout; }

private:
    void _submit();
    void setSent(bool sent);

    AuthPageLayout *m_layout = nullptr;
    QStackedWidget *m_views = nullptr;
    QLineEdit *m_email = nullptr;
    QLabel *m_emailMessage = nullptr;
    AuthErrorBox *m_error = nullptr;
    BusyButton *m_send = nullptr;
    QLabel *m_sentTo = nullptr;
    PageAction *m_action = nullptr;
    bool m_sent = false;
};

} // namespace vando::auth
