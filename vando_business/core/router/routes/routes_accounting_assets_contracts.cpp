#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addAccountingAssetsContractsRoutes(TableBuilder &b)
{
    b.block("accounting-assets-contracts").guard(RouteGuard::Admin);
    // Accounting, first group
    b.module("accounting");
    b.page("/accounting/dashboard", "AccountingDashboardPage");
    b.page("/accounting/reports", "AccountingReportPage");
    b.page("/accounting/invoice-template", "InvoiceTemplateSettingsPage");
    b.crud("/accounting/chart-of-accounts", "ChartOfAccountsListPage", "ChartOfAccountAddPage", "ChartOfAccountDetailPage", "ChartOfAccountEditPage");
    b.crud("/accounting/journal-entries", "JournalEntriesListPage", {"JournalEntryAddPage", {queryMap("initialValues", {"reference", "entry_date", "debit_account_id", "credit_account_id", "amount", "cost_center_id", "description"})}}, "JournalEntryDetailPage", dash);
    b.crud("/accounting/invoices", "AccountingInvoicesListPage", "AccountingInvoiceAddPage", "AccountingInvoiceDetailPage", "AccountingInvoiceEditPage");
    b.crud("/accounting/credit-notes", "CreditNotesListPage", {"CreditNoteAddPage", {query("invoice_id")}}, "CreditNoteDetailPage", "CreditNoteEditPage");
    b.crud("/accounting/payments", "AccountingPaymentsListPage", {"AccountingPaymentAddPage", {query("invoice_id")}}, "AccountingPaymentDetailPage", dash);
    b.crud("/accounting/assets", "AssetsListPage", "AssetAddPage", "AssetDetailPage", "AssetEditPage");
    b.crud("/accounting/budgets", "BudgetsListPage", "BudgetAddPage", dash, dash);
    b.crud("/accounting/vendors", "VendorsListPage", "VendorAddPage", "VendorDetailPage", "VendorDetailPage");
    b.crud("/accounting/document-captures", "DocumentCapturesPage", dash, "DocumentCaptureReviewPage", dash);
    b.crud("/accounting/vendor-bills", "VendorBillsListPage", "VendorBillAddPage", "VendorBillDetailPage", "VendorBillEditPage");
    b.crud("/accounting/vendor-payments", "VendorPaymentsListPage", "VendorPaymentAddPage", "VendorPaymentDetailPage", dash);
    b.crud("/accounting/bank-accounts", "BankAccountsListPage", "BankAccountAddPage", "BankAccountDetailPage", "BankAccountEditPage");
    b.crud("/accounting/bank-reconciliations", "BankReconciliationsListPage", "BankReconciliationAddPage", "BankReconciliationDetailPage", dash);
    b.crud("/accounting/tax-rates", "TaxRatesListPage", "TaxRateAddPage", "TaxRateDetailPage", "TaxRateEditPage");
    b.crud("/accounting/expense-claims", "ExpenseClaimsListPage", "ExpenseClaimAddPage", "ExpenseClaimDetailPage", dash);
    b.crud("/accounting/cost-centers", "CostCentersListPage", "CostCenterAddPage", "CostCenterDetailPage", "CostCenterEditPage");
    b.page("/accounting/fx/rates", "FxRatesPage");
    b.page("/accounting/fx/overrides", "FxOverridesPage");
    b.page("/accounting/fx/settings", "FxSettingsPage");
    b.page("/accounting/fx/revaluation", "FxRevaluationPage");
    b.page("/accounting/fx/restatement", "FxRestatementPage");
    b.crud("/accounting/treasury/bank-transfers", "BankTransfersListPage", "BankTransferAddPage", "BankTransferDetailPage", dash);
    b.crud("/accounting/treasury/cash-forecast", "CashForecastListPage", dash, "CashForecastDetailPage", dash);
    b.page("/accounting/treasury/liquidity", "LiquidityPositionPage");
    b.crud("/accounting/treasury/liquidity/snapshots", "LiquiditySnapshotsListPage", dash, "LiquiditySnapshotDetailPage", dash);
    b.crud("/accounting/treasury/ic-counterparties", "ICCounterpartiesListPage", "ICCounterpartyAddPage", dash, "ICCounterpartyEditPage");
    b.crud("/accounting/treasury/ic-transactions", "ICTransactionsListPage", "ICTransactionAddPage", dash, dash);
    b.crud("/accounting/treasury/ic-netting-runs", "ICNettingRunsListPage", "ICNettingRunAddPage", "ICNettingRunDetailPage", dash);
    b.crud("/accounting/treasury/recurring-templates", "RecurringForecastTemplatesPage", "RecurringForecastTemplateAddPage", dash, dash);
    // Asset management: open to every signed-in user
    b.module("eam").guard(RouteGuard::Auth);
    b.page("/eam/dashboard", "EamDashboardPage");
    b.page("/eam/assets", "EamAssetsListPage");
    b.page("/eam/assets/add", "EamAssetAddPage");
    b.page("/eam/operational-candidates", "EamOperationalCandidatesPage");
    b.page("/eam/assets/:id", "EamAssetDetailPage");
    b.page("/eam/assets/:id/edit", "EamAssetEditPage");
    b.crud("/eam/work-orders", "EamWorkOrdersListPage", "EamWorkOrderAddPage", "EamWorkOrderDetailPage", "EamWorkOrderEditPage");
    b.crud("/eam/meters", "EamMetersListPage", "EamMeterAddPage", "EamMeterDetailPage", dash);
    b.crud("/eam/pm-schedules", "EamPmSchedulesListPage", "EamPmScheduleAddPage", "EamPmScheduleDetailPage", "EamPmScheduleEditPage");
    b.crud("/eam/downtime", "EamDowntimeListPage", dash, "EamDowntimeDetailPage", dash);
    b.crud("/eam/pm-templates", "EamPmTemplatesListPage", "EamPmTemplateAddPage", "EamPmTemplateDetailPage", "EamPmTemplateEditPage");
    b.crud("/eam/failure-codes", "EamFailureCodesListPage", "EamFailureCodeAddPage", "EamFailureCodeDetailPage", "EamFailureCodeEditPage");
    b.page("/eam/reliability", "EamReliabilityPage");
    b.page("/eam/reports", "EamReportsPage");
    b.page("/eam/planning", "EamPlanningPage");
    b.crud("/eam/inspections", "EamInspectionsListPage", "EamInspectionAddPage", "EamInspectionDetailPage", "EamInspectionEditPage");
    b.crud("/eam/inspection-templates", "EamInspectionTemplatesPage", "EamInspectionTemplateAddPage", "EamInspectionTemplateDetailPage", "EamInspectionTemplateEditPage");
    b.crud("/eam/calibration", "EamCalibrationPage", "EamCalibrationAddPage", "EamCalibrationDetailPage", dash);
    b.crud("/eam/hazards", "EamHazardsPage", "EamHazardAddPage", "EamHazardDetailPage", "EamHazardEditPage");
    b.crud("/eam/permits", "EamPermitsPage", "EamPermitAddPage", "EamPermitDetailPage", "EamPermitEditPage");
    b.crud("/eam/condition-points", "EamConditionPointsPage", "EamConditionPointAddPage", "EamConditionPointDetailPage", dash);
    b.crud("/eam/condition-alerts", "EamConditionAlertsPage", dash, "EamConditionAlertDetailPage", dash);
    b.crud("/eam/service-agreements", "EamServiceAgreementsPage", "EamServiceAgreementAddPage", "EamServiceAgreementDetailPage", "EamServiceAgreementEditPage");
    // Contract lifecycle management
    b.module("clm").guard(RouteGuard::Admin);
    b.crud("/clm/contracts", "ClmContractsListPage", "ClmContractAddPage", "ClmContractDetailPage", "ClmContractEditPage");
    b.redirect("/clm/contract-templates", "/clm/templates", RouteGuard::Admin);
    b.crud("/clm/templates", "ClmTemplatesListPage", "ClmTemplateAddPage", "ClmTemplateDetailPage", "ClmTemplateEditPage");
    b.crud("/clm/clauses", "ClmClausesListPage", "ClmClauseAddPage", "ClmClauseDetailPage", "ClmClauseEditPage");
    b.crud("/clm/envelopes", "ClmEnvelopesListPage", dash, "ClmEnvelopeDetailPage", dash);
    b.page("/clm/obligations", "ClmObligationsListPage");
    b.page("/clm/obligations/add", "ClmObligationAddPage");
    b.page("/clm/obligations/due-soon", "ClmObligationsDueSoonPage");
    b.page("/clm/obligations/:id/edit", "ClmObligationEditPage");
    // Accounting, second group
    b.module("accounting");
    b.crud("/accounting/tax-authorities", "TaxAuthoritiesListPage", "TaxAuthorityAddPage", "TaxAuthorityDetailPage", "TaxAuthorityEditPage");
    b.crud("/accounting/tax-jurisdictions", "TaxJurisdictionsListPage", "TaxJurisdictionAddPage", "TaxJurisdictionDetailPage", "TaxJurisdictionEditPage");
    b.crud("/accounting/tax-categories", "TaxCategoriesListPage", "TaxCategoryAddPage", "TaxCategoryDetailPage", "TaxCategoryEditPage");
    b.crud("/accounting/tax-rules", "TaxRulesListPage", "TaxRuleAddPage", "TaxRuleDetailPage", "TaxRuleEditPage");
    b.crud("/accounting/tax-returns", "TaxReturnsListPage", "TaxReturnAddPage", "TaxReturnDetailPage", "TaxReturnEditPage");
    b.crud("/accounting/withholding-certificates", "WithholdingCertificatesListPage", "WithholdingCertificateAddPage", "WithholdingCertificateDetailPage", "WithholdingCertificateEditPage");
    b.page("/accounting/etims", "EtimsDashboardPage");
    b.crud("/accounting/etims/credentials", "EtimsCredentialsListPage", "EtimsCredentialAddPage", "EtimsCredentialDetailPage", dash);
    b.crud("/accounting/etims/settings", "EtimsSettingsPage", "EtimsSettingAddPage", dash, dash);
    b.crud("/accounting/etims/items", "EtimsItemsListPage", "EtimsItemAddPage", dash, dash);
    b.page("/accounting/etims/items/:id/sync", "EtimsItemSyncPage");
    b.crud("/accounting/etims/customers", "EtimsCustomersListPage", "EtimsCustomerAddPage", dash, dash);
    b.page("/accounting/etims/customers/:id/sync", "EtimsCustomerSyncPage");
    b.crud("/accounting/etims/invoices", "EtimsInvoicesListPage", "EtimsInvoiceAddPage", "EtimsInvoiceDetailPage", dash);
    b.crud("/accounting/etims/transmissions", "EtimsTransmissionsListPage", dash, "EtimsTransmissionDetailPage", dash);
    b.page("/accounting/etims/transmissions/:id/retry", "EtimsTransmissionRetryPage");
    b.page("/accounting/etims/purchases", "EtimsPurchasesListPage");
}

} // namespace vando::routes
