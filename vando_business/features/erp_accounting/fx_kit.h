#pragma once

// What the FX pages build their screens from; included by their sources only.

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string_view>

class QDialog;
class QLabel;
class QVBoxLayout;
class QLineEdit;
class QTableWidget;

namespace vando {
class CurrencyPickerField;
class VandoSpinner;
} // namespace vando

namespace vando::accounting {

namespace fx_text {
extern const Tr3 accounting;
extern const Tr3 currencyFx;
extern const Tr3 cancel;
extern const Tr3 save;
extern const Tr3 retry;
extern const Tr3 dateHint;
extern const Tr3 base;
extern const Tr3 quote;
extern const Tr3 chooseBase;
extern const Tr3 chooseQuote;
extern const Tr3 mustDiffer;
} // namespace fx_text

// "Accounting", "Currency & FX" and the page's own crumb.
QStringList fxCrumbs(const Tr3 &last);
// The page's column: header and cards, scrolling as a whole.
QVBoxLayout *fxPageColumn(QWidget *page, const QString &name);
QPushButton *fxFilledButton(const QString &name, const QString &icon, QWidget *parent);
QPushButton *fxOutlinedButton(const QString &name, QWidget *parent);
QPushButton *fxTextButton(const QString &name, QWidget *parent);
// A card holding a red message, and one holding a grey message without margin of its own.
QWidget *fxErrorCard(const QString &name, QLabel **label, QWidget *parent);
QWidget *fxMessageCard(const QString &name, QLabel **label, QWidget *parent);
// The text form of a row's value, empty when missing or null.
QString fxTextOf(const Json &row, std::string_view key);
// The JSON objects of a list, others skipped.
QList<Json> fxObjects(const Json &list);
// A modal dialog's column, its title first.
QVBoxLayout *fxDialogColumn(QDialog *dialog, const QString &name, QLabel **title);

// A button that can show a small spinner: in place of its icon, or (for a button without one)
// in place of its label.
class FxBusyButton : public QPushButton {
public:
    FxBusyButton(const QString &name, const QString &icon, bool filled, QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    void setLabel(const QString &label);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    void place();

    QString m_icon;
    QString m_label;
    bool m_filled;
    bool m_busy = false;
    VandoSpinner *m_spinner = nullptr;
};

// A labelled one-line text field with its help line and its own error line under it.
struct FxTextField {
    QWidget *box = nullptr;
    QLabel *label = nullptr;
    QLineEdit *edit = nullptr;
    QLabel *help = nullptr;
    QLabel *error = nullptr;

    QString text() const;
    void setError(const std::optional<QString> &message);
};
FxTextField *fxTextField(const QString &name, QWidget *parent);

// A label for server or user text: plain text, wrapped.
QLabel *fxLabel(const QString &name, QWidget *parent, bool wrap = true);
// Grey (hint) or error colour for a label, following the theme.
void fxTone(QLabel *label, QColor (*tone)());
void fxToneFixed(QLabel *label, const QColor &tone);
void fxPixelSize(QWidget *widget, int pixels, int weight = -1);
// The heading of a card.
QLabel *fxHeading(const QString &name, QWidget *parent);
// A snack bar: on red 700 when error is set, in the theme's default colours otherwise.
void fxSnack(QWidget *view, const QString &message, bool error);
// A read-only table on a card, as tall as its rows, scrolling sideways when it is wider.
QTableWidget *fxTable(const QString &name, QWidget *parent);
void fxSetHeadings(QTableWidget *table, const QStringList &headings, const QList<int> &rightAligned);
void fxSetCell(QTableWidget *table, int row, int column, const QString &text, bool right = false);
void fxFitTable(QTableWidget *table);
// A centred spinner row.
QWidget *fxSpinnerRow(const QString &name, QWidget *parent);
// The light orange box with an icon before a text.
QWidget *fxNoticeBox(const QString &name, const QString &icon, QLabel **text, QWidget *parent);
// A one-line rule: "YYYY-MM-DD" in shape only.
bool fxIsIsoDateShape(const QString &text);
// Cancel and a filled confirming button in a fixed colour, right-aligned at the foot of a
// confirmation dialog; they reject and accept it.
void fxConfirmButtons(QDialog *dialog, QVBoxLayout *column, const QString &cancelName, const QString &cancelText,
                      const QString &confirmName, const QString &confirmText, const char *colour);
// Why a chosen pair cannot be sent (no base, no quote, the same code twice), or nothing.
std::optional<QString> fxPairProblem(const QString &base, const QString &quote);
// A currency picker of the FX pages: never required, no options of its own.
CurrencyPickerField *fxPicker(const QString &name, QWidget *parent);
void fxConfigurePicker(CurrencyPickerField *picker, const QString &label, const std::optional<QString> &code, QStringList codes,
                       bool enabled, std::function<void(QString)> onChanged, std::optional<QString> help = std::nullopt);
// Reads the tenant's functional currency again after it changed; never throws.
void fxRefreshTenantCurrency();

} // namespace vando::accounting
