#pragma once

#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace vando {
struct ErpCell;
struct ErpFormConfig;
struct ErpListConfig;
class ErpFormPage;
class ErpListPage;
class PageRegistry;
class VandoSpinner;
} // namespace vando

namespace vando::accounting {

// ---- the one action button of the eTIMS pages ----

struct EtimsActionButtonConfig {
    Tr3 label;
    QString icon;
    // Relative to the API base, the record id already encoded; empty when there is no record to
    // act on (the button then stays disabled).
    QString path;
    Tr3 successMessage;
    std::function<void()> onDone;
    std::optional<QColor> color; // #5F63F2 when absent
};

// Posts {} to its path once per press and reports the outcome in a snack bar: the success text on
// green (then onDone), the server's message on red, and on a transport failure a warning that the
// outcome is uncertain, since the server may already have reached KRA. Never retries by itself.
class EtimsActionButton : public QPushButton {
public:
    static constexpr QRgb kDefaultColor = 0xFF5F63F2;

    explicit EtimsActionButton(EtimsActionButtonConfig config, QWidget *parent = nullptr);

    const EtimsActionButtonConfig &config() const { return m_config; }
    bool isBusy() const { return m_busy; }
    // The fill behind the white label: the accent, darkened until white reads on it.
    static QColor fillFor(const QColor &accent);
    // "The operation outcome may be uncertain. ..." followed by the connection sentence.
    static QString uncertainOutcomeText();

    QCoro::Task<> _run();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    void placeSpinner();

    EtimsActionButtonConfig m_config;
    bool m_busy = false;
    VandoSpinner *m_spinner = nullptr;
};

// ---- 18.105: dashboard, credentials and the numbering confirmation ----

// One tile of the dashboard.
struct _EtimsTile {
    Tr3 title;
    Tr3 subtitle;
    QString icon;
    QColor color;
    QString route;
};

class EtimsDashboardPage : public QWidget {
public:
    static constexpr int kTileGap = 12;
    static constexpr int kNarrowTileHeight = 136;

    explicit EtimsDashboardPage(QWidget *parent = nullptr);

    static QList<_EtimsTile> tiles();
    // Columns of the grid for the width it has: 1 under 600, 2 up to 800, 3 up to 1200, else 4.
    static int columnsFor(int width);
    // A tile's height at that width: 136 in one column, else its width over 1.6.
    static int tileHeightFor(int width);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QVBoxLayout *m_column = nullptr;
};

struct EtimsCredentialsListPage {
    static ErpListConfig config();
};
struct EtimsCredentialAddPage {
    static ErpFormConfig config();
};

// The credential page: "Initialise with KRA", "Confirm KRA numbering" and the edit form.
class EtimsCredentialDetailPage : public QWidget {
public:
    explicit EtimsCredentialDetailPage(QString id, QWidget *parent = nullptr);

    static ErpFormConfig formConfig(const QString &id);
    ErpFormPage *form() const { return m_form; }
    EtimsActionButton *initButton() const { return m_init; }
    // Opens the numbering dialog; answers whether it closed confirmed.
    QCoro::Task<bool> confirmNumbering();

    static constexpr const char *kSequenceDialogName = "etimsSequenceDialog";

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QString m_id;
    QPointer<ErpFormPage> m_form;
    EtimsActionButton *m_init = nullptr;
    QPushButton *m_sequence = nullptr;
    QWidget *m_header = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

// Confirms the branch's last KRA invoice number: a whole number of zero or more, with evidence.
class _EtimsSequenceDialog : public QDialog {
public:
    _EtimsSequenceDialog(QString id, QWidget *parent = nullptr);

    QLineEdit *lastInvoiceNoInput() const { return _lastInvoiceNo; }
    QPlainTextEdit *evidenceInput() const { return _evidence; }
    bool isSaving() const { return _saving; }
    std::optional<QString> error() const { return _error; }

    QCoro::Task<> _submit();
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_id;
    QLineEdit *_lastInvoiceNo = nullptr;
    QPlainTextEdit *_evidence = nullptr;
    bool _saving = false;
    std::optional<QString> _error;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_numberLabel = nullptr;
    QLabel *m_evidenceLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_confirm = nullptr;
};

// ---- 18.106: settings, items and customers ----

struct EtimsSettingsPage {
    static ErpListConfig config();
};
struct EtimsSettingAddPage {
    static ErpFormConfig config();
};
struct EtimsItemsListPage {
    static ErpListConfig config();
};
struct EtimsItemAddPage {
    static ErpFormConfig config();
};
struct EtimsCustomersListPage {
    static ErpListConfig config();
};
struct EtimsCustomerAddPage {
    static ErpFormConfig config();
};

// A page that only asks the server to do one thing: a header, an optional explanation and one
// EtimsActionButton (the sync and retry pages).
struct EtimsActionPageSpec {
    Tr3 title;
    QList<Tr3> breadcrumbs;
    std::optional<Tr3> text;
    EtimsActionButtonConfig button;
};
class EtimsActionPage : public QWidget {
public:
    explicit EtimsActionPage(EtimsActionPageSpec spec, QWidget *parent = nullptr);

    EtimsActionButton *button() const { return m_button; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    EtimsActionPageSpec m_spec;
    EtimsActionButton *m_button = nullptr;
    QWidget *m_header = nullptr;
    QLabel *m_text = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

struct EtimsItemSyncPage {
    static EtimsActionPageSpec spec(const QString &id);
};
struct EtimsCustomerSyncPage {
    static EtimsActionPageSpec spec(const QString &id);
};

// ---- 18.108: transmissions and purchases ----

struct EtimsTransmissionsListPage {
    static ErpListConfig config();
};
struct EtimsTransmissionDetailPage {
    static ErpFormConfig config(const QString &id);
};
struct EtimsTransmissionRetryPage {
    static EtimsActionPageSpec spec(const QString &id);
};
struct EtimsPurchasesListPage {
    static ErpListConfig config();
};

// ---- shared by the eTIMS lists ----

// An amount cell in the record's currency, else the tenant's: "KES 1,160", "—" for none.
ErpCell etimsMoneyCell(const Json &value, const Json &row);
// The path of an eTIMS record's action ("/accounting/etims-items/<encoded id>/sync"); empty for an
// id that cannot stand as one segment of a path.
QString etimsActionPath(const QString &resource, const QString &id, const QString &action);
// A list whose amount cells name the tenant's currency: drawn again once that currency is known.
ErpListPage *etimsListPage(ErpListConfig config, QWidget *parent);

// Every eTIMS page under the route table's keys ("accounting/EtimsDashboardPage", ...).
void registerEtimsPages(PageRegistry &registry);

} // namespace vando::accounting
