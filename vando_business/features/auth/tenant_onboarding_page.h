#pragma once

#include "vando_business/core/pages/routed_page.h"
#include "vando_business/core/services/tenant_onboarding_api.h"
#include "vando_business/shared/erp/currency_option.h"
#include "vando_l10n/src/tr3.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace vando {
class CountryPickerField;
class CurrencyPickerField;
class FloatingList;
class PageAction;
class PhoneField;
class TextController;
}

namespace vando::auth {

class AuthErrorBox;
class BusyButton;

// The wizard in which a newly registered owner sets up the organisation's hosted workspace on the
// onboarding session: the details form with its managed services, then provisioning, then on to
// sign-in. Its view follows its own state; the location's step is brought into line with it.
class TenantOnboardingPage : public QWidget, public RoutedPage {
    Q_OBJECT
public:
    explicit TenantOnboardingPage(std::optional<QString> step, QWidget *parent = nullptr);
    ~TenantOnboardingPage() override;

    void setRouteArgs(const PageArgs &args) override;

    static constexpr int kDraftSaveMs = 400;
    static constexpr int kCardWidth = 840;
    static constexpr int kSideBySideWidth = 560;

    // The ten fields the local draft keeps, in order.
    static const QStringList &draftKeys();

    bool isLoading() const { return m_loading; }
    bool isBusy() const;
    bool isFormReady() const { return m_formReady; }
    bool isActivated() const { return m_activated; }
    bool needsAdminPassword() const { return m_needsAdminPassword; }
    bool isEditingCompanyName() const { return m_editingCompanyName; }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> workspaceRecordId() const { return m_workspaceRecordId; }
    QString value(const QString &key) const;
    QString serviceMode(const QString &service) const { return m_serviceModes.value(service, QStringLiteral("none")); }
    const QStringList &services() const { return m_services; }
    const QStringList &timezones() const { return m_timezones; }
    const QList<CurrencyOption> &currencies() const { return m_currencies; }
    bool hasPaystackAccount() const;
    std::optional<QString> settlementCountry() const { return m_settlementCountry; }
    std::optional<QString> settlementBank() const { return m_settlementBank; }

    Json localDraftValues() const;
    Json managedSelections() const;
    Json saasConfigDraft() const;
    QString resolvedAdminUsername() const;

    // Time-zone names offered for a typed text (none while an action runs).
    QStringList timezoneOptions(const QString &typed) const;
    // Banks offered for a typed text, as indexes into the settlement banks.
    QList<int> bankOptions(const QString &typed) const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Carries a message for the user out of a failing step.
    using Action = std::function<QCoro::Task<>(QPointer<TenantOnboardingPage>)>;

    void buildFrame();
    void buildForm();
    void rebuildManaged();
    void render();
    void retranslate();
    void bindText(QObject *target, Tr3 text, const char *property = "text");

    void load();
    void retryLoad();
    static QCoro::Task<> runLoad(QPointer<TenantOnboardingPage> self);
    static QCoro::Task<> loadWorkspace(QPointer<TenantOnboardingPage> self);
    void fillFromDraft();
    void restoreServerConfig(const Json &config);
    void seedTenantIdentity(const QString &company);
    void syncOnboardingRoute();
    void runBusy(Action action);
    static QCoro::Task<std::optional<QString>> guarded(QCoro::Task<> task);
    void scheduleLocalDraftSave();
    void saveLocalDraft();
    void onLocaleChanged();
    static QCoro::Task<> reloadCurrencies(QPointer<TenantOnboardingPage> self, QString tag);
    void applyCurrencies(const Json &rows);

    // The form.
    bool validateForm();
    void onCountryChosen(std::optional<QString> code);
    void chooseTimezone(const QString &name);
    void showTimezoneOptions();
    void chooseBank(int index);
    void showBankOptions();

    // Managed services and the settlement account.
    bool managedPayments() const;
    bool hasManagedServices() const;
    void setServiceMode(const QString &service, const QString &mode);
    static QCoro::Task<bool> refreshPaystackAccount(QPointer<TenantOnboardingPage> self);
    static QCoro::Task<> loadPaystackSetup(QPointer<TenantOnboardingPage> self);
    static QCoro::Task<> loadSettlementBanks(QPointer<TenantOnboardingPage> self);
    static QCoro::Task<> createSubaccount(QPointer<TenantOnboardingPage> self);

    // Provisioning and completion.
    void prepareWorkspace();
    static QCoro::Task<> submitWorkspace(QPointer<TenantOnboardingPage> self);
    static QCoro::Task<> activateWorkspace(QPointer<TenantOnboardingPage> self);
    void continueToBusiness();
    static QCoro::Task<> clearAndSignIn(QPointer<TenantOnboardingPage> self, QString email);
    QString recordPath() const;

    std::optional<QString> m_step;
    std::optional<TenantOnboardingApi> m_api;
    Json m_draft = Json::object();
    std::optional<QString> m_workspaceRecordId;
    QList<CurrencyOption> m_currencies;
    QStringList m_timezones;
    QStringList m_services;
    QHash<QString, QString> m_serviceModes;
    Json m_managedConfig = Json::object();
    bool m_managedTermsAccepted = false;
    std::optional<Json> m_paystackAccount;
    QList<Json> m_settlementCountries;
    QList<Json> m_settlementBanks;
    std::optional<QString> m_settlementCountry;
    std::optional<QString> m_settlementBank;
    bool m_loading = true;
    bool m_formReady = false;
    bool m_activated = false;
    bool m_editingCompanyName = false;
    bool m_needsAdminPassword = true;
    bool m_watchingDraft = false;
    bool m_validated = false;
    std::optional<QString> m_error;
    std::optional<QString> m_localeTag;
    quint64 m_loadRun = 0;

    QHash<QString, TextController *> m_values; // the ten draft fields
    TextController *m_password = nullptr;
    TextController *m_confirm = nullptr;
    TextController *m_accountNumber = nullptr;
    QTimer *m_draftSaveTimer = nullptr;
    PageAction *m_action = nullptr;
    QList<std::function<void()>> m_texts;

    QStackedWidget *m_root = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QStackedWidget *m_card = nullptr;
    AuthErrorBox *m_loadError = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_complete = nullptr;

    // Form widgets, built once the load has succeeded.
    QStackedWidget *m_companyModes = nullptr;
    QLineEdit *m_companyBox = nullptr;
    QLabel *m_companySummary = nullptr;
    QLineEdit *m_companyEmail = nullptr;
    PhoneField *m_phone = nullptr;
    QPlainTextEdit *m_address = nullptr;
    CountryPickerField *m_country = nullptr;
    CurrencyPickerField *m_currency = nullptr;
    QWidget *m_zoneCell = nullptr;
    QLineEdit *m_timezoneBox = nullptr;
    QToolButton *m_timezoneAll = nullptr;
    FloatingList *m_timezoneList = nullptr;
    QStringList m_timezoneShown;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_slug = nullptr;
    QLineEdit *m_adminUsername = nullptr;
    QLineEdit *m_passwordBox = nullptr;
    QLineEdit *m_confirmBox = nullptr;
    QWidget *m_passwordCells = nullptr;
    QWidget *m_managedHolder = nullptr;
    QVBoxLayout *m_managedLayout = nullptr;
    QWidget *m_managedSection = nullptr;
    QLineEdit *m_bankBox = nullptr;
    FloatingList *m_bankList = nullptr;
    QList<int> m_bankShown;
    AuthErrorBox *m_formError = nullptr;
    BusyButton *m_submit = nullptr;
    QHash<QString, QLabel *> m_messages;
    QList<QWidget *> m_actionControls; // disabled while an action runs
    QHBoxLayout *m_pickerRow = nullptr;
};

} // namespace vando::auth
