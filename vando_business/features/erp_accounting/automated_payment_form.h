#pragma once

#include "vando_business/shared/payment/gateway_payer_field.h"
#include "vando_business/shared/payment/provider_connection.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando {
class TextController;
}

namespace vando::accounting {

// Collects a customer payment through one of the tenant's gateway connections: one request
// creates a pending receipt and starts the collection at the provider, then the receipt is
// followed until the provider confirms or rejects it. The form owns its polling timer, so the
// polling ends with the form.
class AccountingAutomatedPaymentForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 4000;
    static constexpr int kPollStepSeconds = 4;
    static constexpr int kPollLimitSeconds = 300;

    AccountingAutomatedPaymentForm(std::optional<QString> invoiceId, std::optional<QString> amount,
                                   std::optional<QString> customerId, QWidget *parent = nullptr);
    ~AccountingAutomatedPaymentForm() override;

    struct MethodOption {
        QString label; // English; shown through _methodLabel
        QString value;
    };
    // The methods a provider code offers ("mpesa": STK push, then till; unknown codes: the code).
    static QList<MethodOption> _methodOptions(const QString &providerCode);
    static QString _methodLabel(const QString &label);
    static QString _channelLabel(const ProviderConnection &connection);
    static QString _normalizePhoneForGateway(const QString &text);

    // ---- state ----
    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<ProviderConnection> &connections() const { return m_connections; }
    std::optional<QString> selectedConnectionId() const { return m_connectionId; }
    const QList<Json> &openInvoices() const { return m_openInvoices; }
    std::optional<QString> selectedInvoiceId() const { return m_invoiceId; }
    std::optional<QString> customerId() const { return m_customerId; }
    QString method() const { return m_method; }
    QString currency() const { return m_currency; }
    MpesaTarget target() const { return m_target; }
    std::optional<QString> paymentId() const { return m_paymentId; }
    std::optional<QString> checkoutUrl() const { return m_checkoutUrl; }
    QString status() const { return m_status; }
    int pollTickCount() const { return m_pollTicks; }
    // True while the timer runs or a status request it sent is still unanswered.
    bool isPolling() const { return m_pollTimer.isActive() || m_pollsInFlight > 0; }
    // The key the last collection request carried; the same inputs sent again carry it again.
    QString idempotencyKey() const { return m_idempotencyKey; }
    QString _paybillAccountReference() const;
    QString _selectedMpesaShortCode() const;
    // The options of the selected connection's provider.
    QList<MethodOption> methodOptions() const;

    // ---- as the user does ----
    void selectConnection(const QString &id);
    void selectMethod(const QString &value);
    void selectInvoice(const std::optional<QString> &id);
    void setTarget(MpesaTarget target);
    void setAmountText(const QString &text);
    void setPayerText(const QString &text);
    void setNotesText(const QString &text);
    QString amountText() const;
    QString payerText() const;
    QCoro::Task<> _submit();
    QCoro::Task<> _pokeGateway();

    void setPollIntervalForTests(int ms) { m_pollTimer.setInterval(ms); }

Q_SIGNALS:
    void loadFinished();
    void submitFinished();
    void statusChanged(const QString &status);
    void pokeFinished();
    void pollingEnded();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> _seedTenantCurrency();
    QCoro::Task<> _loadReferences();
    QCoro::Task<> pollOnce(QString paymentId, bool askProvider);
    void applyPolledStatus(const Json &body);
    void applyReferences(QList<ProviderConnection> connections, QList<Json> invoices, std::optional<Json> configured);
    void _startStatusPolling();
    void onPollTick();
    QString _defaultMethodForConnection(const std::optional<QString> &id) const;
    const ProviderConnection *selectedConnection() const;
    const Json *invoiceById(const QString &id) const;
    void applyInvoice(const Json &invoice, bool keepCurrencyWhenMissing);
    void leave();
    void go(const QString &location);
    void render();
    QWidget *buildNoChannels(QWidget *parent);
    QWidget *buildFormCard(QWidget *parent);
    QWidget *buildPayerBlock(QWidget *parent);
    QWidget *buildPendingCard(QWidget *parent);

    const std::optional<QString> m_configuredInvoiceId;
    const std::optional<QString> m_configuredAmount;
    TextController *m_amount = nullptr;
    TextController *m_payer = nullptr;
    TextController *m_notes = nullptr;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_error;
    QList<ProviderConnection> m_connections;
    std::optional<QString> m_connectionId;
    QList<Json> m_openInvoices;
    std::optional<QString> m_invoiceId;
    std::optional<QString> m_customerId;
    QString m_method = QStringLiteral("mpesa");
    QString m_currency = QStringLiteral("USD");
    bool m_currencyFromInvoice = false;
    MpesaTarget m_target = MpesaTarget::phone;
    std::optional<QString> m_paymentId;
    std::optional<QString> m_checkoutUrl;
    QString m_status = QStringLiteral("pending");
    QTimer m_pollTimer;
    int m_pollTicks = 0;
    int m_pollSeconds = 0;
    int m_pollsInFlight = 0;
    QString m_idempotencyKey;
    Json m_keyedBody; // the body the key was made for, without the key
    QString m_fallbackReference;
    bool m_narrow = false;

    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_body;
};

} // namespace vando::accounting
