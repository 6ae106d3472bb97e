#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

namespace {

// The marketplace hub presence: one group of routes per hub kind, each building its pages with
// its own kind. Enquiries come in from outside, so they have no add form.
void hubPresenceRoutes(TableBuilder &b)
{
    for (const char *kind : {"hub-businesses", "hub-offerings", "hub-enquiries"}) {
        const QByteArray path = QByteArray("/marketing/") + kind;
        b.page(path.constData(), {"HubPresenceListPage", {constant("kind", kind)}});
        if (qstrcmp(kind, "hub-enquiries") != 0)
            b.page(QByteArray(path + "/add").constData(),
                   {"HubPresenceRecordPage", {constant("kind", kind), flag("editing", false)}});
        b.page(QByteArray(path + "/:id/edit").constData(),
               {"HubPresenceRecordPage", {constant("kind", kind), flag("editing", true)}});
        b.page(QByteArray(path + "/:id").constData(),
               {"HubPresenceRecordPage", {constant("kind", kind), flag("editing", false)}});
    }
}

} // namespace

void addHrCrmMarketingRoutes(TableBuilder &b)
{
    b.block("hr-crm-marketing").guard(RouteGuard::Admin);
    // Human resources
    b.module("hrm");
    b.page("/hrm/dashboard", "HrmDashboardPage");
    b.page("/hrm/reports", "HrmReportPage");
    b.page("/hrm/employees", "EmployeesListPage");
    b.page("/hrm/employees/add", "EmployeeAddPage");
    b.page("/hrm/employee-supervisors", "EmployeeSupervisorsPage");
    b.page("/hrm/employees/:id", "EmployeeDetailPage");
    b.page("/hrm/employees/:id/edit", "EmployeeEditPage");
    b.page("/hrm/org-units", "OrgUnitsListPage");
    b.page("/hrm/org-units/seeder", "OrgUnitSeederPage");
    b.page("/hrm/org-unit-types", "OrgUnitTypesListPage");
    b.page("/hrm/org-unit-types/add", "OrgUnitTypeAddPage");
    b.page("/hrm/org-unit-types/seeder", "OrgUnitTypeSeederPage");
    b.page("/hrm/org-unit-types/:id", "OrgUnitTypeDetailPage");
    b.page("/hrm/org-unit-types/:id/edit", "OrgUnitTypeEditPage");
    b.page("/hrm/org-units/add", "OrgUnitAddPage");
    b.page("/hrm/org-units/:id", "OrgUnitDetailPage");
    b.page("/hrm/org-units/:id/edit", "OrgUnitEditPage");
    b.crud("/hrm/positions", "PositionsListPage", "PositionAddPage", "PositionDetailPage", "PositionEditPage");
    b.crud("/hrm/grades", "GradesListPage", "GradeAddPage", "GradeDetailPage", "GradeEditPage");
    b.crud("/hrm/attendance", "AttendanceListPage", "AttendanceAddPage", dash, dash);
    b.page("/hrm/attendance/summary", "AttendanceSummaryPage");
    b.page("/hrm/attendance/settings", "AttendanceSettingsPage");
    b.page("/hrm/attendance/location-tokens", "AttendanceLocationTokensPage");
    b.crud("/hrm/leave-types", "LeaveTypesListPage", "LeaveTypeAddPage", "LeaveTypeDetailPage", "LeaveTypeEditPage");
    b.crud("/hrm/leave-applications", "LeaveApplicationsListPage", "LeaveApplicationAddPage", "LeaveApplicationDetailPage", dash);
    b.page("/hrm/payrolls", {"PayrollsListPage", {query("month")}});
    b.page("/hrm/pay-runs", "PayRunsListPage");
    b.page("/hrm/deduction-breakdown", {"DeductionBreakdownPage", {query("month")}});
    b.page("/hrm/loan-remittances", {"LoanRemittanceBreakdownPage", {query("month")}});
    b.page("/hrm/deduction-breakdown/records", {"DeductionRecordsPage", {queryOrEmpty("month"), queryOrEmpty("name"), queryOrEmpty("type_id")}});
    b.page("/hrm/payrolls/add", "PayrollAddPage");
    b.page("/hrm/payrolls/:id", "PayrollDetailPage");
    b.page("/hrm/taxes-deductions", "TaxesAndDeductionsPage");
    b.page("/hrm/payroll-settings", "PayrollSettingsPage");
    b.crud("/hrm/deduction-types", dash, "DeductionTypeAddPage", dash, dash);
    b.page("/hrm/payslips", "PayslipsListPage");
    b.crud("/hrm/loans", "LoansListPage", "LoanAddPage", "LoanDetailPage", "LoanEditPage");
    b.page("/hrm/loan-providers", {"LoanProvidersListPage", {flag("remittanceAccounts", false)}});
    b.page("/hrm/remittance-accounts", {"LoanProvidersListPage", {flag("remittanceAccounts", true)}});
    b.page("/hrm/loan-providers/add", "LoanProviderAddPage");
    b.page("/hrm/loan-providers/:id", "LoanProviderEditPage");
    b.page("/hrm/loan-providers/:id/remittance", "LoanRemittancePage");
    b.page("/hrm/loan-providers/:id/accounts", "LoanProviderBankAccountsPage");
    b.crud("/hrm/loan-provider-bank-accounts", dash, {"LoanProviderBankAccountAddPage", {query("loan_provider_id")}}, "LoanProviderBankAccountEditPage", "LoanProviderBankAccountEditPage");
    b.page("/hrm/loan-requests", "LoanRequestsPage");
    b.crud("/hrm/bonus", "BonusListPage", "BonusAddPage", dash, dash);
    b.crud("/hrm/branches", "BranchesListPage", "BranchAddPage", "BranchDetailPage", "BranchEditPage");
    b.crud("/hrm/work-locations", "WorkLocationsListPage", "WorkLocationAddPage", "WorkLocationDetailPage", "WorkLocationEditPage");
    b.page("/hrm/hr-documents", "HrDocumentsPage");
    b.page("/hrm/hr-document-types", "HrDocumentTypesPage");
    b.page("/hrm/self-service-settings", "EmployeeSelfServiceSettingsPage");
    // Customer relationship management
    b.module("crm");
    b.page("/crm/dashboard", "CrmDashboardPage");
    b.page("/crm/reports", "CrmReportPage");
    b.crud("/crm/contacts", "ContactsListPage", "ContactAddPage", "ContactDetailPage", "ContactEditPage");
    b.crud("/crm/customers", "CrmCustomersListPage", "CrmCustomerAddPage", "CustomerProfilePage", "CrmCustomerEditPage");
    b.crud("/crm/leads", "LeadsListPage", "LeadAddPage", "LeadDetailPage", "LeadEditPage");
    b.page("/crm/opportunities", "OpportunitiesListPage");
    b.page("/crm/opportunities/add", "OpportunityAddPage");
    b.page("/crm/opportunities/kanban", "OpportunitiesKanbanPage");
    b.page("/crm/opportunities/:id", "OpportunityDetailPage");
    b.page("/crm/opportunities/:id/edit", "OpportunityEditPage");
    b.crud("/crm/campaigns", "CampaignsListPage", "CampaignAddPage", "CampaignDetailPage", "CampaignEditPage");
    b.crud("/crm/interactions", "InteractionsListPage", {"InteractionAddPage", {query("entity_type"), query("entity_id")}}, dash, dash);
    b.page("/crm/settings/reminders", "CrmRemindersSettingsPage");
    // Marketing
    b.module("marketing");
    b.page("/marketing/lead-discovery", "LeadDiscoveryPage");
    hubPresenceRoutes(b);
    b.page("/marketing/dashboard", "MarketingDashboardPage");
    b.page("/marketing/reports", "MarketingReportPage");
    b.crud("/marketing/campaigns", "CampaignsListPage", "CampaignAddPage", "CampaignDetailPage", "CampaignEditPage");
    b.crud("/marketing/email-templates", "EmailTemplatesListPage", "EmailTemplateAddPage", "EmailTemplateDetailPage", "EmailTemplateEditPage");
    b.crud("/marketing/social-accounts", "SocialAccountsListPage", "SocialAccountAddPage", "SocialAccountDetailPage", "SocialAccountEditPage");
    b.crud("/marketing/social-posts", "SocialPostsListPage", "SocialPostAddPage", "SocialPostDetailPage", "SocialPostEditPage");
    b.crud("/marketing/assets", "AssetsListPage", "AssetAddPage", "AssetDetailPage", dash);
    b.crud("/marketing/ad-accounts", "AdAccountsListPage", "AdAccountAddPage", "AdAccountDetailPage", dash);
    b.crud("/marketing/ad-campaigns", "AdCampaignsListPage", "AdCampaignAddPage", "AdCampaignDetailPage", "AdCampaignEditPage");
}

} // namespace vando::routes
