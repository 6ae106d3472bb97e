#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vando {
class ApiResponse;
class Money;
} // namespace vando

namespace vando::accounting {

// The workspace of one bank reconciliation: its balances and difference, the bank lines already
// cleared into it and the candidates to tick, the status changes (complete, cancel, reopen) and
// the repair tools (edit balances, post an adjustment, open a pre-filled journal entry). The
// server computes every balance; each change reloads the record.
class BankReconciliationDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit BankReconciliationDetailPage(QString id, QWidget *parent = nullptr);
    ~BankReconciliationDetailPage() override;

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    const std::optional<Json> &record() const { return m_record; }
    const QList<Json> &clearedLines() const { return m_clearedLines; }
    const QList<Json> &candidateLines() const { return m_candidateLines; }
    // Ticked candidates, in the order they were ticked.
    const QStringList &selectedIds() const { return m_selectedIds; }

    QString status() const;
    bool isInProgress() const;
    bool isBalanced() const;

    QCoro::Task<> _load();
    QCoro::Task<> _attachSelected();
    QCoro::Task<> _detachLine(QString lineId);
    QCoro::Task<> _post(QString suffix, QString successText);
    QCoro::Task<> _confirmAndCancel();
    QCoro::Task<> _editBalances();
    QCoro::Task<> _addAdjustment();
    QCoro::Task<> _postAdjustingJE();
    void toggleCandidate(const QString &id, bool ticked);

    // The server's complaint of a failed answer: its "message" (else "error"), with the entries
    // of a non-empty "data" object after it in brackets; the fallback when it carries none.
    static QString _serverErrorText(const Json &answer, const QString &fallback);
    // The location of the journal-entry form pre-filled to book the difference on the bank
    // account's ledger account.
    static QString _journalEntryLocation(const Json &record, const Json &bankAccount, const QString &reconId);
    // The ledger accounts offered as the other side of an adjustment: all but the bank's own,
    // by name. Each is {id, label}.
    static QList<std::pair<QString, QString>> _contraOptions(const QList<Json> &accounts, const QString &bankLedgerId);

    // Object names of the dialogs and their controls (tests answer them).
    static constexpr const char *kEditDialog = "reconEditBalancesDialog";
    static constexpr const char *kAdjustmentDialog = "reconAdjustmentDialog";
    static constexpr const char *kCancelDialog = "confirmDialog";

Q_SIGNALS:
    void loadFinished();
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<std::optional<ApiResponse>> send(QByteArray method, QString path, std::optional<Json> body);
    QCoro::Task<> runAction(QByteArray method, QString path, std::optional<Json> body, QString successText, QString fallback);
    QCoro::Task<> postAdjustment(Json body);
    std::optional<QString> recordPath(const QString &suffix = {}) const;
    void showServerError(const ApiResponse &answer, const QString &fallback);
    void showFailure(const QString &text);
    void showPlain(const QString &text);
    void setBusy(bool busy);
    void render();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildBanner(QWidget *parent);
    QWidget *buildRecordCard(QWidget *parent);
    QWidget *buildClearedCard(QWidget *parent);
    QWidget *buildCandidatesCard(QWidget *parent);
    QString money(const Json *value) const;
    int decimals() const;
    void go(const QString &location);

    QString m_id;
    std::optional<Json> m_record;
    QList<Json> m_clearedLines;
    QList<Json> m_candidateLines;
    QStringList m_selectedIds;
    bool m_loading = true;
    std::optional<QString> m_errorText;
    bool m_busy = false;
    int m_generation = 0;
    QString m_pressed; // the action whose button shows the progress ring

    QPointer<QWidget> m_customFields;
    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace vando::accounting
