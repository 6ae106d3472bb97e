#include "vando_business/features/erp_accounting/budget_pages.h"

#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::accounting {

namespace {

const Tr3 kBudgetAccountingCrumb{"Accounting", "Comptabilité", "Uhasibu"};

} // namespace

ErpListConfig BudgetsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "budgets",
        .title = {"Budgets", "Budgets", "Bajeti"},
        .breadcrumbs = {kBudgetAccountingCrumb, {"Budgets", "Budgets", "Bajeti"}},
        .columns = {
            {.label = {"Name", "Nom", "Jina"}, .key = "name"},
            {.label = {"Fiscal Year", "Exercice fiscal", "Mwaka wa fedha"}, .key = "fiscal_year"},
            {.label = {"Status", "Statut", "Hali"}, .key = "status"},
        },
        .addRoute = "/accounting/budgets/add",
    };
}

ErpFormConfig BudgetAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "budgets",
        .title = {"Add Budget", "Ajouter un budget", "Ongeza Bajeti"},
        .breadcrumbs = {kBudgetAccountingCrumb, {"Budgets", "Budgets", "Bajeti"}, {"Add", "Ajouter", "Ongeza"}},
        .fields = {
            {.key = "name", .label = {"Budget Name", "Nom du budget", "Jina la Bajeti"}, .required = true},
            {.key = "fiscal_year", .label = {"Fiscal Year", "Exercice fiscal", "Mwaka wa fedha"}, .type = ErpFieldType::number, .required = true},
            {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
        },
        .returnTo = "/accounting/budgets",
    };
}

} // namespace vando::accounting
