#pragma once

#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

namespace vando {
class CurrencyOption;
class CurrencyPickerField;
class PageAction;
class PageRegistry;
class VandoPageHeader;
} // namespace vando

namespace vando::accounting {

class FxBusyButton;
struct FxTextField;

// ---- what the FX pages share ----

// 0 for a missing value or null; a number's value; else the value's text read as a number (0 when
// it does not read, or reads as infinity or NaN).
double _asDouble(const Json *value);
double _asDouble(const Json &value);
// Fixed point with exactly frac decimals, a point, no grouping: 1.5 gives "1.500000".
QString _fmt(const Json *value, int frac = 6);
QString _fmt(const Json &value, int frac = 6);
// Today's date in UTC as "YYYY-MM-DD".
QString _todayISO();
// The sixteen currencies every FX currency picker offers first, in their order.
const QList<CurrencyOption> &fxCurrencies();
QStringList fxCurrencyCodes();
// A flat card with a one-pixel border and corners of 8 around child, padding on every side.
QWidget *_sectionCard(QWidget *child, int padding = 16, QWidget *parent = nullptr);

// The small chip of a rate's source: "ecb", "manual" and "psp" have their own tints, anything
// else is grey.
class SourceChip : public QLabel {
public:
    explicit SourceChip(const QString &source, QWidget *parent = nullptr);
    static QColor toneFor(const QString &source);
};

// ---- /accounting/fx/rates ----

class FxRatesPage : public QWidget {
public:
    explicit FxRatesPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isRefreshing() const;
    const QList<Json> &rows() const { return m_rows; }
    const std::optional<QString> &errorText() const { return m_error; }
    QString baseFilter() const { return m_base; }
    QString quoteFilter() const { return m_quote; }

    void _load();
    void _refreshFrom(const QString &label, const QString &source);
    void _refreshEcb();
    void _refreshOxr();
    void _addRate();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderTable();

    QString m_base;
    QString m_quote;
    bool m_loading = false;
    QList<Json> m_rows;
    std::optional<QString> m_error;

    PageAction *m_loadAction = nullptr;
    PageAction *m_refreshAction = nullptr;
    VandoPageHeader *m_header = nullptr;
    FxBusyButton *m_ecb = nullptr;
    QToolButton *m_sources = nullptr;
    QPushButton *m_add = nullptr;
    QLabel *m_filtersTitle = nullptr;
    CurrencyPickerField *m_basePicker = nullptr;
    CurrencyPickerField *m_quotePicker = nullptr;
    QLabel *m_asOfLabel = nullptr;
    QLineEdit *m_asOf = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_clear = nullptr;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_emptyCard = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QWidget *m_tableCard = nullptr;
    QTableWidget *m_table = nullptr;
};

// "Add / Pin FX Rate": one rate for a pair and a date, posted as it is typed.
class FxRateAddDialog : public QDialog {
public:
    explicit FxRateAddDialog(QWidget *parent = nullptr);
    ~FxRateAddDialog() override;

    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_error; }
    void chooseBase(const QString &code);
    void chooseQuote(const QString &code);

    void _save();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();
    bool validateFields();

    std::optional<QString> m_base;
    std::optional<QString> m_quote;
    bool m_saving = false;
    std::optional<QString> m_error;

    PageAction *m_saveAction = nullptr;
    QLabel *m_title = nullptr;
    CurrencyPickerField *m_basePicker = nullptr;
    CurrencyPickerField *m_quotePicker = nullptr;
    FxTextField *m_rate = nullptr;
    FxTextField *m_asOf = nullptr;
    FxTextField *m_ref = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    FxBusyButton *m_saveButton = nullptr;
};

// ---- /accounting/fx/overrides ----

class FxOverridesPage : public QWidget {
public:
    explicit FxOverridesPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const QList<Json> &rows() const { return m_rows; }
    const std::optional<QString> &errorText() const { return m_error; }

    void _load();
    void _addOrEdit(std::optional<Json> existing = std::nullopt);
    void _delete(const Json &row);
    // The path of an override's pair, each code one encoded segment; empty when a code cannot
    // stand as a segment.
    static QString overridePath(const Json &row);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();
    void renderTable();

    bool m_loading = false;
    QList<Json> m_rows;
    std::optional<QString> m_error;

    PageAction *m_loadAction = nullptr;
    PageAction *m_deleteAction = nullptr;
    VandoPageHeader *m_header = nullptr;
    QPushButton *m_add = nullptr;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_emptyCard = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QWidget *m_tableCard = nullptr;
    QTableWidget *m_table = nullptr;
};

// Adds an override or edits one (its pair fixed); saved whole with one PUT.
class FxOverrideDialog : public QDialog {
public:
    explicit FxOverrideDialog(std::optional<Json> existing, QWidget *parent = nullptr);
    ~FxOverrideDialog() override;

    bool _isEdit() const { return m_existing.has_value(); }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_error; }
    QLineEdit *markupInput() const;
    QLineEdit *fixedInput() const;
    void chooseBase(const QString &code);
    void chooseQuote(const QString &code);
    bool picksSideBySide() const { return m_sideBySide; }
    int contentWidth() const { return m_contentWidth; }

    static std::optional<QString> _asCurrencyCode(const Json *value);
    static Json _extractList(const Json &body);
    // The lookup's currencies: objects with a code, later duplicates dropped, sorted by code.
    static QList<CurrencyOption> lookupCurrencies(const Json &body);
    QStringList _currencyOptions() const;
    // The content width for a window that wide: 420 from 560, else 88 % of it.
    static int contentWidthFor(int windowWidth);

    void _save();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _loadLookupCurrencies();
    void retranslate();
    void render();
    bool validateFields();

    std::optional<Json> m_existing;
    std::optional<QString> m_base;
    std::optional<QString> m_quote;
    QList<CurrencyOption> m_lookup;
    bool m_saving = false;
    std::optional<QString> m_error;
    int m_contentWidth = 420;
    bool m_sideBySide = true;

    PageAction *m_lookupAction = nullptr;
    PageAction *m_saveAction = nullptr;
    QLabel *m_title = nullptr;
    QBoxLayout *m_pickRow = nullptr;
    CurrencyPickerField *m_basePicker = nullptr;
    CurrencyPickerField *m_quotePicker = nullptr;
    FxTextField *m_markup = nullptr;
    FxTextField *m_fixed = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_cancel = nullptr;
    FxBusyButton *m_saveButton = nullptr;
};

// ---- /accounting/fx/settings ----

class FxSettingsPage : public QWidget {
public:
    explicit FxSettingsPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<QString> &currentCode() const { return m_current; }
    const std::optional<QString> &selectedCode() const { return m_selected; }
    bool canSave() const;
    void choose(const QString &code);

    void _load();
    void _save();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();

    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QString> m_current;
    std::optional<QString> m_selected;

    PageAction *m_loadAction = nullptr;
    PageAction *m_saveAction = nullptr;
    VandoPageHeader *m_header = nullptr;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_formCard = nullptr;
    QLabel *m_currentLabel = nullptr;
    CurrencyPickerField *m_picker = nullptr;
    QLabel *m_warning = nullptr;
    FxBusyButton *m_saveButton = nullptr;
};

// ---- /accounting/fx/revaluation ----

// A delta in the functional currency: two decimals, green above zero, red below.
class DeltaCell : public QLabel {
public:
    explicit DeltaCell(const Json &value, QWidget *parent = nullptr);
    static QColor toneFor(double value);
};

// "AR" on blue, anything else on purple.
class SideChip : public QLabel {
public:
    explicit SideChip(const QString &side, QWidget *parent = nullptr);
    static QColor toneFor(const QString &side);
};

class FxRevaluationPage : public QWidget {
public:
    explicit FxRevaluationPage(QWidget *parent = nullptr);

    bool isRunning() const;
    bool isReversing() const;
    const std::optional<Json> &result() const { return m_result; }
    const QStringList &reversedIds() const { return m_reversed; }
    const std::optional<QString> &errorText() const { return m_error; }

    void _run();
    void _reverse();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void render();

    std::optional<Json> m_result;
    QStringList m_reversed;
    std::optional<QString> m_error;

    PageAction *m_runAction = nullptr;
    PageAction *m_reverseAction = nullptr;
    VandoPageHeader *m_header = nullptr;
    QLabel *m_runTitle = nullptr;
    FxTextField *m_asOf = nullptr;
    FxBusyButton *m_runButton = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_noLines = nullptr;
    QTableWidget *m_lines = nullptr;
    QLabel *m_reverseTitle = nullptr;
    QLabel *m_reverseNote = nullptr;
    FxTextField *m_prevAsOf = nullptr;
    FxTextField *m_reversalDate = nullptr;
    FxBusyButton *m_reverseButton = nullptr;
    QLabel *m_reversedTitle = nullptr;
    QVBoxLayout *m_reversedList = nullptr;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorLabel = nullptr;
};

// ---- /accounting/fx/restatement ----

class FxRestatementPage : public QWidget {
public:
    explicit FxRestatementPage(QWidget *parent = nullptr);

    bool isPreviewing() const;
    bool isCommitting() const;
    const std::optional<Json> &preview() const { return m_preview; }
    const std::optional<Json> &commitResult() const { return m_committed; }
    const std::optional<QString> &errorText() const { return m_error; }
    QString oldFunctional() const { return m_oldFunctional; }
    std::optional<QString> newFunctional() const { return m_newFunctional; }
    void chooseOld(const QString &code);
    void clearOld();
    void chooseNew(const QString &code);

    QString _signature() const;
    Json _requestBody() const;
    bool _canCommit() const;
    void _runPreview();
    void _confirmAndCommit();
    void commitConfirmed();

    static constexpr const char *kConfirmDialogName = "fxRestateConfirmDialog";

protected:
    void changeEvent(QEvent *event) override;

private:
    void parametersChanged();
    void retranslate();
    void render();
    void renderPreview();
    void renderCommitted();

    QString m_oldFunctional;
    std::optional<QString> m_newFunctional;
    std::optional<Json> m_preview;
    std::optional<Json> m_committed;
    std::optional<QString> m_error;
    std::optional<QString> m_previewedSignature;

    PageAction *m_previewAction = nullptr;
    PageAction *m_commitAction = nullptr;
    VandoPageHeader *m_header = nullptr;
    QLabel *m_paramsTitle = nullptr;
    FxTextField *m_date = nullptr;
    CurrencyPickerField *m_oldPicker = nullptr;
    QToolButton *m_clearOld = nullptr;
    CurrencyPickerField *m_newPicker = nullptr;
    FxBusyButton *m_previewButton = nullptr;
    QLabel *m_info = nullptr;
    QWidget *m_errorCard = nullptr;
    QLabel *m_errorLabel = nullptr;
    QWidget *m_previewCard = nullptr;
    QVBoxLayout *m_previewBody = nullptr;
    QWidget *m_committedCard = nullptr;
    QVBoxLayout *m_committedBody = nullptr;
};

// Every FX page under the route table's keys ("accounting/FxRatesPage", ...).
void registerFxPages(PageRegistry &registry);

} // namespace vando::accounting
