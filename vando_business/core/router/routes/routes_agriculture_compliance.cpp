#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addAgricultureComplianceRoutes(TableBuilder &b)
{
    b.block("agriculture-compliance-approvals").guard(RouteGuard::Admin);
    // Agriculture
    b.module("agriculture");
    b.page("/agriculture/dashboard", "AgricultureDashboardPage");
    b.page("/agriculture/reports", "AgricultureReportPage");
    b.page("/agriculture/settings/alerts", "AgricultureNotificationSettingsPage");
    b.page("/agriculture/weather", "FarmWeatherForecastPage");
    b.crud("/agriculture/farms", "FarmsListPage", "FarmAddPage", "FarmDetailPage", "FarmEditPage");
    b.crud("/agriculture/fields", "FieldsListPage", "FieldAddPage", "FieldDetailPage", "FieldEditPage");
    b.crud("/agriculture/crops", "CropsListPage", "CropAddPage", "CropDetailPage", "CropEditPage");
    b.crud("/agriculture/crop-seasons", "CropSeasonsListPage", "CropSeasonAddPage", "CropSeasonDetailPage", "CropSeasonEditPage");
    b.page("/agriculture/planning", {"SeasonPlanningPage", {query("crop_season_id")}});
    b.page("/agriculture/input-inventory", "InputInventoryPage");
    b.crud("/agriculture/harvests", {"HarvestsListPage", {query("crop_season_id")}}, {"HarvestAddPage", {query("crop_season_id")}}, "HarvestDetailPage", "HarvestEditPage");
    b.crud("/agriculture/farm-inputs", {"FarmInputsListPage", {query("crop_season_id")}}, {"FarmInputAddPage", {query("crop_season_id")}}, "FarmInputDetailPage", "FarmInputEditPage");
    b.crud("/agriculture/farming-expenses", {"FarmingExpensesListPage", {query("crop_season_id")}}, {"FarmingExpenseAddPage", {query("crop_season_id")}}, "FarmingExpenseDetailPage", "FarmingExpenseEditPage");
    b.crud("/agriculture/farm-revenue", {"FarmRevenueListPage", {query("crop_season_id"), query("livestock_id")}}, {"FarmRevenueAddPage", {query("crop_season_id")}}, "FarmRevenueDetailPage", "FarmRevenueEditPage");
    b.page("/agriculture/livestock", {"LivestockListPage", {flag("history", false)}});
    b.page("/agriculture/livestock/history", {"LivestockListPage", {flag("history", true)}});
    b.page("/agriculture/livestock/add", "LivestockAddPage");
    b.page("/agriculture/livestock/:id", "LivestockDetailPage");
    b.page("/agriculture/livestock/:id/edit", "LivestockEditPage");
    b.page("/agriculture/livestock/:id/movements", "LivestockMovementHistoryPage");
    b.crud("/agriculture/livestock-health", "LivestockHealthListPage", "LivestockHealthAddPage", "LivestockHealthDetailPage", "LivestockHealthEditPage");
    b.crud("/agriculture/soil-tests", "SoilTestsListPage", "SoilTestAddPage", "SoilTestDetailPage", "SoilTestEditPage");
    b.crud("/agriculture/farm-certifications", "FarmCertificationsListPage", "FarmCertificationAddPage", "FarmCertificationDetailPage", "FarmCertificationEditPage");
    b.crud("/agriculture/market-prices", "MarketPricesListPage", "MarketPriceAddPage", "MarketPriceDetailPage", "MarketPriceEditPage");
    b.crud("/agriculture/equipment", "EquipmentListPage", "EquipmentAddPage", "EquipmentDetailPage", "EquipmentEditPage");
    b.crud("/agriculture/stored-produce", "StoredProduceListPage", "StoredProduceAddPage", dash, dash);
    b.crud("/agriculture/sales", "ProduceSalesListPage", "ProduceSaleAddPage", dash, dash);
    b.crud("/agriculture/labour", {"LabourListPage", {query("crop_season_id")}}, {"LabourAddPage", {query("crop_season_id")}}, "LabourDetailPage", "LabourEditPage");
    b.crud("/agriculture/farm-tasks", {"FarmTasksListPage", {query("crop_season_id")}}, {"FarmTaskAddPage", {queryMap("initialValues", {"farm_id", "field_id", "crop_season_id"})}}, "FarmTaskDetailPage", "FarmTaskEditPage");
    b.crud("/agriculture/pest-disease", "PestDiseaseListPage", "PestDiseaseAddPage", "PestDiseaseDetailPage", "PestDiseaseEditPage");
    // Compliance
    b.module("compliance");
    b.page("/compliance/dashboard", "ComplianceDashboardPage");
    b.page("/compliance/reports", "ComplianceReportPage");
    b.crud("/compliance/frameworks", "ComplianceFrameworksListPage", "ComplianceFrameworkAddPage", "ComplianceFrameworkDetailPage", "ComplianceFrameworkEditPage");
    b.crud("/compliance/obligations", "ComplianceObligationsListPage", "ComplianceObligationAddPage", "ComplianceObligationDetailPage", "ComplianceObligationEditPage");
    b.crud("/compliance/training", "ComplianceTrainingListPage", "ComplianceTrainingAddPage", "ComplianceTrainingDetailPage", "ComplianceTrainingEditPage");
    b.crud("/compliance/kyc", "KYCRecordsListPage", "KYCRecordAddPage", "KYCRecordDetailPage", "KYCRecordEditPage");
    b.page("/compliance/kyc-providers", "KYCProvidersListPage");
    b.page("/compliance/kyc-providers/add", "KYCProviderAddPage");
    b.page("/compliance/kyc-providers/new", "KYCProviderAddPage");
    b.page("/compliance/kyc-providers/:id", "KYCProviderDetailPage");
    b.page("/compliance/kyc-providers/:id/edit", "KYCProviderEditPage");
    b.crud("/compliance/checklists", "ComplianceChecklistsListPage", "ComplianceChecklistAddPage", "ComplianceChecklistDetailPage", "ComplianceChecklistEditPage");
    b.crud("/compliance/regulatory-reports", "RegulatoryReportsListPage", "RegulatoryReportAddPage", "RegulatoryReportDetailPage", "RegulatoryReportEditPage");
    b.crud("/compliance/dsar", "DSARListPage", "DSARAddPage", "DSARDetailPage", "DSAREditPage");
    b.crud("/compliance/risks", "RisksListPage", "RiskAddPage", "RiskDetailPage", "RiskEditPage");
    b.crud("/compliance/policies", "PoliciesListPage", "PolicyAddPage", "PolicyDetailPage", "PolicyEditPage");
    b.crud("/compliance/incidents", "ComplianceIncidentsListPage", "ComplianceIncidentAddPage", "ComplianceIncidentDetailPage", "ComplianceIncidentEditPage");
    // Approvals
    b.module("approvals");
    b.page("/approvals", {"ApprovalsPage", {queryChoice("initialTab", "tab", "submissions", 1, 0)}});
    b.page("/approvals/mc-rules", "MCRulesPage");
    b.page("/approvals/how-it-works", "MCOverviewPage");
}

} // namespace vando::routes
