#include "vando_business/features/erp_accounting/accounting_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/accounting_dashboard.h"
#include "vando_business/features/erp_accounting/accounting_statements_page.h"
#include "vando_business/features/erp_accounting/budget_pages.h"
#include "vando_business/features/erp_accounting/chart_of_accounts_pages.h"
#include "vando_business/features/erp_accounting/cost_center_pages.h"
#include "vando_business/features/erp_accounting/tax_detail_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::accounting {

namespace {

QString accountingReportId(const PageArgs &args)
{
    return args.textOr(QStringLiteral("id"));
}

} // namespace

void registerAccountingReportPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/AccountingDashboardPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return AccountingDashboardPage::create(parent);
    });
    registry.add(QStringLiteral("accounting/AccountingReportPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new AccountingReportPage(parent);
    });

    registry.add(QStringLiteral("accounting/ChartOfAccountsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ChartOfAccountsListPage(parent);
    });
    registry.add(QStringLiteral("accounting/ChartOfAccountAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(ChartOfAccountAddPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/ChartOfAccountDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ChartOfAccountDetailPage(accountingReportId(args), parent);
    });
    registry.add(QStringLiteral("accounting/ChartOfAccountEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(ChartOfAccountEditPage::config(accountingReportId(args)), parent);
    });

    registry.add(QStringLiteral("accounting/CostCentersListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(CostCentersListPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/CostCenterAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(CostCenterAddPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/CostCenterDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        const QString id = accountingReportId(args);
        return new TaxDetailScaffold(id, CostCenterDetailPage::spec(id), parent);
    });
    registry.add(QStringLiteral("accounting/CostCenterEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(CostCenterEditPage::config(accountingReportId(args)), parent);
    });

    registry.add(QStringLiteral("accounting/BudgetsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(BudgetsListPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/BudgetAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(BudgetAddPage::config(), parent);
    });
}

} // namespace vando::accounting
