#include "vando_business/features/erp_accounting/accounting_statements_page.h"

#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace vando::accounting {

namespace {

const Tr3 kStatementsTitle{"Financial Reports", "Rapports financiers", "Ripoti za Kifedha"};
const Tr3 kStatementsAccounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 kStatementsReports{"Reports", "Rapports", "Ripoti"};
const Tr3 kStatementsRefresh{"Refresh statements", "Actualiser les relevés", "Onyesha upya taarifa za akaunti"};
const Tr3 kStatementsFailed{"Unable to load financial statements.", "Impossible de charger les états financiers.",
                            "Imeshindwa kupakia taarifa za fedha."};
const Tr3 kStatementsRetry{"Retry", "Réessayer", "Jaribu tena"};

struct StatementAnswers {
    ApiResponse income;
    ApiResponse balance;
    ApiResponse trial;
};

QCoro::Task<StatementAnswers> fetchStatements(QString from, QString to)
{
    ApiClient &api = ApiClient::instance();
    // The three requests leave together; the page shows nothing new until all three answered.
    QCoro::Task<ApiResponse> incomeCall = api.get(QStringLiteral("/accounting/reports/income-statement"),
                                                  QueryParams{{QStringLiteral("from"), from}, {QStringLiteral("to"), to}});
    QCoro::Task<ApiResponse> balanceCall = api.get(QStringLiteral("/accounting/reports/balance-sheet"), QueryParams{{QStringLiteral("as_of"), to}});
    QCoro::Task<ApiResponse> trialCall = api.get(QStringLiteral("/accounting/reports/trial-balance"), QueryParams{{QStringLiteral("as_of"), to}});
    StatementAnswers answers;
    answers.income = co_await std::move(incomeCall);
    answers.balance = co_await std::move(balanceCall);
    answers.trial = co_await std::move(trialCall);
    co_return answers;
}

// Keeps a statement table exactly as tall as its rows, plus the sideways scroll bar only while
// the columns are wider than the page: the statement scrolls as a whole, not the table.
class StatementTableSizer : public QObject {
public:
    explicit StatementTableSizer(QTableWidget *table)
        : QObject(table)
        , m_table(table)
    {
        table->installEventFilter(this);
        fit();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        const bool wide = m_table->horizontalHeader()->length() > m_table->viewport()->width() + 1;
        const int height = m_table->horizontalHeader()->sizeHint().height() + m_table->verticalHeader()->length() + 2 * m_table->frameWidth()
                           + (wide ? m_table->horizontalScrollBar()->sizeHint().height() : 0);
        if (m_table->height() != height)
            m_table->setFixedHeight(height);
    }
    QTableWidget *m_table;
};

QCoro::Task<> statementPickPeriod(QPointer<AccountingReportPage> page, QDate start, QDate end)
{
    auto *dialog = new DateRangePickerDialog(QDate(2000, 1, 1), QDate::currentDate(), TenantDateRange{start, end}, page);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const TenantDateRange chosen = dialog->selectedRange();
    dialog->deleteLater();
    if (!page || result != QDialog::Accepted || !chosen.start.isValid() || !chosen.end.isValid())
        co_return;
    page->choosePeriod(chosen.start, chosen.end);
}

} // namespace

AccountingReportPage::AccountingReportPage(QWidget *parent, QDate today)
    : QWidget(parent)
{
    _period = {QDate(today.year(), 1, 1), today};
    m_load = new PageAction(this, PageAction::Mode::LatestWins);
    m_load->setShowsFailures(false);
    connect(m_load, &PageAction::failed, this, [this](const QString &) {
        m_error = kStatementsFailed.text();
        m_loading = false;
        render();
    });
    build();
    _loadStatements();
}

AccountingReportPage::~AccountingReportPage() = default;

Json AccountingReportPage::_reportBody(const Json &data)
{
    return data.is_object() ? data : Json::object();
}

QList<Json> AccountingReportPage::_reportRows(const Json &statement)
{
    QList<Json> rows;
    const Json *data = json::find(statement, "data");
    if (!data || !data->is_array())
        return rows;
    for (const Json &row : *data)
        if (row.is_object())
            rows.append(row);
    return rows;
}

double AccountingReportPage::_number(const Json *value)
{
    return _toDouble(value);
}

QString AccountingReportPage::formatStatementAmount(double value)
{
    const double rounded = std::round(std::fabs(value) * 100.0) / 100.0;
    const QString fixed = QString::number(rounded, 'f', 2);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString grouped = groupThousands(fixed.left(dot)) + fixed.mid(dot);
    // A value that rounds to zero is written without a sign.
    return value < 0 && rounded > 0 ? QLatin1Char('-') + grouped : grouped;
}

QString AccountingReportPage::periodLabel(QDate start, QDate end)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString pattern = QStringLiteral("MMM d, yyyy");
    return us.toString(start, pattern) + QStringLiteral(" - ") + us.toString(end, pattern);
}

_StatementTable AccountingReportPage::_IncomeStatement(const Json &s)
{
    const QString from = json::text(s, "from");
    const QString to = json::text(s, "to");
    return {
        .caption = tr3(from + QStringLiteral(" to ") + to, QStringLiteral("du ") + from + QStringLiteral(" au ") + to,
                       from + QStringLiteral(" hadi ") + to),
        .rows = _reportRows(s),
        .amountKey = QStringLiteral("amount"),
        .totals = {
            {tr3(QStringLiteral("Total revenue"), QStringLiteral("Total des revenus"), QStringLiteral("Jumla ya mapato")), _number(json::find(s, "total_revenue"))},
            {tr3(QStringLiteral("Total expenses"), QStringLiteral("Total des charges"), QStringLiteral("Jumla ya matumizi")), _number(json::find(s, "total_expenses"))},
            {tr3(QStringLiteral("Net income"), QStringLiteral("Résultat net"), QStringLiteral("Mapato halisi")), _number(json::find(s, "net_income")), true},
        },
    };
}

_StatementTable AccountingReportPage::_BalanceSheet(const Json &s)
{
    // Statements are written with two decimals; their one sum is made in cents.
    const Money liabilities = accountingAmountOrZero(s, "total_liabilities", 2);
    const Money equity = accountingAmountOrZero(s, "total_equity", 2);
    return {
        .caption = tr3(QStringLiteral("As at "), QStringLiteral("Au "), QStringLiteral("Hadi ")) + json::text(s, "as_of"),
        .rows = _reportRows(s),
        .amountKey = QStringLiteral("balance"),
        .totals = {
            {tr3(QStringLiteral("Total assets"), QStringLiteral("Total de l'actif"), QStringLiteral("Jumla ya mali")), _number(json::find(s, "total_assets"))},
            {tr3(QStringLiteral("Total liabilities"), QStringLiteral("Total du passif"), QStringLiteral("Jumla ya madeni")), liabilities.toDouble()},
            {tr3(QStringLiteral("Total equity"), QStringLiteral("Total des capitaux propres"), QStringLiteral("Jumla ya mtaji")), equity.toDouble()},
            {tr3(QStringLiteral("Liabilities and equity"), QStringLiteral("Passif et capitaux propres"), QStringLiteral("Madeni na mtaji")), (liabilities + equity).toDouble(), true},
        },
    };
}

_StatementTable AccountingReportPage::_TrialBalance(const Json &s)
{
    return {
        .caption = tr3(QStringLiteral("As at "), QStringLiteral("Au "), QStringLiteral("Hadi ")) + json::text(s, "as_of"),
        .rows = _reportRows(s),
        .amountKey = QStringLiteral("balance"),
        .totals = {
            {tr3(QStringLiteral("Total debits"), QStringLiteral("Total des débits"), QStringLiteral("Jumla ya debiti")), _number(json::find(s, "total_debits"))},
            {tr3(QStringLiteral("Total credits"), QStringLiteral("Total des crédits"), QStringLiteral("Jumla ya krediti")), _number(json::find(s, "total_credits"))},
        },
        .debitCredit = true,
    };
}

void AccountingReportPage::build()
{
    setObjectName(QStringLiteral("accountingReportPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);
    m_header = buildPageHeader(kStatementsTitle.text(), PageHeaderOptions{.breadcrumbs = QStringList{kStatementsAccounting.text(), kStatementsReports.text()}}, this);
    column->addWidget(m_header);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_periodButton = new QPushButton(this);
    m_periodButton->setObjectName(QStringLiteral("statementsPeriod"));
    m_periodButton->setIcon(VandoIcons::icon(QStringLiteral("date_range"), erptone::onFilled(), 18));
    connect(m_periodButton, &QPushButton::clicked, this, [this] { _pickPeriod(); });
    actions->addWidget(m_periodButton);
    m_refresh = buildRefreshAction([this] { _loadStatements(); }, kStatementsRefresh.text(), this);
    m_refresh->setObjectName(QStringLiteral("statementsRefresh"));
    actions->addWidget(m_refresh);
    column->addLayout(actions);

    m_stack = new QStackedWidget(this);
    m_loadingView = new QWidget(m_stack);
    auto *loadingColumn = new QVBoxLayout(m_loadingView);
    auto *spinner = new VandoSpinner(36, 4, m_loadingView);
    spinner->setObjectName(QStringLiteral("statementsLoading"));
    loadingColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loadingView);

    m_errorView = new QWidget(m_stack);
    auto *errorColumn = new QVBoxLayout(m_errorView);
    errorColumn->addStretch(1);
    m_errorLabel = new QLabel(m_errorView);
    m_errorLabel->setObjectName(QStringLiteral("statementsError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    errorColumn->addWidget(m_errorLabel);
    m_retry = new QPushButton(m_errorView);
    m_retry->setObjectName(QStringLiteral("statementsRetry"));
    m_retry->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 18));
    connect(m_retry, &QPushButton::clicked, this, [this] { _loadStatements(); });
    errorColumn->addWidget(m_retry, 0, Qt::AlignCenter);
    errorColumn->addStretch(1);
    m_stack->addWidget(m_errorView);

    m_tabs = new QTabWidget(m_stack);
    m_tabs->setObjectName(QStringLiteral("statementsTabs"));
    m_tabs->tabBar()->setUsesScrollButtons(true);
    m_stack->addWidget(m_tabs);
    column->addWidget(m_stack, 1);
    retranslate();
}

void AccountingReportPage::retranslate()
{
    m_header->setTitle(kStatementsTitle.text());
    m_header->setBreadcrumbs(QStringList{kStatementsAccounting.text(), kStatementsReports.text()});
    m_refresh->setToolTip(kStatementsRefresh.text());
    m_retry->setText(kStatementsRetry.text());
    render();
}

QWidget *AccountingReportPage::buildStatement(const _StatementTable &statement, const char *name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QLatin1String(name));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);

    auto *caption = new QLabel(statement.caption, body);
    caption->setObjectName(QStringLiteral("statementCaption"));
    VandoTheme::setTextRole(caption, VandoTextRole::bodyMedium);
    column->addWidget(caption);

    QStringList headings{tr3(QStringLiteral("Code"), QStringLiteral("Code"), QStringLiteral("Msimbo")),
                         tr3(QStringLiteral("Account"), QStringLiteral("Compte"), QStringLiteral("Akaunti")),
                         tr3(QStringLiteral("Type"), QStringLiteral("Type"), QStringLiteral("Aina"))};
    if (statement.debitCredit)
        headings << tr3(QStringLiteral("Debit"), QStringLiteral("Débit"), QStringLiteral("Debiti"))
                 << tr3(QStringLiteral("Credit"), QStringLiteral("Crédit"), QStringLiteral("Mkopo"));
    headings << (statement.debitCredit ? tr3(QStringLiteral("Balance"), QStringLiteral("Solde"), QStringLiteral("Salio"))
                                       : tr3(QStringLiteral("Amount"), QStringLiteral("Montant"), QStringLiteral("Kiasi")));

    auto *table = new QTableWidget(int(statement.rows.size()), int(headings.size()), body);
    table->setObjectName(QStringLiteral("statementTable"));
    table->setHorizontalHeaderLabels(headings);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    const auto amountItem = [](double value) {
        auto *item = new QTableWidgetItem(formatStatementAmount(value));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return item;
    };
    const std::string amountKey = statement.amountKey.toStdString();
    for (int r = 0; r < statement.rows.size(); ++r) {
        const Json &row = statement.rows.at(r);
        table->setItem(r, 0, new QTableWidgetItem(json::text(row, "code")));
        table->setItem(r, 1, new QTableWidgetItem(json::text(row, "name")));
        table->setItem(r, 2, new QTableWidgetItem(json::text(row, "type")));
        int c = 3;
        if (statement.debitCredit) {
            table->setItem(r, c++, amountItem(_number(json::find(row, "debits"))));
            table->setItem(r, c++, amountItem(_number(json::find(row, "credits"))));
        }
        table->setItem(r, c, amountItem(_number(json::find(row, amountKey))));
    }
    new StatementTableSizer(table);
    column->addWidget(table);

    for (int i = 0; i < statement.totals.size(); ++i) {
        const _StatementTotal &total = statement.totals.at(i);
        auto *line = new QHBoxLayout;
        line->addStretch(1);
        auto *label = new QLabel(total.label, body);
        auto *value = new QLabel(formatStatementAmount(total.value), body);
        label->setObjectName(QStringLiteral("statementTotalLabel%1").arg(i));
        value->setObjectName(QStringLiteral("statementTotalValue%1").arg(i));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const VandoTextRole role = total.emphasised ? VandoTextRole::titleMedium : VandoTextRole::bodyMedium;
        VandoTheme::setTextRole(label, role);
        VandoTheme::setTextRole(value, role);
        line->addWidget(label);
        line->addSpacing(24);
        line->addWidget(value);
        column->addLayout(line);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

void AccountingReportPage::render()
{
    m_periodButton->setText(periodLabel(_period.start, _period.end));
    m_refresh->setEnabled(!m_loading);
    if (m_loading) {
        m_stack->setCurrentWidget(m_loadingView);
        return;
    }
    if (m_error) {
        m_errorLabel->setText(*m_error);
        m_stack->setCurrentWidget(m_errorView);
        return;
    }
    const int current = m_tabs->currentIndex();
    while (m_tabs->count() > 0) {
        QWidget *old = m_tabs->widget(0);
        m_tabs->removeTab(0);
        old->deleteLater();
    }
    m_tabs->addTab(buildStatement(_IncomeStatement(m_income), "statementIncome"),
                   tr3(QStringLiteral("Profit && Loss"), QStringLiteral("Compte de résultat"), QStringLiteral("Faida na Hasara")));
    m_tabs->addTab(buildStatement(_BalanceSheet(m_balance), "statementBalance"),
                   tr3(QStringLiteral("Balance Sheet"), QStringLiteral("Bilan"), QStringLiteral("Mizania")));
    m_tabs->addTab(buildStatement(_TrialBalance(m_trial), "statementTrial"),
                   tr3(QStringLiteral("Trial Balance"), QStringLiteral("Balance de vérification"), QStringLiteral("Mizani ya Majaribio")));
    m_tabs->setCurrentIndex(current < 0 ? 0 : current);
    m_stack->setCurrentWidget(m_tabs);
}

void AccountingReportPage::_loadStatements()
{
    m_loading = true;
    m_error.reset();
    render();
    const QString from = _period.start.toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = _period.end.toString(QStringLiteral("yyyy-MM-dd"));
    m_load->run([from, to] { return fetchStatements(from, to); },
                [this](StatementAnswers answers) {
                    m_loading = false;
                    // A refused request is a failed load: its error body must not pass for a
                    // statement of zeros.
                    for (const ApiResponse *answer : {&answers.income, &answers.balance, &answers.trial}) {
                        if (!answer->isSuccess()) {
                            const QString detail = answer->message();
                            m_error = detail == QLatin1String("Unknown error") ? kStatementsFailed.text()
                                                                               : kStatementsFailed.text() + QLatin1Char('\n') + detail;
                            render();
                            return;
                        }
                    }
                    m_income = _reportBody(answers.income.data());
                    m_balance = _reportBody(answers.balance.data());
                    m_trial = _reportBody(answers.trial.data());
                    render();
                });
}

void AccountingReportPage::_pickPeriod()
{
    // The picker is modal to the window, so a second press cannot open another one.
    statementPickPeriod(QPointer<AccountingReportPage>(this), _period.start, _period.end);
}

void AccountingReportPage::choosePeriod(QDate start, QDate end)
{
    _period = {start, end};
    _loadStatements();
}

void AccountingReportPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_header)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace vando::accounting
