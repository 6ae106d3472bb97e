#pragma once

#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vando {
class ApiResponse;
}

namespace vando::accounting {

// The invoice inside an invoice answer, however the server wrapped it (empty when none).
Json _extractInvoiceFromResponse(const ApiResponse &answer);
// The invoice's number, else its reference, else the id (the id alone when no invoice is known).
QString _invoiceLabel(const Json *invoice, const QString &id);
// "total_amount", else "grand_total", else "invoice_total", in minor units of the invoice's currency.
Money _invoiceTotal(const Json *invoice);
// "amount_due" when given, else the total less what was paid and credited, never below zero.
Money _invoiceOutstanding(const Json *invoice);

// One customer payment: its amount, what is allocated to invoices and what is left as customer
// credit, its gateway status, and its allocations, which are split, removed and opened here.
class AccountingPaymentDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountingPaymentDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const std::optional<Json> &payment() const { return m_payment; }
    const QList<Json> &allocations() const { return m_allocations; }
    const QHash<QString, Json> &invoiceCache() const { return m_invoices; }
    // In minor units of the payment's currency.
    Money paymentAmount() const { return m_paymentAmount; }
    Money allocatedAmount() const { return m_allocatedAmount; }
    Money availableAmount() const { return m_paymentAmount - m_allocatedAmount; }
    // The payment's currency, else the tenant's; empty when neither is known.
    QString currency() const { return m_currency; }
    bool isRefreshingGateway() const { return m_refreshingGateway; }
    // An amount as this page shows it: the currency code and a blank before it when one is known.
    QString money(const Money &amount) const;

    QCoro::Task<> _load();
    QCoro::Task<> _refreshGatewayStatus();
    QCoro::Task<> _deleteAllocation(Json allocation);
    QCoro::Task<> _allocate();

    static constexpr const char *kAllocateDialog = "paymentAllocateDialog";
    // Below this window width the rows, the allocations' header and tiles stack.
    static constexpr int kNarrowWidth = 400;
    bool isNarrow() const;

Q_SIGNALS:
    void loadFinished();
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    QWidget *_summaryCard(QWidget *parent);
    QWidget *_statusChip(const QString &status, QWidget *parent);
    QWidget *_allocationsCard(QWidget *parent);
    QWidget *_allocationTile(const Json &allocation, QWidget *parent);
    void go(const QString &location);

    QString m_id;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    std::optional<Json> m_payment;
    QList<Json> m_allocations;
    QHash<QString, Json> m_invoices;
    Money m_paymentAmount;
    Money m_allocatedAmount;
    QString m_currency;
    bool m_refreshingGateway = false;
    int m_generation = 0;
    bool m_narrow = false;

    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace vando::accounting
