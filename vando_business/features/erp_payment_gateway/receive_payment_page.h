#pragma once

#include "vando_business/shared/payment/provider_connection.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace vando {
class PageAction;
class PhoneField;
class TextController;
class VandoPageHeader;
} // namespace vando

namespace vando::gateway {

// Asks a customer for money through one of the tenant's provider connections: a mobile-money
// connection prompts the customer's phone, any other creates a request whose checkout link is
// shared. One payment intent per filled form: its idempotency key survives a resend after a
// failure and is renewed only when the form is emptied after a success.
class ReceivePaymentPage : public QWidget {
public:
    static constexpr int kCardMaxWidth = 720;
    static constexpr int kSideBySideWidth = 420;

    explicit ReceivePaymentPage(QWidget *parent = nullptr);
    ~ReceivePaymentPage() override;

    // The eight codes the currency drop-down offers, in order.
    static const QStringList &currencyCodes();
    // "mpesa", "airtel-money" and "mtn-momo", compared lower-cased.
    static bool isMobileMoneyCode(const QString &providerCode);

    // ---- state ----
    bool isLoading() const { return m_loading; }
    bool isSubmitting() const { return m_submitting; }
    std::optional<QString> errorText() const { return m_error; }
    bool isOutcomeUnknown() const { return m_outcomeUnknown; }
    const QList<ProviderConnection> &connections() const { return m_connections; }
    std::optional<QString> selectedConnectionId() const { return m_selectedId; }
    QString currency() const { return m_currency; }
    QString idempotencyKey() const { return m_idempotencyKey; }
    ProviderConnection _selectedConnection() const;
    bool _isMobileMoney() const;
    bool isSideBySide() const;

    // ---- what the controls do ----
    void _loadConnections();
    void selectConnection(const QString &id);
    void chooseCurrency(const QString &code);
    void _submit();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void buildForm();
    void render();
    void renderChannels();
    void renderCurrencies();
    void layoutAmountRow();
    void makePhoneField();
    void _seedTenantCurrency();
    void showCreated(const Json &intent, bool mobileMoney);
    void clearForm();

    QList<ProviderConnection> m_connections;
    std::optional<QString> m_selectedId;
    bool m_loading = true;
    bool m_submitting = false;
    bool m_started = false;
    bool m_outcomeUnknown = false;
    std::optional<QString> m_error;
    std::optional<QString> m_channelError;
    std::optional<QString> m_amountError;
    QString m_currency = QStringLiteral("USD");
    QString m_idempotencyKey;

    PageAction *m_load = nullptr;
    PageAction *m_seed = nullptr;
    PageAction *m_create = nullptr;
    VandoPageHeader *m_header = nullptr;
    QWidget *m_refresh = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_connect = nullptr;
    QFrame *m_card = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    QLabel *m_channelCaption = nullptr;
    QComboBox *m_channel = nullptr;
    QLabel *m_channelErrorLabel = nullptr;
    QFrame *m_mobileNote = nullptr;
    QLabel *m_mobileNoteText = nullptr;
    QLabel *m_amountCaption = nullptr;
    QBoxLayout *m_amountRow = nullptr;
    QComboBox *m_currencyBox = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_amountErrorLabel = nullptr;
    QLabel *m_descriptionCaption = nullptr;
    QLineEdit *m_description = nullptr;
    QLabel *m_customerCaption = nullptr;
    QLineEdit *m_email = nullptr;
    TextController *m_phone = nullptr;
    PhoneField *m_phoneField = nullptr;
    QVBoxLayout *m_phoneSlot = nullptr;
    QFrame *m_errorBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_errorRequests = nullptr;
    QPushButton *m_submit = nullptr;
    QWidget *m_submitSpinner = nullptr;
};

} // namespace vando::gateway
