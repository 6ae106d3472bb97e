#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace vando {
class CountryPickerField;
class PageAction;
}

namespace vando::auth {

class AuthErrorBox;
class AuthPageLayout;
class BusyButton;

// First-run set-up of an on-premises server: the organisation, then its first administrator, in
// one request to the gateway's "/api/v1/setup"; then on to sign-in.
class SetupWizardPage : public QWidget {
    Q_OBJECT
public:
    enum class Step { Business, Admin, Done };

    explicit SetupWizardPage(QWidget *parent = nullptr);
    ~SetupWizardPage() override;

    Step step() const { return m_step; }
    std::optional<QString> error() const { return m_error; }
    bool isBusy() const;

    static constexpr int kRequestSeconds = 30;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void retranslate();
    void render();
    void setStep(Step step);
    void next();
    void complete();
    void submit();

    Step m_step = Step::Business;
    std::optional<QString> m_error;
    QString m_successMessage;
    QString m_country;
    PageAction *m_submit = nullptr;

    AuthPageLayout *m_frame = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_done = nullptr;
    QLabel *m_dots[2] = {};
    QLabel *m_dotLabels[2] = {};
    QLabel *m_stepLine = nullptr;
    AuthErrorBox *m_errorLine = nullptr;
    QStackedWidget *m_steps = nullptr;
    QLabel *m_businessTitle = nullptr;
    QLabel *m_adminTitle = nullptr;
    QLineEdit *m_company = nullptr;
    QLineEdit *m_slug = nullptr;
    CountryPickerField *m_countryField = nullptr;
    QLineEdit *m_currency = nullptr;
    QLineEdit *m_timezone = nullptr;
    QLabel *m_currencyLabel = nullptr;
    QLabel *m_timezoneLabel = nullptr;
    QLabel *m_companyLabel = nullptr;
    QLabel *m_slugLabel = nullptr;
    QPushButton *m_next = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_lastName = nullptr;
    QLineEdit *m_username = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLabel *m_adminLabels[6] = {};
    QPushButton *m_back = nullptr;
    BusyButton *m_complete = nullptr;
    QLabel *m_doneHeading = nullptr;
    QLabel *m_doneText = nullptr;
    QPushButton *m_goToLogin = nullptr;
};

} // namespace vando::auth
