#pragma once

#include "vando_business/features/erp_sales/quote_pages.h"
#include "vando_core/src/money/money.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vando {
class PageRegistry;
}

namespace vando::sales {

class QuoteLinesEditor;
struct OrderFindings;

// Registers the quote and sales-order pages under the route table's keys.
void registerQuoteAndOrderPages(PageRegistry &registry);

// Notes without the record ids (RFC 4122 UUIDs of versions 1 to 5) that the server writes into
// them, with the blanks left behind tidied.
QString _withoutUUIDs(const QString &text);

// The lines of an order with their product names, the lines' subtotal, the delivery fee and the
// order's total.
class SalesOrderItemsDetail : public QWidget {
    Q_OBJECT
public:
    explicit SalesOrderItemsDetail(QWidget *parent = nullptr);
    void setContent(QList<Json> lines, const Json &deliveryFee, QHash<QString, QString> productNames);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();

    QList<Json> m_lines;
    Json m_fee;
    QHash<QString, QString> m_names;
    QVBoxLayout *m_column = nullptr;
};

class SalesOrdersListPage : public QWidget {
    Q_OBJECT
public:
    explicit SalesOrdersListPage(bool cancelledOnly, QWidget *parent = nullptr);
    static ErpListConfig config(bool cancelledOnly, std::shared_ptr<const CustomerLabels> labels);

    ErpListPage *list() const { return m_list; }
    const CustomerLabels &customerLabels() const { return *m_labels; }

private:
    QCoro::Task<> _loadCustomerNames();

    std::shared_ptr<CustomerLabels> m_labels;
    ErpListPage *m_list = nullptr;
};

class SalesOrderAddPage : public QWidget {
    Q_OBJECT
public:
    explicit SalesOrderAddPage(QWidget *parent = nullptr);

    ErpFormPage *form() const { return m_form; }
    QuoteLinesEditor *editor() const { return m_state->editor; }
    const QList<Json> &items() const { return m_state->items; }

private:
    struct State {
        QList<Json> items;
        QPointer<QuoteLinesEditor> editor;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    ErpFormPage *m_form = nullptr;
};

class SalesOrderDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit SalesOrderDetailPage(QString id, QWidget *parent = nullptr);

    ErpDetailPage *detail() const { return m_detail; }
    const std::optional<Json> &order() const { return m_order; }
    const QList<Json> &lines() const { return m_lines; }
    const QHash<QString, QString> &productNames() const { return m_productNames; }
    bool hasInvoice() const { return m_hasInvoice; }
    std::optional<QString> invoiceId() const { return m_invoiceId; }
    bool hasDelivery() const { return m_hasDelivery; }
    std::optional<QString> deliveryId() const { return m_deliveryId; }
    Money paid() const { return m_paid; }
    Money outstanding() const { return m_outstanding; }
    int reloadCounter() const { return m_reloads; }
    bool isInvoicing() const { return m_invoicing; }

    QCoro::Task<> _loadItems();
    void _generateInvoice();
    void _recordPayment();
    void _createDelivery();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The loader's steps, one request after another; the product names found go into `names`
    // (shared by every run, they only grow). Absent when the order cannot be read.
    static QCoro::Task<std::optional<OrderFindings>> findOrder(QString id, QHash<QString, QString> *names,
                                                               QPointer<SalesOrderDetailPage> self);
    void applyFindings(const OrderFindings &found);
    QCoro::Task<> runInvoice();
    QCoro::Task<> runPayment();
    QCoro::Task<> runDelivery();
    // Opens the page at `location` and, when it answers that it saved, reloads the order so that
    // the new payment or delivery shows. False when nothing was saved or this page has gone.
    QCoro::Task<bool> openThenReload(QString location, QVariant extra);
    ErpDetailConfig detailConfig();
    void refresh();
    void renderPayments();

    QString m_id;
    std::optional<Json> m_order;
    QList<Json> m_lines;
    QHash<QString, QString> m_productNames;
    bool m_hasInvoice = false;
    std::optional<QString> m_invoiceId;
    bool m_hasDelivery = false;
    std::optional<QString> m_deliveryId;
    Money m_paid;
    Money m_outstanding;
    int m_reloads = 0;
    bool m_invoicing = false;

    ErpDetailPage *m_detail = nullptr;
    QPointer<QWidget> m_paymentsCard;
    QPointer<QLabel> m_paidLabel;
    QPointer<QLabel> m_outstandingLabel;
    QPointer<SalesOrderItemsDetail> m_itemsView;
};

} // namespace vando::sales
