#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addConstructionSalesSupplyProjectsRoutes(TableBuilder &b)
{
    b.block("construction-sales-scm-projects").guard(RouteGuard::Admin);
    // Construction
    b.module("construction");
    b.page("/construction/dashboard", "ConstructionDashboardPage");
    b.page("/construction/reports", "ConstructionReportPage");
    b.crud("/construction/equipment", "ConstructionEquipmentListPage", "ConstructionEquipmentAddPage", "ConstructionEquipmentDetailPage", "ConstructionEquipmentEditPage");
    b.crud("/construction/projects", "ConstructionProjectsListPage", "ConstructionProjectAddPage", "ConstructionProjectWorkspacePage", "ConstructionProjectEditPage");
    b.page("/construction/workers", "ConstructionWorkersListPage");
    b.page("/construction/workers/add", "ConstructionWorkerAddPage");
    b.page("/construction/attendance", "ConstructionAttendancePage");
    b.page("/construction/workers/:id", "ConstructionWorkerDetailPage");
    b.page("/construction/workers/:id/edit", "ConstructionWorkerEditPage");
    b.crud("/construction/worker-trades", "ConstructionWorkerTradesListPage", "ConstructionWorkerTradeAddPage", "ConstructionWorkerTradeDetailPage", "ConstructionWorkerTradeEditPage");
    b.page("/construction/supervisors", "ConstructionSupervisorsListPage");
    b.page("/construction/supervisors/add", "ConstructionSupervisorAssignmentAddPage");
    b.page("/construction/supervisors/org-chart", "ConstructionSupervisorsOrgChartPage");
    b.page("/construction/supervisors/:id", "ConstructionSupervisorAssignmentDetailPage");
    b.page("/construction/supervisors/:id/edit", "ConstructionSupervisorAssignmentEditPage");
    b.crud("/construction/crews", "ConstructionCrewsListPage", "ConstructionCrewAddPage", "ConstructionCrewDetailPage", "ConstructionCrewEditPage");
    b.crud("/construction/payroll-runs", "ConstructionPayrollRunsListPage", "ConstructionPayCycleAddPage", "ConstructionPayrollRunDetailPage", "ConstructionPayrollRunDetailPage");
    b.crud("/construction/pay-cycles", "ConstructionPayCyclesListPage", "ConstructionPayCycleAddPage", "ConstructionPayCycleDetailPage", dash);
    b.crud("/construction/boq", "BOQListPage", "BOQAddPage", "BOQDetailPage", "BOQEditPage");
    b.page("/construction/projects/:id/boq-sections", "BOQSectionsPage");
    b.page("/construction/projects/:id/boq", "ProjectBOQPage");
    b.crud("/construction/boq-section-templates", "BOQSectionTemplatesPage", dash, "BOQSectionTemplateDetailPage", dash);
    b.crud("/construction/variation-orders", "VariationOrdersListPage", "VariationOrderAddPage", "VariationOrderDetailPage", "VariationOrderEditPage");
    b.crud("/construction/progress-claims", "ProgressClaimsListPage", "ProgressClaimAddPage", "ProgressClaimDetailPage", "ProgressClaimEditPage");
    b.crud("/construction/worker-advances", "WorkerAdvancesListPage", "WorkerAdvanceAddPage", "WorkerAdvanceDetailPage", "WorkerAdvanceEditPage");
    b.crud("/construction/worker-project-assignments", dash, "WorkerProjectAssignmentAddPage", dash, dash);
    b.crud("/construction/project-milestones", dash, "ProjectMilestoneAddPage", dash, dash);
    b.crud("/construction/purchase-orders", dash, "ConstructionPurchaseOrderAddPage", dash, dash);
    b.crud("/construction/daily-reports", dash, "ConstructionDailyReportAddPage", dash, dash);
    b.crud("/construction/safety-inspections", dash, "ConstructionSafetyInspectionAddPage", dash, dash);
    b.crud("/construction/budgets", dash, "ConstructionBudgetAddPage", dash, dash);
    b.crud("/construction/cost-entries", dash, "ConstructionCostEntryAddPage", dash, dash);
    b.crud("/construction/materials", "ConstructionMaterialsListPage", "ConstructionMaterialAddPage", "ConstructionMaterialDetailPage", "ConstructionMaterialEditPage");
    b.crud("/construction/safety-incidents", "ConstructionSafetyListPage", "ConstructionSafetyAddPage", "ConstructionSafetyDetailPage", "ConstructionSafetyEditPage");
    // Sales
    b.module("sales");
    b.page("/sales/dashboard", "SalesDashboardPage");
    b.page("/sales/reports", "SalesReportPage");
    b.crud("/sales/quotes", "QuotesListPage", "QuoteAddPage", "QuoteDetailPage", "QuoteEditPage");
    b.page("/sales/orders", {"SalesOrdersListPage", {flag("cancelledOnly", false)}});
    b.page("/sales/orders/add", "SalesOrderAddPage");
    b.page("/sales/orders/cancelled", {"SalesOrdersListPage", {flag("cancelledOnly", true)}});
    b.page("/sales/orders/:id", "SalesOrderDetailPage");
    b.page("/sales/orders/:id/delivery", {"CreateDeliveryPage", {extraMap("order")}});
    // Supply chain
    b.module("scm");
    b.page("/scm/dashboard", "ScmDashboardPage");
    b.page("/scm/reports", "ScmReportPage");
    b.crud("/scm/products", "ScmProductsListPage", "ScmProductAddPage", "ScmProductAddPage", "ScmProductAddPage");
    b.crud("/scm/purchase-orders", "PurchaseOrdersListPage", "PurchaseOrderAddPage", Cell("PurchaseOrderEditPage", RouteGuard::Auth), "PurchaseOrderEditPage");
    b.crud("/scm/requisitions", "RequisitionsListPage", "RequisitionAddPage", "RequisitionEditPage", "RequisitionEditPage");
    b.crud("/scm/payments", "SupplierPaymentsListPage", "SupplierPaymentAddPage", "SupplierPaymentDetailPage", "SupplierPaymentEditPage");
    b.crud("/scm/suppliers", "SuppliersListPage", {"SupplierAddPage", {query("organization_id"), query("return_to")}}, {"SupplierDetailPage", {query("organization_id"), query("return_to")}}, "SupplierEditPage");
    b.crud("/scm/warehouses", "WarehousesListPage", "WarehouseAddPage", "WarehouseEditPage", "WarehouseEditPage");
    b.page("/scm/inventory", "InventoryListPage");
    b.page("/scm/inventory/adjust", "StockAdjustPage");
    b.page("/scm/inventory/movements", "StockMovementsPage");
    b.crud("/scm/product-attributes", "ProductAttributesListPage", "ProductAttributeAddPage", "ProductAttributeEditPage", "ProductAttributeEditPage");
    b.page("/scm/products/:productId/variants", "ProductVariantsPage");
    b.crud("/scm/product-categories", "ScmProductCategoriesListPage", "ScmProductCategoryAddPage", "ScmProductCategoryEditPage", "ScmProductCategoryEditPage");
    b.crud("/scm/units-of-measure", "ScmUnitsListPage", "ScmUnitAddPage", "ScmUnitEditPage", "ScmUnitEditPage");
    // Projects
    b.module("pm");
    b.page("/pm/dashboard", "PmDashboardPage");
    b.page("/pm/reports", "PmReportPage");
    b.crud("/pm/projects", "ProjectsListPage", "ProjectAddPage", "ProjectDetailPage", "ProjectEditPage");
    b.crud("/pm/tasks", "TasksListPage", "TaskAddPage", "TaskDetailPage", "TaskEditPage");
    b.crud("/pm/milestones", "MilestonesListPage", "MilestoneAddPage", "MilestoneDetailPage", "MilestoneEditPage");
    b.crud("/pm/timesheets", "TimesheetsListPage", "TimesheetAddPage", "TimesheetDetailPage", "TimesheetEditPage");
    b.redirect("/pm/billing", "/pm/billing/customer-invoices");
    b.redirect("/pm/billing/add", "/pm/billing/customer-invoices/add");
    b.crud("/pm/billing/customer-invoices", "CustomerInvoicesListPage", "CustomerInvoicesAddPage", "CustomerInvoiceDetailPage", "CustomerInvoiceEditPage");
    b.crud("/pm/billing/vendor-bills", "PmVendorBillsListPage", "PmVendorBillsAddPage", "PmVendorBillDetailPage", "PmVendorBillEditPage");
    b.page("/pm/settings/notifications", "PMNotificationSettingsPage");
    b.page("/pm/settings/supplier-access", "PMSupplierAccessSettingsPage");
    b.page("/pm/settings/client-access", "PMClientAccessSettingsPage");
    b.page("/pm/clients/contacts", {"PMClientContactsPage", {query("organization_id"), query("return_to")}});
    b.page("/pm/settings/roles", "PMProjectRolesSettingsPage");
    b.page("/pm/statistics", "PMStatisticsPage");
}

} // namespace vando::routes
