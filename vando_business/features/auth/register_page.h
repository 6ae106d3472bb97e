#pragma once

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vando {
class PageAction;
class PhoneField;
class TextController;
}

namespace vando::auth {

class AuthErrorBox;
class BusyButton;

// Self-service sign-up of a new organisation's owner on a hosted deployment. A stored onboarding
// session is offered again ("Continue workspace setup"), or reported ready; an owner whose account
// exists signs in to it here (with a code when asked) to continue the set-up.
class RegisterPage : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPage(QWidget *parent = nullptr);
    ~RegisterPage() override;

    bool isChecking() const { return m_checking; }
    bool isBusy() const;
    bool isWorkspaceReady() const { return m_workspaceReady; }
    bool hasPendingSetup() const { return m_pendingSetup; }
    bool accountExists() const { return m_accountExists; }
    std::optional<QString> pendingMfaToken() const { return m_pendingMfaToken; }
    std::optional<QString> error() const { return m_error; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void retranslate();
    void render();
    void checkDeploymentMode();
    bool validate();
    void registerAccount();
    void continueSetup();
    void loginCompletedAccount();
    void openLink(bool terms);
    void go(const QString &location);
    static QCoro::Task<> runCheck(QPointer<RegisterPage> self);
    static QCoro::Task<> clearThenSignIn(QPointer<RegisterPage> self);

    bool m_checking = true;
    bool m_pendingSetup = false;
    bool m_workspaceReady = false;
    bool m_accountExists = false;
    bool m_termsAccepted = false;
    bool m_validated = false;
    std::optional<QString> m_pendingMfaToken;
    std::optional<QString> m_error;
    PageAction *m_action = nullptr;

    QStackedWidget *m_views = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_personalTitle = nullptr;
    QLabel *m_businessTitle = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_lastName = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_otp = nullptr;
    TextController *m_phone = nullptr;
    PhoneField *m_phoneField = nullptr;
    QLabel *m_labels[6] = {};
    QLabel *m_messages[6] = {};
    QLabel *m_phoneLabel = nullptr;
    QCheckBox *m_terms = nullptr;
    QLabel *m_termsText = nullptr;
    AuthErrorBox *m_errorLine = nullptr;
    QWidget *m_existsSection = nullptr;
    QLabel *m_otpLabel = nullptr;
    QLabel *m_otpGuide = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_existingLogin = nullptr;
    BusyButton *m_create = nullptr;
    QPushButton *m_resume = nullptr;
    QLabel *m_footer = nullptr;
    QLabel *m_readyHeading = nullptr;
    QLabel *m_readyText = nullptr;
    QPushButton *m_readyLogin = nullptr;
};

} // namespace vando::auth
