#pragma once

#include "vando_business/shared/erp/currency_option.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace vando {

class FloatingList;

// The 45 currencies the field offers without a list of its own, in their order.
const QList<CurrencyOption> &builtInCurrencies();
// The built-in name of a code (trimmed, upper-cased), or the upper-cased code itself.
QString currencyDisplayName(const QString &code);

struct CurrencyPickerConfig {
    QString currency; // empty when none
    QString label;
    std::optional<QString> helpText;
    std::function<void(QString)> onChanged;
    QStringList codesListedFirst;
    bool enabled = true;
    bool required = false;
    QList<CurrencyOption> options; // when not empty, replaces the built-in table
};

// A search-as-you-type field over currencies that works offline; hands the caller an ISO 4217 code.
class CurrencyPickerField : public QWidget {
    Q_OBJECT
public:
    explicit CurrencyPickerField(CurrencyPickerConfig config, QWidget *parent = nullptr);

    void setConfig(CurrencyPickerConfig config);
    const CurrencyPickerConfig &config() const { return m_config; }

    // The options in list order (given ones, codes listed first, the current one, the table).
    const QList<CurrencyOption> &options() const { return m_options; }
    static QList<CurrencyOption> buildOptions(const CurrencyPickerConfig &config);
    QString shownText() const;
    QString boxText() const;
    QList<CurrencyOption> matches(const QString &typed) const;

    std::optional<QString> validationError() const;
    std::optional<QString> validate();

    void pick(const CurrencyOption &option);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void render();
    void onEdited(const QString &text);
    void showMatches();
    void hideMatches();

    CurrencyPickerConfig m_config;
    QList<CurrencyOption> m_options;
    bool m_validated = false;

    QLabel *m_label = nullptr;
    QLineEdit *m_box = nullptr;
    QToolButton *m_showAll = nullptr;
    QLabel *m_searchIcon = nullptr;
    QLabel *m_help = nullptr;
    QLabel *m_error = nullptr;
    FloatingList *m_matches = nullptr;
};

} // namespace vando
