#pragma once

#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vando {
class VandoSpinner;
}

namespace vando::accounting {

// One editable line of the invoice form: an optional product (none: an ad-hoc line) and the three
// texts of its inputs. A blank quantity or price counts as 0; text that is not a number does not
// read (absent), so that it is refused rather than sent as 0.
struct InvoiceLineDraft {
    std::optional<QString> productId;
    QString description;
    QString quantity = QStringLiteral("1");
    QString unitPrice = QStringLiteral("0");

    std::optional<Decimal> qty(MoneyProblem *problem = nullptr) const;
    std::optional<Money> price(int decimals, MoneyProblem *problem = nullptr) const;
    // qty() times price(), to the currency's minor unit; absent when either does not read.
    std::optional<Money> total(int decimals) const;
};

// The form on which a customer invoice is created (no id) or edited: header, free lines with
// live totals, the chosen customer's unallocated payment credit, custom fields and documents.
class InvoiceFormPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideWidth = 560;

    explicit InvoiceFormPage(std::optional<QString> id, QWidget *parent = nullptr);
    ~InvoiceFormPage() override;

    bool _isEdit() const { return m_id.has_value(); }

    // ---- state ----
    bool isLoadingLookups() const { return m_lookupsLoading; }
    bool isLoadingInvoice() const { return m_loadingInvoice; }
    bool isSaving() const { return m_saving; }
    bool isCreditLoading() const { return m_creditLoading; }
    // Editing, and the invoice has not loaded: nothing may be saved over it until a load succeeds.
    bool hasLoadFailed() const { return m_loadFailed; }
    std::optional<QString> errorText() const { return m_error; }
    std::optional<QString> customerId() const { return m_customerId; }
    std::optional<QString> costCenterId() const { return m_costCenterId; }
    Money customerCredit() const { return m_credit; }
    // Decimals of the tenant's currency, in which every amount of the form is read and sent.
    int amountDecimals() const { return m_decimals; }
    const QList<Json> &openPayments() const { return m_openPayments; }
    const QList<InvoiceLineDraft> &lines() const { return m_lines; }
    const QList<Json> &customers() const { return m_customers; }
    const QList<Json> &products() const { return m_products; }
    const QList<Json> &costCenters() const { return m_costCenters; }
    QString invoiceNumber() const;
    QString invoiceDate() const;
    QString dueDate() const;
    QString notes() const;
    // The sum of the lines that read.
    Money _grandTotal() const;
    // The body the save sends for the form as it stands, or why it cannot be sent (a figure that
    // is not an amount, named with its line).
    Json buildSaveBody(QString *problem = nullptr) const;

    // ---- what the controls do ----
    void chooseCustomer(std::optional<QString> id);
    void chooseCostCenter(std::optional<QString> id);
    void setInvoiceNumber(const QString &text);
    void setNotes(const QString &text);
    void pickInvoiceDate(QDate date);
    void pickDueDate(QDate date);
    void _addLine();
    void _removeLine(int index);
    void _applyProductToLine(int index, std::optional<QString> productId);
    void setLineText(int index, const QString &field, const QString &text);
    // The date picker's first and last selectable day for a date field ("invoice" or "due").
    std::pair<QDate, QDate> dateBounds(const QString &field) const;
    QCoro::Task<> _save();
    QCoro::Task<> openCustomers();
    QCoro::Task<> reloadLookups();
    // Loads the edited invoice again after a failed load.
    QCoro::Task<> retryLoad();

Q_SIGNALS:
    void lookupsLoaded();
    void invoiceLoaded();
    void creditLoaded();
    void saveFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> loadLookups(bool first);
    QCoro::Task<> loadNextNumber();
    QCoro::Task<> loadInvoice();
    QCoro::Task<> loadCredit();
    QCoro::Task<> pickDateFor(QString field);
    bool validate();
    void buildForm();
    void retranslate();
    void layoutHeaderFields();
    void renderCustomers();
    void renderCostCenters();
    void renderBanner();
    void renderLines();
    void updateTotals();
    void showState();
    void setSaving(bool saving);
    void updateSaveEnabled();

    std::optional<QString> m_id;
    std::optional<QString> m_customerId;
    std::optional<QString> m_costCenterId;
    Money m_credit;
    QList<Json> m_openPayments;
    bool m_creditLoading = false;
    int m_creditGeneration = 0;
    QList<InvoiceLineDraft> m_lines;
    QList<Json> m_customers;
    QList<Json> m_products;
    QList<Json> m_costCenters;
    bool m_lookupsLoading = true;
    bool m_saving = false;
    bool m_loadingInvoice = false;
    bool m_loadFailed = false;
    int m_decimals = 2;
    std::optional<QString> m_error;
    bool m_customerInvalid = false;
    bool m_dateInvalid = false;
    int m_laidOutWide = -1;

    ErpCustomFieldsSectionHandle m_customFields;
    ErpPendingDocsSectionHandle m_pendingDocs;

    QScrollArea *m_scroll = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_form = nullptr;
    QVBoxLayout *m_formLayout = nullptr;
    QWidget *m_header = nullptr;
    QComboBox *m_customer = nullptr;
    QLabel *m_customerError = nullptr;
    QWidget *m_banner = nullptr;
    QVBoxLayout *m_bannerLayout = nullptr;
    QWidget *m_headerFields = nullptr;
    QGridLayout *m_headerGrid = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_invoiceDate = nullptr;
    QLineEdit *m_dueDate = nullptr;
    QLabel *m_dateError = nullptr;
    QComboBox *m_costCenter = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QWidget *m_linesBox = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QLabel *m_grandTotalLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retryButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    VandoSpinner *m_saveSpinner = nullptr;
    QList<QLabel *> m_lineTotals;
    // Texts that follow the language, with how to set them.
    QList<std::pair<QWidget *, std::function<void()>>> m_texts;
};

} // namespace vando::accounting
