#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vando {
class CustomFieldsSection;
struct GatewayPaymentDialogConfig;
} // namespace vando

namespace vando::scm {

// "PO-7 · Baraka Hardware": the purchase order's number and supplier, the empty ones left out.
QString _purchaseOrderLabel(const Json &purchaseOrder);
// A loose number: a number as it is, a text that reads as one, anything else 0.
double _number(const Json &value);

// Pays a supplier against one purchase order through the gateway payment dialog; the payment
// record is created from inside the dialog, then opened.
class SupplierPaymentAddPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxOptions = 50;

    explicit SupplierPaymentAddPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_error; }
    const std::optional<Json> &selected() const { return m_selected; }
    // The purchase orders the search offers for the text, at most kMaxOptions.
    QList<Json> options(const QString &text) const;

    void _selectPurchaseOrder(const Json &purchaseOrder);
    std::optional<QString> _beneficiaryPhone() const;
    // The dialog's configuration for the amount typed; absent (with the reason shown) when the
    // amount cannot be paid.
    std::optional<double> checkedAmount();
    void _openPaymentDialog();
    // Builds what the dialog is opened with; the tests open it themselves.
    GatewayPaymentDialogConfig dialogConfig(double amount, QList<Json> connections) const;

Q_SIGNALS:
    void loadFinished();
    void paymentFinished();

private:
    void _load();
    void showOptions();
    void refresh();

    QList<Json> m_purchaseOrders;
    QList<Json> m_suppliers;
    std::optional<Json> m_selected;
    bool m_loading = true;
    bool m_busy = false;
    std::optional<QString> m_error;

    QLineEdit *m_search = nullptr;
    QLabel *m_balance = nullptr;
    QListWidget *m_list = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_pay = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_form = nullptr;
    QPointer<CustomFieldsSection> m_customFields;
};

} // namespace vando::scm
