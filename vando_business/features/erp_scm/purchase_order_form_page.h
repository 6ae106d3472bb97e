#pragma once

#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QResizeEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vando {
class VandoPageHeader;
class VandoSpinner;
}

namespace vando::scm {

class ProductPickerField;

// One order line on screen. Quantity and price are kept as typed, so that a typo stays on screen
// and is refused rather than saved as 0.
struct POItem {
    std::optional<QString> id;
    std::optional<QString> productId;
    QString quantity = QStringLiteral("1.0");
    QString unitPrice = QStringLiteral("0.0");

    std::optional<double> qty() const;
    std::optional<double> price() const;
    // quantity × unit price in cents; absent while either does not read.
    std::optional<qint64> totalCents() const;
};

// What the form allows an order in a status (lower-cased): save it, receive its goods, cancel it.
struct PurchaseOrderRules {
    static bool isLocked(bool editing, const QString &status);
    static bool offersActions(bool editing, const QString &status);
};

// The one screen on which a purchase order is created, read and changed: header, lines and
// running totals, saved with all its lines in one request; an existing order in an open status
// also offers receiving its goods into stock and cancelling it.
class PurchaseOrderFormPage : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseOrderFormPage(std::optional<QString> id, QWidget *parent = nullptr);
    ~PurchaseOrderFormPage() override;

    bool isEdit() const { return m_id.has_value(); }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isActing() const { return m_acting; }
    bool hasLoadFailed() const { return m_loadFailed; }
    bool isLocked() const;
    std::optional<QString> errorText() const { return m_error; }
    std::optional<QString> supplierId() const { return m_supplierId; }
    QString status() const { return m_status; }
    QString orderDate() const { return m_orderDate; }
    std::optional<QString> deliveryDate() const { return m_deliveryDate; }
    const QList<Json> &suppliers() const { return m_suppliers; }
    const QList<Json> &products() const { return m_products; }
    const QList<POItem> &items() const { return m_items; }

    // Sums in cents; absent while a figure of theirs does not read.
    std::optional<qint64> itemsSubtotalCents() const;
    std::optional<qint64> grandTotalCents() const;
    // The body a save sends for the form as it stands.
    Json buildSaveBody() const;

    // ---- what the controls do ----
    void chooseSupplier(std::optional<QString> id);
    void chooseStatus(const QString &status);
    void pickOrderDate(const QString &date);
    void pickDeliveryDate(const QString &date);
    void addItem();
    void removeItem(int index);
    void pickProduct(int index, std::optional<QString> productId);
    QCoro::Task<> save();
    QCoro::Task<> transition(QString action);
    QCoro::Task<> load();

    // Tests answer the cancel question instead of a person.
    void setConfirmForTests(std::function<bool()> confirm) { m_confirm = std::move(confirm); }

Q_SIGNALS:
    void loadFinished();
    void saveFinished();
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void retranslate();
    void render();
    void renderChoices();
    void renderLines();
    void renderTotals();
    void setError(std::optional<QString> error);
    bool validateFields();
    std::optional<QString> fieldCheck(const QString &key) const;
    QCoro::Task<> pickDate(bool order);
    QCoro::Task<bool> confirmCancel();
    void applyOrder(const Json &record);

    std::optional<QString> m_id;
    bool m_loading = true;
    bool m_saving = false;
    bool m_acting = false;
    bool m_loadFailed = false;
    bool m_fieldChecks = false;
    // Under 600 wide the details stand one under the other and each line takes three rows.
    bool m_narrow = false;
    void arrangeDetails();
    QGridLayout *m_detailsGrid = nullptr;
    QList<std::pair<QWidget *, QPoint>> m_detailCells; // each cell with its wide (row, column)
    QHBoxLayout *m_totalsRow = nullptr;
    QFrame *m_totalsCard = nullptr;
    std::optional<QString> m_error;
    std::optional<QString> m_supplierId;
    QString m_status = QStringLiteral("draft");
    QString m_orderDate;
    std::optional<QString> m_deliveryDate;
    QList<Json> m_suppliers;
    QList<Json> m_products;
    QList<POItem> m_items;
    quint64 m_loadGeneration = 0;
    std::function<bool()> m_confirm;

    VandoPageHeader *m_header = nullptr;
    QPushButton *m_receive = nullptr;
    QPushButton *m_cancelOrder = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    VandoSpinner *m_saveSpinner = nullptr;
    QFrame *m_lockNotice = nullptr;
    QLabel *m_lockText = nullptr;
    QFrame *m_errorBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    VandoSpinner *m_loadingRing = nullptr;
    QWidget *m_body = nullptr;
    QLineEdit *m_number = nullptr;
    QComboBox *m_supplier = nullptr;
    QComboBox *m_statusBox = nullptr;
    QLineEdit *m_orderDateEdit = nullptr;
    QLineEdit *m_deliveryDateEdit = nullptr;
    QLineEdit *m_freight = nullptr;
    QLineEdit *m_duty = nullptr;
    QLineEdit *m_other = nullptr;
    QWidget *m_linesBox = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QLabel *m_subtotal = nullptr;
    QLabel *m_freightTotal = nullptr;
    QLabel *m_dutyTotal = nullptr;
    QLabel *m_otherTotal = nullptr;
    QLabel *m_grandTotal = nullptr;
    QList<QLabel *> m_lineTotals;
    QList<QLineEdit *> m_linePrices;
    QList<QLineEdit *> m_lineQtys;
    QList<ProductPickerField *> m_pickers;
    QList<std::function<void()>> m_texts;
    QMap<QString, QLabel *> m_fieldErrors;
    ErpCustomFieldsSectionHandle m_customFields;
};

class PurchaseOrderAddPage : public PurchaseOrderFormPage {
    Q_OBJECT
public:
    explicit PurchaseOrderAddPage(QWidget *parent = nullptr) : PurchaseOrderFormPage(std::nullopt, parent) {}
};

class PurchaseOrderEditPage : public PurchaseOrderFormPage {
    Q_OBJECT
public:
    explicit PurchaseOrderEditPage(QString id, QWidget *parent = nullptr)
        : PurchaseOrderFormPage(std::move(id), parent) {}
};

} // namespace vando::scm
