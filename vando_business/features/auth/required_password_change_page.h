#pragma once

#include "vando_business/features/auth/auth_layout.h"

#include <QWidget>

class QLineEdit;

namespace vando {
class PageAction;
}

namespace vando::auth {

// The change of password with the current one. Required mode is a page of its own that the
// redirect holds the user on; embedded mode is the form inside the account profile. A successful
// change signs the user out and leads to the sign-in page.
class RequiredPasswordChangePage : public QWidget {
    Q_OBJECT
public:
    explicit RequiredPasswordChangePage(bool isRequired, QWidget *parent = nullptr);

    bool isRequired() const { return m_isRequired; }
    bool isBusy() const { return m_busy; }

private:
    void _submit();
    void _signOut();
    void setBusy(bool busy);

    bool m_isRequired;
    bool m_busy = false;
    AuthTexts m_texts;
    QLineEdit *m_current = nullptr;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLabel *m_error = nullptr;
    BusyButton *m_change = nullptr;
    QPushButton *m_signOut = nullptr;
    PageAction *m_action = nullptr;

protected:
    void changeEvent(QEvent *event) override;
};

} // namespace vando::auth
