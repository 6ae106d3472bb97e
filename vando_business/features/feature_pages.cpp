#include "vando_business/features/feature_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/auth/auth_pages.h"
#include "vando_business/features/auth/onboarding_pages.h"
#include "vando_business/features/dashboard/main_dashboard.h"
#include "vando_business/features/dashboard/module_dashboards.h"
#include "vando_business/features/employee/employee_select_page.h"
#include "vando_business/features/erp_accounting/accounting_pages.h"
#include "vando_business/features/erp_accounting/etims_pages.h"
#include "vando_business/features/erp_accounting/fx_pages.h"
#include "vando_business/features/erp_approvals/approvals_page.h"
#include "vando_business/features/erp_crm/customer_pages.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_pages.h"
#include "vando_business/features/erp_auth/auth_pages.h"
#include "vando_business/features/erp_accounting/ledger_pages.h"
#include "vando_business/features/erp_documents/documents_module.h"
#include "vando_business/features/erp_lms/lms_pages.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_money_pages.h"
#include "vando_business/features/erp_scm/inventory_pages.h"
#include "vando_business/features/erp_accounting/invoice_pages.h"
#include "vando_business/features/erp_accounting/tax_pages.h"
#include "vando_business/features/erp_accounting/payables_pages.h"
#include "vando_business/features/erp_accounting/reconciliation_pages.h"
#include "vando_business/features/erp_accounting/payment_pages.h"
#include "vando_business/features/erp_accounting/treasury_pages.h"
#include "vando_business/features/launchpad/launchpad_page.h"
#include "vando_business/features/erp_party/party_pages.h"
#include "vando_business/features/erp_payment_gateway/payout_batch_page.h"
#include "vando_business/features/erp_scm/catalog_pages.h"
#include "vando_business/features/erp_scm/warehouse_pages.h"
#include "vando_business/features/erp_scm/product_form_page.h"
#include "vando_business/features/settings/custom_fields_settings_page.h"
#include "vando_business/features/notifications/notifications_module.h"
#include "vando_business/features/settings/settings_pages.h"
#include "vando_business/features/chat/chat_page.h"
#include "vando_business/features/erp_scm/purchase_order_pages.h"
#include "vando_business/features/erp_scm/supplier_pages.h"
#include "vando_business/features/erp_crm/crm_activity_pages.h"
#include "vando_business/features/erp_crm/record_profile_pages.h"
#include "vando_business/features/erp_sales/delivery_handoff_page.h"
#include "vando_business/features/erp_sales/sales_order_pages.h"

namespace vando {

void registerFeaturePages(PageRegistry &registry)
{
    auth::registerAuthPages(registry);
    auth::registerOnboardingPages(registry);
    employee::registerEmployeePages(registry);
    documents::registerDocumentsPages(registry);
    settings::registerCustomFieldsSettingsPage(registry);
    dashboard::registerDashboardPages(registry);
    launchpad::registerLaunchpadPages(registry);
    party::registerPartyPages(registry);
    approvals::registerApprovalsPages(registry);
    gateway::registerPayoutBatchPages(registry);
    scm::registerProductFormPages(registry);
    authpages::registerAuthAdminPages(registry);
    notifications::registerNotificationsPages(registry);
    settings::registerSettingsPages(registry);
    dashboard::registerModuleDashboardPages(registry);
    accounting::registerLedgerPages(registry);
    accounting::registerInvoicePages(registry);
    accounting::registerEtimsPages(registry);
    accounting::registerPaymentPages(registry);
    chat::registerChatPages(registry);
    accounting::registerAccountingReportPages(registry);
    accounting::registerTaxPages(registry);
    accounting::registerPayablesPages(registry);
    lms::registerLmsPages(registry);
    scm::registerVariantAndWarehousePages(registry);
    accounting::registerReconciliationPages(registry);
    accounting::registerTreasuryPages(registry);
    gateway::registerPaymentGatewayConnectionPages(registry);
    accounting::registerFxPages(registry);
    gateway::registerPaymentGatewayMoneyPages(registry);
    scm::registerPurchaseOrderPages(registry);
    scm::registerStockPages(registry);
    scm::registerCatalogPages(registry);
    scm::registerSupplierPages(registry);
    crm::registerCrmActivityPages(registry);
    crm::registerCrmProfilePages(registry);
    crm::registerCrmRecordPages(registry);
    sales::registerDeliveryPages(registry);
    sales::registerQuoteAndOrderPages(registry);
}

} // namespace vando
