#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>

#include <optional>

class QDialog;
class QHBoxLayout;
class QVBoxLayout;

namespace vando {
struct ErpFormConfig;
struct ErpListConfig;
class ErpFormPage;
class PageRegistry;
} // namespace vando

namespace vando::accounting {

// Expense claims "/accounting/expense-claims": the list, the submit form and the read-only detail
// form with the approval actions.
ErpListConfig expenseClaimsListConfig();
ErpFormConfig expenseClaimAddConfig();
// The detail's read-only form; its header holds `actions`.
ErpFormConfig expenseClaimDetailFormConfig(const QString &id, std::function<QList<QWidget *>(QWidget *)> actions);

// One account the reimbursement may be paid from.
struct ExpenseClaimPayChoice {
    QString id;
    QString label; // "<code> · <name>"
    bool operator==(const ExpenseClaimPayChoice &) const = default;
};
// The asset accounts of an accounts answer's rows, and the one to start on ("1100 ...").
QList<ExpenseClaimPayChoice> expenseClaimPayChoices(const QList<Json> &accounts);
int expenseClaimPreselected(const QList<ExpenseClaimPayChoice> &choices);

class ExpenseClaimDetailPage : public QWidget {
public:
    explicit ExpenseClaimDetailPage(QString id, QWidget *parent = nullptr);

    const QString &status() const { return m_status; }
    bool isBusy() const { return m_busy; }
    int reloadCounter() const { return m_reloadCounter; }
    ErpFormPage *form() const { return m_form; }
    // The action buttons shown now, by object name, in order.
    QStringList actionNames() const;

    // What the header buttons do.
    void approve();
    void reject();
    void markPaid();

    static constexpr const char *kRejectDialogName = "expenseClaimRejectDialog";
    static constexpr const char *kMarkPaidDialogName = "expenseClaimMarkPaidDialog";

private:
    QCoro::Task<> _loadStatus();
    QCoro::Task<> _act(QString action, QString successText, Json body);
    QCoro::Task<> _reject();
    QCoro::Task<> _markPaid();
    QCoro::Task<std::optional<QString>> askPayFrom(QList<ExpenseClaimPayChoice> choices);
    void _snack(const QString &text, bool error = false);
    void rebuildForm();
    void refreshActions();

    QString m_id;
    QString m_status;
    bool m_busy = false;
    int m_reloadCounter = 0;
    QVBoxLayout *m_layout = nullptr;
    QPointer<ErpFormPage> m_form;
    QPointer<QWidget> m_actionBar;
};

void registerExpenseClaimPages(PageRegistry &registry);

} // namespace vando::accounting
