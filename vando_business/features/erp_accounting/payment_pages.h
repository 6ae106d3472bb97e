#pragma once

#include "vando_business/shared/payment/gateway_payment.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QVBoxLayout;

namespace vando {
class PageRegistry;
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::accounting {

// The recorded customer payments; a row opens the payment's own page.
struct AccountingPaymentsListPage {
    static ErpListConfig config();
};

// Records a customer payment three ways: by hand, by a gateway collection, or by linking a
// payment recorded earlier to the invoice given (query "invoice_id"). Opened on top of another
// page, it pops true once a payment was recorded or linked and false when given up.
class AccountingPaymentAddPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowWidth = 480;

    explicit AccountingPaymentAddPage(std::optional<QString> invoiceId, QWidget *parent = nullptr);

    static QString _today();
    // The label of an unlinked payment: reference, amount with its currency, method and date,
    // the blank parts left out, joined with " • ".
    static QString _paymentLabel(const Json &payment);
    // The form recording a payment without an invoice.
    static ErpFormConfig newPaymentConfig(QVariantMap initialValues);

    // ---- state ----
    const std::optional<QVariantMap> &initialValues() const { return m_initialValues; }
    bool isInvoiceLoading() const { return m_invoiceLoading; }
    QString mode() const { return m_mode; }
    const std::optional<QList<Json>> &unlinkedPayments() const { return m_unlinked; }
    bool isUnlinkedLoading() const { return m_unlinkedLoading; }
    std::optional<QString> chosenPaymentId() const { return m_chosenPaymentId; }
    bool isLinking() const { return m_linking; }
    std::optional<QString> linkError() const { return m_linkError; }
    const std::optional<QList<GatewayPaymentChannel>> &channels() const { return m_channels; }
    QString currency() const { return m_currency; }
    // The modes the selector offers, in order.
    QStringList offeredModes() const;
    bool showsSegments() const;

    // ---- as the user does ----
    void chooseMode(const QString &mode);
    void choosePayment(const QString &id);
    QCoro::Task<> _linkExistingPayment();

Q_SIGNALS:
    void invoiceLoaded();
    void unlinkedLoaded();
    void channelsLoaded();
    void linkFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> _loadInvoice();
    QCoro::Task<> _loadExistingPayments();
    QCoro::Task<> _loadSharedPaymentChannels();
    QCoro::Task<GatewayPaymentResult> submitInvoicePayment(GatewayPaymentRequest request);
    QCoro::Task<std::optional<GatewayPaymentResult>> checkInvoicePayment(QString paymentId);
    void start();
    QCoro::Task<> seedCurrency();
    void leave(bool recorded);
    void render();
    void renderBody();
    QWidget *_modeToggle(QWidget *parent);
    QWidget *_newPaymentForm(QWidget *parent);
    QWidget *_sharedInvoicePaymentForm(QWidget *parent);
    QWidget *_existingPicker(QWidget *parent);
    QWidget *scrolling(QWidget *content, QWidget *parent);

    const QString m_invoiceId;
    std::optional<QVariantMap> m_initialValues;
    QString m_currency;
    bool m_invoiceLoading = false;
    QString m_mode = QStringLiteral("new");
    std::optional<QList<Json>> m_unlinked;
    bool m_unlinkedLoading = false;
    std::optional<QString> m_chosenPaymentId;
    bool m_linking = false;
    std::optional<QString> m_linkError;
    std::optional<QList<GatewayPaymentChannel>> m_channels;
    std::optional<QString> m_channelsError;
    bool m_narrow = false;
    QString m_bodyMode;

    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_toggle;
    QPointer<QWidget> m_body;
    QVBoxLayout *m_bodyLayout = nullptr;
};

// The payments' pages under the route table's keys ("accounting/AccountingPaymentsListPage", ...).
void registerPaymentPages(PageRegistry &registry);

} // namespace vando::accounting
