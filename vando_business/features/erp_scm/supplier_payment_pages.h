#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace vando {
struct ErpFormConfig;
struct ErpListConfig;
class PageAction;
class PageRegistry;
} // namespace vando

class QScrollArea;

namespace vando::scm {

struct SupplierPaymentsListPage {
    static ErpListConfig config();
};
struct SupplierPaymentEditPage {
    static ErpFormConfig config(const QString &id);
};

// "Bank Transfer" for "BANK_TRANSFER"; an unknown method as it is; "—" for none.
QString _humanMethod(const Json *value);
// An amount in the payment's currency, else the tenant's: "-KES 20.50"; a value that is not a
// number as it is; "—" for none.
QString _paymentMoney(const Json *value, const QString &currency);
// The date part of an ISO date-time; shorter texts as they are; "—" for none.
QString _paymentDateText(const Json *value);

// One supplier payment beside the purchase order it paid and the ledger entry accounting keeps
// for it.
class SupplierPaymentDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit SupplierPaymentDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &payment() const { return m_payment; }
    const std::optional<Json> &purchaseOrder() const { return m_purchaseOrder; }
    const std::optional<Json> &vendorPayment() const { return m_vendorPayment; }
    // The currency the amounts are written in.
    QString currency() const;

    void _load();
    void _checkGatewayStatus();
    void _confirmAndDelete();

Q_SIGNALS:
    void loadFinished();
    void actionFinished();

private:
    QString paymentPath() const;
    void render();
    QWidget *summaryCard(QWidget *parent);
    QWidget *tilesCard(const QString &title, const QList<std::pair<QString, QString>> &tiles, QWidget *action, QWidget *parent);
    QWidget *accountingCard(QWidget *parent);
    void go(const QString &route);

    QString m_id;
    std::optional<Json> m_payment;
    std::optional<Json> m_purchaseOrder;
    std::optional<Json> m_vendorPayment;
    QString m_tenantCurrency;
    bool m_loading = true;
    bool m_deleting = false;
    bool m_checking = false;
    std::optional<QString> m_error;
    QScrollArea *m_scroll = nullptr;
    PageAction *m_loadAction = nullptr;
    PageAction *m_checkAction = nullptr;
    PageAction *m_deleteAction = nullptr;
};

void registerSupplierPaymentPages(PageRegistry &registry);

} // namespace vando::scm
