#pragma once

#include "vando_core/src/json/json.h"

#include <QCoro/QCoroTask>

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace vando::accounting {

// An amount text after the tenant's currency code and a blank ("KES 1,250.50"), or the text alone
// while no three-letter code is known. The code is read when called, so a page awaits
// TenantProfileCache::get() before it draws prefixed amounts.
QString _withCurrency(const QString &text);

// One line of a detail card: the label in a fixed 160-px grey column, then the value, both
// top-aligned. A colour and bold apply to both (the balance line).
QWidget *_row(const QString &label, const QString &value, QWidget *parent = nullptr,
              std::optional<QColor> color = std::nullopt, bool bold = false);

// A bordered card with an optional heading; content goes into its layout.
QFrame *accountingCard(const QString &heading, QWidget *parent, QVBoxLayout **layout);

// The action buttons of the accounting detail pages: filled on the colour with white text, or
// outlined in the colour.
QPushButton *accountingButton(const QString &text, QColor color, bool filled, QWidget *parent,
                              const QString &icon = {});

// The void dialog of the invoice and credit-note pages: a title, an explanation, a free-text
// reason and two buttons. Its parts are named `names` + "Dialog", "Reason", "Cancel", "Confirm".
struct VoidReasonDialog {
    QString names;
    QString title;
    QString explanation;
    QString reasonLabel;
    QString reasonHint;
    QString cancelText;
    QString confirmText;
    QColor confirmColor;
};
// The trimmed reason, or nothing when the user cancelled or the page went away.
QCoro::Task<std::optional<QString>> askVoidReason(QWidget *parent, VoidReasonDialog texts);

// The rounded status label of invoices and credit notes.
class StatusPill : public QLabel {
    Q_OBJECT
public:
    explicit StatusPill(QString status, QWidget *parent = nullptr);

    struct Look {
        QString label;
        QColor color;
    };
    // Matched on the lower-cased, trimmed status; an unknown one keeps its text as given.
    static Look lookFor(const QString &status);

    const QString &status() const { return m_status; }
    QColor color() const { return m_look.color; }

private:
    QString m_status;
    Look m_look;
};

// The line items of an invoice or credit note: Description, QTY, Unit Price, Total, with the
// values as the server sent them; only the empty text when there are none.
class LinesTable : public QFrame {
    Q_OBJECT
public:
    LinesTable(Json lines, QString emptyText, QWidget *parent = nullptr);

    // The cells of each map entry, in order (entries that are not maps are skipped).
    static QList<QStringList> cellsOf(const Json &lines);
    const QList<QStringList> &cells() const { return m_cells; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    Json m_lines;
    QString m_emptyText;
    QList<QStringList> m_cells;
};

// The action row of the credit-note and journal-entry detail pages: Edit and Delete draft on a
// draft, Void on a voidable record (a spinner in its icon while busy), the "VOIDED" badge on a
// voided one and Back to list always. Busy disables every action but Back to list.
struct CreditNoteActionsConfig {
    bool isDraft = false;
    bool isVoidable = false;
    bool isVoided = false;
    bool busy = false;
    std::function<void()> onEdit;
    std::function<void()> onVoid;
    std::function<void()> onDeleteDraft;
    std::function<void()> onBackToList;
};

class CreditNoteActions : public QWidget {
    Q_OBJECT
public:
    explicit CreditNoteActions(CreditNoteActionsConfig config, QWidget *parent = nullptr);

    void setBusy(bool busy);
    const CreditNoteActionsConfig &config() const { return m_config; }

    // Object names of the controls.
    static constexpr const char *kEdit = "detailActionEdit";
    static constexpr const char *kVoid = "detailActionVoid";
    static constexpr const char *kDeleteDraft = "detailActionDeleteDraft";
    static constexpr const char *kVoidedBadge = "detailVoidedBadge";
    static constexpr const char *kBackToList = "detailActionBackToList";

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    CreditNoteActionsConfig m_config;
};

} // namespace vando::accounting
