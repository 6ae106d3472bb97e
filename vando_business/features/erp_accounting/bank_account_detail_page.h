#pragma once

#include "vando_core/src/json/json.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QFrame;
class QScrollArea;
class QVBoxLayout;

namespace vando::accounting {

// ---- the card views the bank account and vendor payment detail pages share ------------------

// A stored date as these pages show it: "—" for none or empty, the first ten characters of a
// longer text (the date of an ISO stamp), a shorter text as it is.
QString payablesDateText(const Json *value);
// An amount after its currency code: "—" for none, a value that is not a number as it stands,
// else "-" before a negative amount, the code, a blank and the grouped magnitude
// ("-KES 1,500.50"), in the currency's decimals.
QString payablesMoneyText(const Json *value, const QString &currency);
// The complaint of a refused answer, from the decoded answer as a whole: its "message" (else its
// "error"), followed by the entries of a non-empty "data" object as "key: value" in brackets;
// none when there is nothing to say.
std::optional<QString> payablesServerError(const Json &answer);

// One labelled value: the label upper-cased and small over the value ("—" in grey when empty),
// closed by a divider; the emphasised one in larger bold type. Named after `name`.
QWidget *payablesTile(const QString &name, const QString &label, const QString &value, QWidget *parent, bool highlight = false);
// Tiles side by side, equal widths.
QWidget *payablesTileRow(const QList<QWidget *> &tiles, QWidget *parent);
// A card of rows, with its title upper-cased above them when there is one.
QFrame *payablesTileCard(const QString &title, const QList<QWidget *> &rows, QWidget *parent);
// The status banner: a tinted panel of the tone with an icon, the bold status word and an
// optional detail on the same line, cut with an ellipsis.
QWidget *payablesStatusBanner(const QString &name, const QColor &tone, const QString &icon, const QString &word, const QString &detail,
                              QWidget *parent);

// ---- the page ---------------------------------------------------------------------------------

// One bank account: its details, ledger link and audit stamps, and Edit, Deactivate (asked
// first) and Reactivate. Deactivating keeps the account and its history; the server refuses it
// while money or an open reconciliation remains.
class BankAccountDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit BankAccountDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return _loading; }
    bool isBusy() const { return _busy; }
    std::optional<QString> errorText() const { return _error; }
    const std::optional<Json> &record() const { return _data; }
    bool isActive() const;
    // The header actions shown now, by object name, in order.
    QStringList actionNames() const;

    QCoro::Task<> _load();
    QCoro::Task<> _confirmAndDeactivate();
    QCoro::Task<> _reactivate();

    // The account type as the detail page names it.
    static QString humanType(const Json *value);

Q_SIGNALS:
    void loadFinished();
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();
    void setBusy(bool busy);

    QString m_id;
    std::optional<Json> _data;
    bool _loading = true;
    bool _busy = false;
    std::optional<QString> _error;
    int m_generation = 0;
    QScrollArea *m_scroll = nullptr;
};

} // namespace vando::accounting
