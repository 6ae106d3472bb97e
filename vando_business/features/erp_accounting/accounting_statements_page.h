#pragma once

#include "vando_core/src/json/json.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace vando {
class PageAction;
class VandoPageHeader;
} // namespace vando

namespace vando::accounting {

// One total line under a statement's table.
struct _StatementTotal {
    QString label;
    double value = 0;
    bool emphasised = false;
};

// What one statement tab shows.
struct _StatementTable {
    QString caption;
    QList<Json> rows;
    QString amountKey;
    QList<_StatementTotal> totals;
    bool debitCredit = false;
};

// "/accounting/reports": the income statement, balance sheet and trial balance for a date range,
// all three asked for at once and shown in tabs once all three have answered. A request that
// fails, by transport or by status, shows an error with Retry instead of a statement of zeros.
class AccountingReportPage : public QWidget {
public:
    explicit AccountingReportPage(QWidget *parent = nullptr, QDate today = QDate::currentDate());
    ~AccountingReportPage() override;

    struct Period {
        QDate start;
        QDate end;
    };
    const Period &period() const { return _period; }
    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const Json &incomeStatement() const { return m_income; }
    const Json &balanceSheet() const { return m_balance; }
    const Json &trialBalance() const { return m_trial; }
    QTabWidget *tabs() const { return m_tabs; }

    void _loadStatements();
    void _pickPeriod();
    // The period chosen in a picker, as the picker's confirmation does.
    void choosePeriod(QDate start, QDate end);

    static Json _reportBody(const Json &data);
    static QList<Json> _reportRows(const Json &statement);
    static double _number(const Json *value);
    // Two decimals, "," between thousands, a leading "-", no currency symbol.
    static QString formatStatementAmount(double value);
    // "Jan 1, 2025 - Mar 15, 2025"
    static QString periodLabel(QDate start, QDate end);

    static _StatementTable _IncomeStatement(const Json &statement);
    static _StatementTable _BalanceSheet(const Json &statement);
    static _StatementTable _TrialBalance(const Json &statement);

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    QWidget *buildStatement(const _StatementTable &table, const char *name);

    Period _period;
    Json m_income = Json::object();
    Json m_balance = Json::object();
    Json m_trial = Json::object();
    bool m_loading = true;
    std::optional<QString> m_error;

    PageAction *m_load = nullptr;
    VandoPageHeader *m_header = nullptr;
    QPushButton *m_periodButton = nullptr;
    QWidget *m_refresh = nullptr;
    QTabWidget *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_loadingView = nullptr;
    QWidget *m_errorView = nullptr;
    QLabel *m_errorLabel = nullptr;
    QPushButton *m_retry = nullptr;
};

} // namespace vando::accounting
