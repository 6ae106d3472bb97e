#pragma once

#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

class QComboBox;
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

// One editable line of a vendor bill: the four texts of its inputs and the account and cost
// centre a loaded line carried. Its amounts are worked out afresh from the texts, exactly, and
// rounded to the currency's minor unit line by line, so the bill's figures always add up.
struct VendorBillLineDraft {
    QString description;
    QString quantity = QStringLiteral("1");
    QString unitPrice;
    QString taxRate = QStringLiteral("0");
    std::optional<QString> accountId;
    std::optional<QString> costCenterId;

    static VendorBillLineDraft empty() { return {}; }
    static VendorBillLineDraft fromMap(const Json &line);

    // A blank figure is 0; text that is not a number does not read (absent).
    std::optional<Decimal> qty(MoneyProblem *problem = nullptr) const;
    std::optional<Decimal> price(MoneyProblem *problem = nullptr) const;
    std::optional<Decimal> rate(MoneyProblem *problem = nullptr) const;

    struct Amounts {
        Money net;   // quantity × unit price
        Money tax;   // the net × tax rate ÷ 100
        Money total; // net + tax
    };
    // In minor units of a currency of those decimals, each rounded half away from zero; absent
    // while a figure does not read or an amount is past the range.
    std::optional<Amounts> amounts(int decimals) const;
};

// The form on which a bill received from a vendor is entered (no id) or edited: header, lines
// with a tax rate each, live totals and the tenant's custom fields, saved with all its lines in
// one request.
class VendorBillFormPage : public QWidget {
    Q_OBJECT
public:
    explicit VendorBillFormPage(std::optional<QString> id, QWidget *parent = nullptr);
    ~VendorBillFormPage() override;

    bool _isEdit() const { return m_id.has_value(); }

    // ---- state ----
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // Editing, and the bill has not loaded: nothing is saved over it until a load succeeds.
    bool hasLoadFailed() const { return m_loadFailed; }
    std::optional<QString> errorText() const { return m_error; }
    std::optional<QString> vendorId() const { return m_vendorId; }
    std::optional<QString> selectedCurrency() const { return m_currency; }
    // The chosen currency, else the tenant's (empty while neither is known).
    QString currencyCode() const;
    int amountDecimals() const;
    std::optional<QString> costCenterId() const { return m_costCenterId; }
    const QList<VendorBillLineDraft> &lines() const { return m_lines; }
    const QList<Json> &vendors() const { return m_vendors; }
    const QList<Json> &currencies() const { return m_currencies; }
    const QList<Json> &costCenters() const { return m_costCenters; }
    QString billNumber() const;
    QString reference() const;
    QString billDate() const;
    QString dueDate() const;
    QString notes() const;
    // Sums over the lines that read, in minor units.
    Money _subtotal() const;
    Money _taxTotal() const;
    Money _total() const;
    // The body a save sends for the form as it stands, or why it cannot be sent (a figure that
    // is not a number, named with its line).
    Json buildSaveBody(QString *problem = nullptr) const;
    // What a number input keeps of typed text: digits, one point, four decimals.
    static QString numberFilter(const QString &text);

    // ---- what the controls do ----
    void chooseVendor(std::optional<QString> id);
    void chooseCurrency(std::optional<QString> code);
    void chooseCostCenter(std::optional<QString> id);
    // "bill_number", "reference" or "notes".
    void setHeaderText(const QString &field, const QString &text);
    void pickBillDate(QDate date);
    void pickDueDate(QDate date);
    // The picker's first and last selectable day for "bill" or "due".
    std::pair<QDate, QDate> dateBounds(const QString &field) const;
    void _addLine();
    void _removeLine(int position);
    // "description", "quantity", "unit_price" or "tax_rate"; number texts pass numberFilter.
    void setLineText(int position, const QString &field, const QString &text);
    QCoro::Task<> _save();
    // Loads again after a failed load.
    QCoro::Task<> retryLoad();

    static constexpr const char *kDatePickerName = "vendorBillDatePicker";

Q_SIGNALS:
    void loadFinished();
    void saveFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> _bootstrap();
    QCoro::Task<> _seedTenantCurrency();
    QCoro::Task<> _pickDate(QString field);
    void _populateFromRecord(const Json &record);
    bool validateFields();
    void setError(std::optional<QString> error);
    void buildForm();
    void retranslate();
    void renderChoices();
    void renderLines();
    void updateTotals();
    void showState();

    std::optional<QString> m_id;
    std::optional<QString> m_vendorId;
    std::optional<QString> m_currency;
    std::optional<QString> m_costCenterId;
    QList<Json> m_vendors;
    QList<Json> m_currencies;
    QList<Json> m_costCenters;
    QList<VendorBillLineDraft> m_lines;
    bool m_loading = false;
    bool m_saving = false;
    bool m_loadFailed = false;
    bool m_vendorInvalid = false;
    bool m_dateInvalid = false;
    std::optional<QString> m_error;

    ErpCustomFieldsSectionHandle m_customFields;

    QWidget *m_headerBox = nullptr;
    QWidget *m_loadingView = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_errorBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retryButton = nullptr;
    QComboBox *m_vendor = nullptr;
    QLabel *m_vendorError = nullptr;
    QComboBox *m_currencyBox = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_reference = nullptr;
    QLineEdit *m_billDate = nullptr;
    QLabel *m_dateError = nullptr;
    QLineEdit *m_dueDate = nullptr;
    QComboBox *m_costCenter = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QWidget *m_linesBox = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QList<QLabel *> m_lineTotals;
    QLabel *m_subtotalLabel = nullptr;
    QLabel *m_taxLabel = nullptr;
    QLabel *m_totalLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    VandoSpinner *m_saveSpinner = nullptr;
    // Texts that follow the language, with how to set them.
    QList<std::function<void()>> m_texts;
};

} // namespace vando::accounting
