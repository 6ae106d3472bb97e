#pragma once

#include "vando_business/shared/payment/gateway_payment.h"

#include <QDialog>
#include <QList>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace vando {

class VandoSpinner;

// What a payment screen gives the dialog. The dialog sends no request of its own: the submit and
// the status check are the caller's.
struct GatewayPaymentDialogConfig {
    GatewayPaymentDirection direction = GatewayPaymentDirection::receive;
    double amount = 0;
    QString currency;
    QList<GatewayPaymentChannel> channels;
    std::optional<QString> payerName;
    std::optional<QString> payerEmail;
    std::optional<QString> payerPhone;
    std::optional<QString> beneficiaryName;
    std::optional<QString> beneficiaryAccount;
    // Raises on failure; the error's text is shown in the form.
    std::function<QCoro::Task<GatewayPaymentResult>(GatewayPaymentRequest)> onSubmit;
    // A fresh result for the payment with this id, or nothing (which ends polling).
    std::function<QCoro::Task<std::optional<GatewayPaymentResult>>(QString)> onCheckStatus;
    bool allowAutomatic = true;
};

// The one modal dialog that takes money in from a payer or pays it out to a beneficiary: records a
// payment made by other means, or starts one through a configured gateway channel, then follows
// the payment's status until it settles or the user closes the dialog.
class GatewayPaymentDialog : public QDialog {
    Q_OBJECT
public:
    // The manual methods, in the order they are offered.
    static const QStringList &manualMethods();
    static constexpr int kMaxStatusChecks = 75;
    static constexpr int kPollIntervalMs = 4000;

    explicit GatewayPaymentDialog(GatewayPaymentDialogConfig config, QWidget *parent = nullptr);
    ~GatewayPaymentDialog() override;

    // Shows the dialog modally; answers the current result when the user presses "Close" on the
    // result view, nothing when the dialog is cancelled or dismissed.
    static QCoro::Task<std::optional<GatewayPaymentResult>> ask(QWidget *parent, GatewayPaymentDialogConfig config);

    const GatewayPaymentDialogConfig &config() const { return m_config; }
    const QString &idempotencyKey() const { return _idempotencyKey; }
    GatewayPaymentMode mode() const { return m_mode; }
    QString manualMethod() const { return m_manualMethod; }
    std::optional<QString> selectedChannelId() const { return m_channelId; }
    bool isBusy() const { return m_busy; }
    bool isPolling() const { return !m_closed && (m_pollTimer.isActive() || m_checking); }
    bool isClosed() const { return m_closed; }
    int statusChecks() const { return m_checks; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<GatewayPaymentResult> &currentResult() const { return m_result; }
    // What the dialog gave back when it closed.
    const std::optional<GatewayPaymentResult> &answer() const { return m_answer; }

    // As the user does.
    void setMode(GatewayPaymentMode mode);
    void selectChannel(const QString &id);
    void selectManualMethod(const QString &method);
    // The primary button: checks the inputs, then hands one request to the submit operation. A
    // press while a submit is outstanding does nothing.
    void submit();
    // The request the inputs make now (the amount as parsed, 0 when it does not parse).
    GatewayPaymentRequest buildRequest() const;

    void setPollIntervalForTests(int ms) { m_pollTimer.setInterval(ms); }

    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildForm();
    QWidget *buildResultView();
    void retranslate();
    void render();
    void fitToWindow();
    std::optional<QString> checkInputs(double *amount) const;
    QCoro::Task<> runSubmit(GatewayPaymentRequest request);
    void onSubmitted(std::optional<GatewayPaymentResult> result, const QString &failure);
    void startPolling();
    void checkStatus();
    QCoro::Task<> runCheck(QString id);
    void onChecked(std::optional<GatewayPaymentResult> result);
    QCoro::Task<> openLink(QString link);
    static QString makeIdempotencyKey(const void *identity);

    GatewayPaymentDialogConfig m_config;
    QString _idempotencyKey;
    GatewayPaymentMode m_mode = GatewayPaymentMode::manual;
    QString m_manualMethod = QStringLiteral("cash");
    std::optional<QString> m_channelId;
    bool m_busy = false;
    bool m_closed = false;
    bool m_checking = false;
    int m_checks = 0;
    QString m_pollId;
    std::optional<QString> m_error;
    std::optional<GatewayPaymentResult> m_result;
    std::optional<GatewayPaymentResult> m_answer;
    QTimer m_pollTimer;

    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QScrollArea *m_formScroll = nullptr;
    QWidget *m_formColumn = nullptr;
    QWidget *m_modeSegments = nullptr;
    QToolButton *m_manualSegment = nullptr;
    QToolButton *m_automaticSegment = nullptr;
    QWidget *m_modeDropDown = nullptr;
    QLabel *m_modeCaption = nullptr;
    QComboBox *m_modeCombo = nullptr;
    QWidget *m_channelBox = nullptr;
    QLabel *m_channelCaption = nullptr;
    QComboBox *m_channelCombo = nullptr;
    QWidget *m_methodBox = nullptr;
    QLabel *m_methodCaption = nullptr;
    QComboBox *m_methodCombo = nullptr;
    QLabel *m_amountCaption = nullptr;
    QLineEdit *m_amount = nullptr;
    QWidget *m_payerGroup = nullptr;
    QWidget *m_beneficiaryGroup = nullptr;
    QList<QLabel *> m_captions; // payer name, e-mail, phone, beneficiary name, account, reference
    QLineEdit *m_payerName = nullptr;
    QLineEdit *m_payerEmail = nullptr;
    QLineEdit *m_payerPhone = nullptr;
    QLineEdit *m_beneficiaryName = nullptr;
    QLineEdit *m_beneficiaryAccount = nullptr;
    QLineEdit *m_reference = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_primary = nullptr;
    VandoSpinner *m_primarySpinner = nullptr;
    QWidget *m_formActions = nullptr;

    QScrollArea *m_resultScroll = nullptr;
    VandoSpinner *m_pendingSpinner = nullptr;
    QLabel *m_waiting = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_link = nullptr;
    QPushButton *m_openLink = nullptr;
    QPushButton *m_close = nullptr;
    QWidget *m_resultActions = nullptr;
};

} // namespace vando
