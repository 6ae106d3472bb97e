#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace vando::accounting {

// The tenant's one invoice template: layout, logo, company particulars (blanks filled from the
// tenant profile), payment instructions, footer and three switches; written back whole.
class InvoiceTemplateSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceTemplateSettingsPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // The stored template did not load: nothing may be saved over it until a load succeeds.
    bool hasLoadFailed() const { return m_loadFailed; }
    QString layoutValue() const { return m_layout; }
    QString accentColor() const { return m_accentColor; }
    QString logoDocumentId() const { return m_logoDocumentId; }
    bool showCompanyAddress() const { return m_showCompanyAddress; }
    bool showTaxId() const { return m_showTaxId; }
    bool showPaymentInstructions() const { return m_showPaymentInstructions; }

    // The body the save sends for the page as it stands.
    Json saveBody() const;

    QCoro::Task<> _load();
    QCoro::Task<> _save();
    QCoro::Task<> _uploadLogo();

    // "address", "city" and "country" of a profile, trimmed, the non-empty ones joined by ", ".
    static QString profileAddress(const Json &profile);

Q_SIGNALS:
    void loadFinished();
    void saveFinished();
    void uploadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void refreshLogo();
    void setSaving(bool saving);
    void showLoadFailure();
    bool validate();

    QString m_layout = QStringLiteral("classic");
    QString m_accentColor = QStringLiteral("#1F5E9D");
    QString m_logoDocumentId;
    bool m_showCompanyAddress = true;
    bool m_showTaxId = true;
    bool m_showPaymentInstructions = true;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    bool m_loadStarted = false;
    QString m_loadError;

    QWidget *m_loadingView = nullptr;
    QWidget *m_errorView = nullptr;
    QLabel *m_errorText = nullptr;
    QPushButton *m_retryButton = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_layoutBox = nullptr;
    QPushButton *m_uploadButton = nullptr;
    QLabel *m_logoLine = nullptr;
    QLineEdit *m_companyName = nullptr;
    QLabel *m_companyNameError = nullptr;
    QPlainTextEdit *m_companyAddress = nullptr;
    QLineEdit *m_taxId = nullptr;
    QPlainTextEdit *m_paymentInstructions = nullptr;
    QPlainTextEdit *m_footer = nullptr;
    QCheckBox *m_showAddressSwitch = nullptr;
    QCheckBox *m_showTaxSwitch = nullptr;
    QCheckBox *m_showPaymentSwitch = nullptr;
    QPushButton *m_saveButton = nullptr;
    QList<std::function<void()>> m_texts;
};

} // namespace vando::accounting
