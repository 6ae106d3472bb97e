#include "vando_business/features/erp_accounting/accounting_dashboard.h"

#include "vando_business/shared/erp/erp_module_dashboard.h"

namespace vando::accounting {

namespace {

const DashTone kAccountingGreen{QColor(0xFF10B981), QColor(0xFFD1FAE5)};
const DashTone kAccountingRed{QColor(0xFFFF4D4F), QColor(0xFFFEF2F2)};
const DashTone kAccountingIndigo{QColor(0xFF5F63F2), QColor(0xFFEEEEFF)};
const DashTone kAccountingAmber{QColor(0xFFF59E0B), QColor(0xFFFFFBEB)};
const DashTone kAccountingLightBlue{QColor(0xFF0EA5E9), QColor(0xFFE0F2FE)};
const DashTone kAccountingTeal{QColor(0xFF14B8A6), QColor(0xFFCCFBF1)};

} // namespace

ErpModuleDashboard AccountingDashboardPage::config()
{
    return {
        .module = "accounting",
        .title = {"Accounting Dashboard", "Tableau de bord Comptabilité", "Dashibodi ya Uhasibu"},
        .breadcrumbs = {{"Accounting", "Comptabilité", "Uhasibu"}, {"Dashboard", "Tableau de bord", "Dashibodi"}},
        .stats = {
            dashStat({"Total AR (Outstanding)", "Total CC (En cours)", "Jumla ya AR (Inayosalia)"}, "accounts_receivable", "account_balance", kAccountingGreen, true),
            dashStat({"Total AP (Outstanding)", "Total CF (En cours)", "Jumla ya AP (Inayosalia)"}, "accounts_payable", "receipt_long", kAccountingRed, true),
            dashStat({"Cash at Bank", "Trésorerie bancaire", "Fedha Benki"}, "cash_at_bank", "account_balance_wallet", kAccountingIndigo, true),
            dashStat({"Overdue Invoices", "Factures en Retard", "Ankara Zilizochelewa"}, "overdue_invoices", "warning_amber", kAccountingAmber, false),
            dashStat({"Overdue Vendor Bills", "Factures fournisseurs en retard", "Ankara za Muuzaji Zilizochelewa"}, "overdue_bills", "receipt", kAccountingRed, false),
            dashStat({"Pending Expense Claims", "Notes de frais en attente", "Madai ya Gharama Yanayosubiri"}, "pending_claims", "attach_money", kAccountingLightBlue, false),
            dashStat({"YTD Revenue", "Revenu Cumulé Année", "Mapato ya YTD"}, "ytd_revenue", "trending_up", kAccountingGreen, true),
            dashStat({"YTD Expenses", "Dépenses Cumulé Année", "Gharama za YTD"}, "ytd_expenses", "trending_down", kAccountingTeal, true),
        },
        .quickActions = {
            {.label = {"Add Invoice", "Ajouter Facture", "Ongeza Ankara"}, .route = "/accounting/invoices/add", .icon = "receipt_long"},
            {.label = {"Record Payment", "Enregistrer Paiement", "Rekodi Malipo"}, .route = "/accounting/payments/add", .icon = "payment"},
            {.label = {"Add Vendor Bill", "Ajouter Facture Fournisseur", "Ongeza Ankara ya Muuzaji"}, .route = "/accounting/vendor-bills/add", .icon = "receipt"},
            {.label = {"Submit Expense", "Soumettre une dépense", "Wasilisha Gharama"}, .route = "/accounting/expense-claims/add", .icon = "attach_money"},
            {.label = {"New Tax Return", "Nouvelle Déclaration Fiscale", "Rejea Mpya ya Kodi"}, .route = "/accounting/tax-returns/add", .icon = "assignment_turned_in"},
            {.label = {"Issue WHT Cert", "Émettre un certificat WHT", "Toa Cheti cha WHT"}, .route = "/accounting/withholding-certificates/add", .icon = "verified"},
        },
        .recentResource = "invoices",
        .recentTitle = {"Recent Invoices", "Factures récentes", "Ankara za Hivi Karibuni"},
        .recentLabelKey = "invoice_number",
        .recentAmountKey = QStringLiteral("total_amount"),
        .recentRoute = "/accounting/invoices",
        .chartTitle = {"Monthly Revenue & Expenses", "Revenus et dépenses mensuels", "Mapato na Matumizi ya Kila Mwezi"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "revenue",
    };
}

QWidget *AccountingDashboardPage::create(QWidget *parent)
{
    return new ErpModuleDashboardPage(config(), parent);
}

} // namespace vando::accounting
