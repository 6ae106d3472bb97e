#include "sandbox/src/handlers/handler_table.h"

namespace vando::sandbox {

void registerAuthPasswordHandlers(HandlerTable &table);
void registerOnboardingHandlers(HandlerTable &table);
void registerLookupHandlers(HandlerTable &table);
void registerTenantProfileHandlers(HandlerTable &table);
void registerPartyHandlers(HandlerTable &table);
void registerPaymentGatewayHandlers(HandlerTable &table);
void registerPaymentGatewayBatchHandlers(HandlerTable &table);
void registerPaymentGatewayConnectionHandlers(HandlerTable &table);
void registerCustomFieldsHandlers(HandlerTable &table);
void registerDocumentsHandlers(HandlerTable &table);
void registerImportHandlers(HandlerTable &table);
void registerApprovalsHandlers(HandlerTable &table);
void registerModuleDashboardHandlers(HandlerTable &table);
void registerModuleReportHandlers(HandlerTable &table);
void registerSettingsHandlers(HandlerTable &table);
void registerMapsHandlers(HandlerTable &table);
void registerSalesDeliveryHandlers(HandlerTable &table);
void registerNotificationsHandlers(HandlerTable &table);
void registerAccountingLedgerHandlers(HandlerTable &table);
void registerAccountingInvoiceHandlers(HandlerTable &table);
void registerAccountingPaymentHandlers(HandlerTable &table);
void registerRolePermissionHandlers(HandlerTable &table);
void registerAccountingReportHandlers(HandlerTable &table);
void registerAccountingFxHandlers(HandlerTable &table);
void registerUserAdminHandlers(HandlerTable &table);
void registerChatHandlers(HandlerTable &table);
void registerBranchHandlers(HandlerTable &table);
void registerAccountingEtimsHandlers(HandlerTable &table);
void registerAccountingPayablesHandlers(HandlerTable &table);
void registerAccountingReconciliationHandlers(HandlerTable &table);
void registerAccountingCaptureHandlers(HandlerTable &table);
void registerAccountingTreasuryHandlers(HandlerTable &table);
void registerPaymentGatewayMoneyHandlers(HandlerTable &table);
void registerScmPurchaseHandlers(HandlerTable &table);
void registerScmStockHandlers(HandlerTable &table);
void registerScmCatalogHandlers(HandlerTable &table);
void registerScmVariantHandlers(HandlerTable &table);
void registerScmSupplierHandlers(HandlerTable &table);
void registerScmProductHandlers(HandlerTable &table);
void registerCrmActivityHandlers(HandlerTable &table);
void registerCrmProfileHandlers(HandlerTable &table);
void registerCrmRecordHandlers(HandlerTable &table);
void registerSalesHandlers(HandlerTable &table);

// One line per module file, in the order of the subsystems.
void registerAllHandlers(HandlerTable &table)
{
    registerAuthPasswordHandlers(table);
    registerOnboardingHandlers(table);
    registerLookupHandlers(table);
    registerTenantProfileHandlers(table);
    registerPartyHandlers(table);
    registerPaymentGatewayHandlers(table);
    registerPaymentGatewayBatchHandlers(table);
    registerPaymentGatewayConnectionHandlers(table);
    registerCustomFieldsHandlers(table);
    registerDocumentsHandlers(table);
    registerImportHandlers(table);
    registerApprovalsHandlers(table);
    registerModuleDashboardHandlers(table);
    registerModuleReportHandlers(table);
    registerSettingsHandlers(table);
    registerMapsHandlers(table);
    registerSalesDeliveryHandlers(table);
    registerNotificationsHandlers(table);
    registerAccountingLedgerHandlers(table);
    registerAccountingInvoiceHandlers(table);
    registerAccountingPaymentHandlers(table);
    registerRolePermissionHandlers(table);
    registerAccountingReportHandlers(table);
    registerAccountingFxHandlers(table);
    registerUserAdminHandlers(table);
    registerChatHandlers(table);
    registerBranchHandlers(table);
    registerAccountingEtimsHandlers(table);
    registerAccountingPayablesHandlers(table);
    registerAccountingReconciliationHandlers(table);
    registerAccountingCaptureHandlers(table);
    registerAccountingTreasuryHandlers(table);
    registerPaymentGatewayMoneyHandlers(table);
    registerScmPurchaseHandlers(table);
    registerScmStockHandlers(table);
    registerScmCatalogHandlers(table);
    registerScmVariantHandlers(table);
    registerScmSupplierHandlers(table);
    registerScmProductHandlers(table);
    registerCrmActivityHandlers(table);
    registerCrmProfileHandlers(table);
    registerCrmRecordHandlers(table);
    registerSalesHandlers(table);
}

} // namespace vando::sandbox
