#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addManufacturingLogisticsCommerceRoutes(TableBuilder &b)
{
    b.block("manufacturing-logistics-pos-commerce-payments").guard(RouteGuard::Admin);
    // Manufacturing
    b.module("manufacturing");
    b.page("/manufacturing", "ManufacturingHomePage");
    b.page("/manufacturing/dashboard", "ManufacturingDashboardPage");
    b.page("/manufacturing/reports", "ManufacturingReportPage");
    b.page("/manufacturing/alerts", "ManufacturingAlertsInboxPage");
    b.page("/manufacturing/activity", "ManufacturingRecentActivityPage");
    b.page("/manufacturing/notifications", "ManufacturingInAppNotificationsPage");
    b.crud("/manufacturing/machines", "MachinesListPage", "MachineAddPage", "MachineDetailPage", "MachineEditPage");
    b.crud("/manufacturing/work-centres", "WorkCentresListPage", "WorkCentreAddPage", "WorkCentreDetailPage", "WorkCentreEditPage");
    b.crud("/manufacturing/routings", "RoutingsListPage", {"RoutingAddPage", {query("product_id")}}, "RoutingDetailPage", "RoutingEditPage");
    b.crud("/manufacturing/inspection-plans", "InspectionPlansListPage", {"InspectionPlanAddPage", {query("product_id")}}, "InspectionPlanDetailPage", "InspectionPlanEditPage");
    b.crud("/manufacturing/pm-schedules", "PMSchedulesListPage", "PMScheduleAddPage", "PMScheduleDetailPage", "PMScheduleEditPage");
    b.crud("/manufacturing/pm-work-orders", "PMWorkOrdersListPage", {"PMWorkOrderAddPage", {query("machine_id")}}, "PMWorkOrderDetailPage", "PMWorkOrderEditPage");
    b.crud("/manufacturing/lots", "ProductionLotsListPage", dash, "ProductionLotDetailPage", dash);
    b.page("/manufacturing/bom", "BomsListPage");
    b.page("/manufacturing/bom/add", {"BomAddPage", {query("product_id")}});
    b.page("/manufacturing/bom/cost-rollup", {"BomCostRollupPage", {query("product_id")}});
    b.page("/manufacturing/bom/:id", "BomDetailPage");
    b.page("/manufacturing/bom/:id/edit", "BomEditPage");
    b.page("/manufacturing/products", "ManufacturedProductsListPage");
    b.page("/manufacturing/products/:id/bom", "ProductBomPage");
    b.page("/manufacturing/production-orders", "ProductionOrdersListPage");
    b.page("/manufacturing/component-reservations", "ComponentReservationsListPage");
    b.page("/manufacturing/production-orders/bulk", "ProductionOrdersBulkActionsPage");
    b.page("/manufacturing/production-orders/gantt", "ProductionOrdersGanttPage");
    b.page("/manufacturing/production-orders/add", {"ProductionOrderAddPage", {query("product_id")}});
    b.page("/manufacturing/production-orders/:id/print", "ProductionOrderPrintPage");
    b.page("/manufacturing/production-orders/:id", "ProductionOrderDetailPage");
    b.page("/manufacturing/production-orders/:id/edit", "ProductionOrderEditPage");
    b.page("/manufacturing/component-shortages", "ComponentShortagesPage");
    b.page("/manufacturing/production-variances", "ProductionVariancesPage");
    b.page("/manufacturing/production-profitability", "ProductionProfitabilityPage");
    b.crud("/manufacturing/work-centre-downtime", "WorkCentreDowntimeListPage", dash, "WorkCentreDowntimeDetailPage", dash);
    b.crud("/manufacturing/production-order-items", "ProductionOrderItemsListPage", {"ProductionOrderItemAddPage", {query("production_order_id")}}, "ProductionOrderItemDetailPage", "ProductionOrderItemEditPage");
    b.crud("/manufacturing/subcontract-orders", "SubcontractOrdersListPage", "SubcontractOrderAddPage", "SubcontractOrderDetailPage", "SubcontractOrderEditPage");
    b.crud("/manufacturing/mrp-runs", "MRPRunsListPage", "MRPRunAddPage", "MRPRunDetailPage", "MRPRunEditPage");
    b.crud("/manufacturing/maintenance-logs", "MaintenanceLogsListPage", {"MaintenanceLogAddPage", {query("machine_id")}}, "MaintenanceLogDetailPage", "MaintenanceLogEditPage");
    b.crud("/manufacturing/quality-checks", "QualityChecksListPage", {"QualityCheckAddPage", {query("production_order_id")}}, "QualityCheckDetailPage", "QualityCheckEditPage");
    // Logistics
    b.module("logistics");
    b.page("/logistics/dashboard", "LogisticsDashboardPage");
    b.page("/logistics/reports", "LogisticsReportPage");
    b.crud("/logistics/vehicles", "VehiclesListPage", "VehicleAddPage", "VehicleDetailPage", "VehicleEditPage");
    b.crud("/logistics/drivers", "DriversListPage", "DriverAddPage", "DriverDetailPage", "DriverEditPage");
    b.crud("/logistics/driver-organizations", "DriverOrgsListPage", "DriverOrgAddPage", "DriverOrgDetailPage", "DriverOrgEditPage");
    b.crud("/logistics/routes", "LogisticsRoutesListPage", "LogisticsRouteFormPage", "LogisticsRouteDetailPage", "LogisticsRouteFormPage");
    b.crud("/logistics/trips", "TripsListPage", "TripAddPage", "TripDetailPage", "TripEditPage");
    b.crud("/logistics/maintenance", "MaintenanceRecordsListPage", "MaintenanceRecordAddPage", "MaintenanceRecordDetailPage", "MaintenanceRecordEditPage");
    b.crud("/logistics/incidents", "IncidentsListPage", "IncidentAddPage", "IncidentDetailPage", "IncidentEditPage");
    b.crud("/logistics/fuel-logs", "FuelLogsListPage", "FuelLogAddPage", "FuelLogDetailPage", "FuelLogEditPage");
    b.crud("/logistics/driver-assignments", "DriverAssignmentsListPage", "DriverAssignmentAddPage", "DriverAssignmentDetailPage", dash);
    b.page("/logistics/hub-operations", "HubOperationsPage");
    b.crud("/logistics/customer-orders", "CustomerOrdersListPage", "CustomerOrderAddPage", "CustomerOrderDetailPage", "CustomerOrderEditPage");
    b.page("/logistics/customers", "LogisticsCustomersListPage");
    b.page("/logistics/customers/add", "LogisticsCustomerAddPage");
    b.page("/logistics/customers/credit-balances", "LogisticsCreditCustomersPage");
    b.page("/logistics/customers/prepaid-balances", "LogisticsPrepaidBalancesPage");
    b.page("/logistics/customers/:id", "LogisticsCustomerDetailPage");
    b.page("/logistics/customers/:id/edit", "LogisticsCustomerEditPage");
    b.page("/logistics/invoices", "LogisticsInvoicesListPage");
    b.page("/logistics/invoices/generate", "LogisticsInvoiceGeneratePage");
    b.page("/logistics/invoices/:id", "LogisticsInvoiceDetailPage");
    b.crud("/logistics/delivery-fees", "DeliveryFeeConfigsListPage", "DeliveryFeeConfigAddPage", "DeliveryFeeConfigDetailPage", "DeliveryFeeConfigEditPage");
    b.page("/logistics/settings", "LogisticsSettingsPage");
    b.page("/logistics/carriers", "LogisticsCarriersPage");
    b.page("/logistics/coverage-zones", "LogisticsCountryZonesPage");
    b.crud("/logistics/delivery-fee-zones", {"DeliveryFeeZonesListPage", {query("refresh")}}, "DeliveryFeeZoneFormPage", dash, "DeliveryFeeZoneFormPage");
    b.crud("/logistics/pickup-points", "PickupPointsListPage", "PickupPointFormPage", "PickupPointDetailPage", "PickupPointFormPage");
    // Point of sale
    b.module("pos");
    b.page("/pos/dashboard", "PosDashboardPage");
    b.page("/pos/reports", "PosReportPage");
    b.page("/pos/stores", "PosStoresListPage");
    b.page("/pos/stores/add", "PosStoreAddPage");
    b.page("/pos/catalogue", "PosStoreCataloguePage");
    b.page("/pos/stores/:id", "PosStoreEditPage");
    b.page("/pos/stores/:id/edit", "PosStoreEditPage");
    b.crud("/pos/terminals", "PosTerminalsListPage", "PosTerminalAddPage", "PosTerminalViewPage", "PosTerminalEditPage");
    b.crud("/pos/shifts", "PosShiftsListPage", "PosShiftAddPage", "PosShiftDetailPage", dash);
    b.page("/pos/sale", {"PosSalePage", {queryIs("hotelRestaurant", "menu", "hotel"), flag("pharmacy", false)}});
    b.page("/pos/sales", {"PosSalesListPage", {flag("pharmacy", false)}});
    b.page("/pos/reconciliation/room-charges", "PosRoomChargeReconciliationPage");
    b.page("/pos/sales/:id", "PosSaleDetailPage");
    b.page("/pos/products/seed", "PosProductSeedPage");
    b.page("/pos/inventory/seed", "PosInventorySeedPage");
    b.crud("/pos/cashiers", "PosCashiersListPage", "PosCashierAddPage", "PosCashierViewPage", "PosCashierEditPage");
    b.page("/pos/settings", "PosSettingsPage");
    // E-commerce
    b.module("ecommerce");
    b.page("/ecommerce/dashboard", "EcommerceDashboardPage");
    b.page("/ecommerce/reports", "EcommerceReportPage");
    b.crud("/ecommerce/storefronts", "EcomStorefrontsListPage", "EcomStorefrontAddPage", "EcomStorefrontEditPage", "EcomStorefrontEditPage");
    b.page("/ecommerce/categories", "EcomCategoriesListPage");
    b.page("/ecommerce/categories/add", {"EcomCategoryAddPage", {query("storefront_id"), query("parent_id")}});
    b.page("/ecommerce/categories/tree", "EcomCategoryTreePage");
    b.page("/ecommerce/categories/:id", "EcomCategoryEditPage");
    b.page("/ecommerce/categories/:id/edit", "EcomCategoryEditPage");
    b.crud("/ecommerce/products", "EcomProductsListPage", "EcomProductAddPage", "EcomProductDetailPage", "EcomProductEditPage");
    b.crud("/ecommerce/orders", "EcomOrdersListPage", dash, "EcomOrderDetailPage", dash);
    b.page("/ecommerce/settings", {"EcomSettingsPage", {query("tab")}});
    b.page("/ecommerce/shipping/country-zones", "CountryZonesPage");
    b.page("/ecommerce/seeder", "EcomProductSeederPage");
    b.crud("/ecommerce/merchants", {"EcomMerchantsListPage", {query("status")}}, dash, "EcomMerchantDetailPage", dash);
    b.page("/ecommerce/merchant-payouts", "EcomMerchantPayoutsPage");
    b.page("/ecommerce/merchant-fees", "EcomMerchantRegistrationFeesPage");
    b.page("/ecommerce/merchant-earnings", "EcomMerchantEarningsOverviewPage");
    // Documents
    b.module("documents");
    b.page("/documents", "DocumentsListPage");
    b.page("/documents/add", "DocumentAddPage");
    b.page("/documents/upload", "DocumentUploadPage");
    b.page("/documents/:id/view", "DocumentViewPage");
    b.page("/documents/settings/storage", "DocumentStorageSettingsPage");
    b.page("/documents/:id/edit", "DocumentEditPage");
    // Payment gateway and analytics
    b.module("payment-gateway");
    b.page("/payment-gateway/dashboard", "PaymentGatewayDashboardPage");
    b.page("/payment-gateway/reports", "PaymentGatewayReportPage");
    b.module("analytics");
    b.page("/analytics", "AnalyticsOverviewPage");
    b.module("payment-gateway");
    b.page("/payment-gateway", "PaymentChannelsPage");
    b.crud("/payment-gateway/channels", "PaymentChannelsPage", "AddPaymentChannelPage", "ProviderConnectionDetailPage", "ProviderConnectionEditPage");
    b.page("/payment-gateway/requests", "PaymentTransactionsPage");
    b.page("/payment-gateway/receive", "ReceivePaymentPage");
    b.page("/payment-gateway/requests/:id", "PaymentIntentDetailPage");
    b.page("/payment-gateway/payouts", "PayoutsListPage");
    b.page("/payment-gateway/payouts/add", "PayoutAddPage");
    b.page("/payment-gateway/payouts/batch", "PayoutBatchPage");
    b.page("/payment-gateway/payouts/batch/:id", "PayoutBatchPage");
    b.page("/payment-gateway/payouts/batches", "PayoutBatchHistoryPage");
    b.page("/payment-gateway/payouts/:id", "PayoutDetailPage");
    b.crud("/payment-gateway/webhooks", "WebhookEventsListPage", dash, "WebhookEventDetailPage", dash);
    b.page("/payment-gateway/offline-payments", "OfflinePaymentsPage");
}

} // namespace vando::routes
