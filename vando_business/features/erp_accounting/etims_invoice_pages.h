#pragma once

#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace vando {
struct ErpFormConfig;
struct ErpListConfig;
class ErpFormPage;
class PageRegistry;
} // namespace vando

namespace vando::accounting {

class EtimsActionButton;

// Turns the typed text of "lines" into the JSON array the server takes; answers why it cannot
// (the body is then left as it was).
std::optional<QString> prepareEtimsInvoiceBody(Json &body);

struct EtimsInvoicesListPage {
    static ErpListConfig config();
};
struct EtimsInvoiceAddPage {
    static ErpFormConfig config();
};

// One manual eTIMS invoice: "Transmit to KRA", "Reconcile with KRA" and the record read-only.
class EtimsInvoiceDetailPage : public QWidget {
public:
    explicit EtimsInvoiceDetailPage(QString id, QWidget *parent = nullptr);

    // The read-only record view.
    static ErpFormConfig viewConfig(const QString &id);
    ErpFormPage *form() const { return m_form; }
    EtimsActionButton *transmitButton() const { return m_transmit; }
    int reloadCounter() const { return _reloadCounter; }
    // Whether the amounts of the loaded record show in its currency yet.
    bool amountsShown() const { return m_amountsShown; }

    void _refresh();
    QCoro::Task<> _reconcile();

    static constexpr const char *kReconcileDialogName = "etimsReconcileDialog";

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void rebuildForm();
    QCoro::Task<> showAmountsInCurrency(QPointer<ErpFormPage> form);

    QString m_id;
    int _reloadCounter = 0;
    bool m_amountsShown = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    EtimsActionButton *m_transmit = nullptr;
    QPushButton *m_reconcile = nullptr;
    QPointer<ErpFormPage> m_form;
};

// What an administrator found out at KRA about a submission whose outcome was uncertain.
class _EtimsReconciliationDialog : public QDialog {
public:
    _EtimsReconciliationDialog(QString id, QWidget *parent = nullptr);

    QLineEdit *tinInput() const { return _tin; }
    QLineEdit *branchIdInput() const { return _branchId; }
    QPlainTextEdit *evidenceInput() const { return _evidence; }
    QPlainTextEdit *receiptInput() const { return _receiptJson; }
    QRadioButton *acceptedChoice() const { return m_accepted; }
    QRadioButton *notAcceptedChoice() const { return m_notAccepted; }
    const QString &outcome() const { return _outcome; }
    bool isSaving() const { return _saving; }
    std::optional<QString> error() const { return _error; }

    QCoro::Task<> _submit();
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_id;
    QLineEdit *_tin = nullptr;
    QLineEdit *_branchId = nullptr;
    QPlainTextEdit *_evidence = nullptr;
    QPlainTextEdit *_receiptJson = nullptr;
    QString _outcome = QStringLiteral("accepted");
    std::optional<QString> _error;
    bool _saving = false;
    QRadioButton *m_accepted = nullptr;
    QRadioButton *m_notAccepted = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_warning = nullptr;
    QLabel *m_tinLabel = nullptr;
    QLabel *m_branchLabel = nullptr;
    QLabel *m_evidenceLabel = nullptr;
    QLabel *m_receiptLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

// The invoice pages under the route table's keys.
void registerEtimsInvoicePages(PageRegistry &registry);

} // namespace vando::accounting
