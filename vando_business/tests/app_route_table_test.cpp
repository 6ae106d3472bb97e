#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/route_resolver.h"
#include "vando_business/tests/router_test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace vando {
namespace {

using vando::test::adminState;
using vando::test::signedInAs;
using vando::test::signedOutState;

// A location that only the given pattern should catch: each parameter becomes a value that no
// literal segment of the table uses.
QString sampleLocationFor(const QString &pattern)
{
    QString out = pattern;
    out.replace(QRegularExpression(QStringLiteral(":[A-Za-z_]+")), QStringLiteral("x7"));
    return out;
}

TEST(AppRouteTable, HoldsEveryBlockWithItsRouteCount)
{
    QMap<QString, int> counts;
    for (const RouteDef &r : appRouteTable().routes())
        ++counts[r.block];
    const QMap<QString, int> expected = {
        {"sign-in", 15},
        {"home-admin", 23},
        {"hr-crm-marketing", 141},
        {"accounting-assets-contracts", 201},
        {"agriculture-compliance-approvals", 130},
        {"construction-sales-scm-projects", 157},
        {"manufacturing-logistics-pos-commerce-payments", 213},
        {"healthcare-ngo-wellness", 271},
        {"school", 271},
        {"notifications-monitoring-ai-chat", 51},
        {"service-desk-hotel-scorecard", 99},
        {"parties-settings-logs-access-help", 43},
    };
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(appRouteTable().size(), 1615);
}

TEST(AppRouteTable, KeepsTheBlocksInTheirOrderAndTheSignInPagesOutsideTheShell)
{
    QStringList order;
    for (const RouteDef &r : appRouteTable().routes()) {
        if (order.isEmpty() || order.last() != r.block)
            order << r.block;
        EXPECT_EQ(r.shell, r.block != QLatin1String("sign-in")) << r.pattern.toStdString();
    }
    EXPECT_EQ(order, QStringList({"sign-in", "home-admin", "hr-crm-marketing",
                                  "accounting-assets-contracts", "agriculture-compliance-approvals",
                                  "construction-sales-scm-projects",
                                  "manufacturing-logistics-pos-commerce-payments",
                                  "healthcare-ngo-wellness", "school",
                                  "notifications-monitoring-ai-chat",
                                  "service-desk-hotel-scorecard",
                                  "parties-settings-logs-access-help"}));
}

TEST(AppRouteTable, ReachesEveryRouteAndNoneTwice)
{
    // A fixed segment listed after a parameter route of the same resource would never be
    // reached; this walks every route with a location made for it.
    QSet<QString> patterns;
    const RouteTable &table = appRouteTable();
    for (int i = 0; i < table.size(); ++i) {
        const RouteDef &r = table.at(i);
        EXPECT_FALSE(patterns.contains(r.pattern.toLower())) << "twice: " << r.pattern.toStdString();
        patterns.insert(r.pattern.toLower());
        const auto m = table.match(sampleLocationFor(r.pattern));
        ASSERT_TRUE(m) << r.pattern.toStdString();
        EXPECT_EQ(m->index, i) << r.pattern.toStdString() << " is hidden by "
                               << table.at(m->index).pattern.toStdString();
        EXPECT_TRUE(r.page.isEmpty() != r.redirect.isEmpty()) << r.pattern.toStdString();
        if (!r.page.isEmpty()) {
            EXPECT_TRUE(r.page.contains(QLatin1Char('/'))) << r.page.toStdString();
        }
    }
}

struct TableCase {
    const char *location;
    const char *pageKey;  // expected page, or the final location when it starts with "/"
    const char *argName = nullptr;
    const char *argValue = nullptr; // nullptr with argName: the argument is absent
};

void expectCases(const SignInSnapshot &state, std::initializer_list<TableCase> cases,
                 const QVariant &extra = {})
{
    const RouteResolver resolver(appRouteTable());
    for (const TableCase &c : cases) {
        const Resolution r = resolver.resolve(QString::fromUtf8(c.location), state, extra);
        const QString expected = QString::fromUtf8(c.pageKey);
        if (expected.startsWith(QLatin1Char('/')))
            EXPECT_EQ(r.location, expected) << c.location;
        else
            EXPECT_EQ(r.pageKey, expected) << c.location << " went to " << r.location.toStdString();
        if (c.argName) {
            const auto v = r.args.text(QString::fromLatin1(c.argName));
            if (c.argValue)
                EXPECT_EQ(v, QString::fromUtf8(c.argValue)) << c.location << " " << c.argName;
            else
                EXPECT_FALSE(v.has_value()) << c.location << " " << c.argName;
        }
    }
}

TEST(AppRouteTable, FixedSegmentsWinOverRecordsAcrossTheBlocks)
{
    expectCases(adminState(), {
        {"/auth/users/add", "auth/UserAddPage"},
        {"/auth/roles/add", "auth/RoleAddPage"},
        {"/auth/permissions/add", "auth/PermissionDetailPage", "id", "add"},
        {"/employee/team-attendance", "employee/TeamAttendancePage"},
        {"/employee/team/5", "employee/TeamMemberDetailPage", "id", "5"},
        {"/trash", "help/TrashPage", "service", nullptr},
        {"/tenant-onboarding", "/tenant-onboarding/workspace"},
        {"/notifications/inbox", "notifications/InAppNotificationsPage"},
        {"/notifications/send", "notifications/SendNotificationPage"},
        {"/notifications/email-templates", "notifications/EmailTemplatesPage"},
        {"/notifications/n1", "notifications/NotificationDetailPage", "id", "n1"},
        {"/notifications/sms-channels/7", "notifications/SmsChannelEditPage", "id", "7"},
        {"/notifications/instant-channels/7", "notifications/InstantChannelEditPage", "id", "7"},
        {"/notifications/contact-groups/add", "notifications/NotifContactGroupDetailPage", "id", "add"},
        {"/notifications/contacts/7", "router/RouteErrorPage"},
        {"/ai/models/create", "ai/AIModelCreatePage", "hf_model_id", nullptr},
        {"/ai/models/m1/predict", "ai/AIPredictPage", "id", "m1"},
        {"/party/persons/add", "party/PersonCreatePage"},
        {"/party/organizations/add", "party/OrganizationCreatePage"},
        {"/party/committees/add", "party/CommitteeCreatePage"},
        {"/settings/audit-log", "/logs/audit"},
        {"/hrm/employees/add", "hrm/EmployeeAddPage"},
        {"/hrm/org-units/seeder", "hrm/OrgUnitSeederPage"},
        {"/hrm/org-unit-types/seeder", "hrm/OrgUnitTypeSeederPage"},
        {"/crm/opportunities/kanban", "crm/OpportunitiesKanbanPage"},
        {"/marketing/hub-businesses/add", "marketing/HubPresenceRecordPage", "kind", "hub-businesses"},
        {"/marketing/hub-offerings/add", "marketing/HubPresenceRecordPage", "kind", "hub-offerings"},
        {"/marketing/hub-enquiries/add", "marketing/HubPresenceRecordPage", "id", "add"},
        {"/hrm/remittance-accounts", "hrm/LoanProvidersListPage"},
        {"/hrm/loan-providers/3", "hrm/LoanProviderEditPage", "id", "3"},
        {"/hrm/loan-provider-bank-accounts/3/edit", "hrm/LoanProviderBankAccountEditPage", "id", "3"},
        {"/hrm/deduction-types/add", "hrm/DeductionTypeAddPage"},
        {"/hrm/deduction-types", "router/RouteErrorPage"},
        {"/accounting/vendors/v1/edit", "accounting/VendorDetailPage", "id", "v1"},
        {"/accounting/assets/add", "accounting/AssetAddPage"},
        {"/marketing/assets/add", "marketing/AssetAddPage"},
        {"/clm/obligations/due-soon", "clm/ClmObligationsDueSoonPage"},
        {"/clm/obligations/o1", "router/RouteErrorPage"},
        {"/clm/contract-templates", "/clm/templates"},
        {"/accounting/etims/items/i1/sync", "accounting/EtimsItemSyncPage", "id", "i1"},
        {"/agriculture/livestock/history", "agriculture/LivestockListPage"},
        {"/agriculture/livestock/add", "agriculture/LivestockAddPage"},
        {"/agriculture/livestock/a1/movements", "agriculture/LivestockMovementHistoryPage", "id", "a1"},
        {"/compliance/kyc-providers/new", "compliance/KYCProviderAddPage"},
        {"/compliance/kyc-providers/add", "compliance/KYCProviderAddPage"},
        {"/sales/orders/cancelled", "sales/SalesOrdersListPage"},
        {"/construction/supervisors/org-chart", "construction/ConstructionSupervisorsOrgChartPage"},
        {"/construction/supervisors/s1", "construction/ConstructionSupervisorAssignmentDetailPage", "id", "s1"},
        {"/construction/payroll-runs/add", "construction/ConstructionPayCycleAddPage"},
        {"/construction/payroll-runs/r1/edit", "construction/ConstructionPayrollRunDetailPage"},
        {"/construction/projects/p1/boq", "construction/ProjectBOQPage", "id", "p1"},
        {"/construction/projects/p1", "construction/ConstructionProjectWorkspacePage"},
        {"/scm/products/p1/variants", "scm/ProductVariantsPage", "productId", "p1"},
        {"/pm/billing", "/pm/billing/customer-invoices"},
        {"/pm/billing/add?x=1", "/pm/billing/customer-invoices/add"},
        {"/manufacturing/bom/cost-rollup", "manufacturing/BomCostRollupPage"},
        {"/manufacturing/production-orders/bulk", "manufacturing/ProductionOrdersBulkActionsPage"},
        {"/manufacturing/production-orders/gantt", "manufacturing/ProductionOrdersGanttPage"},
        {"/manufacturing/production-orders/o1/print", "manufacturing/ProductionOrderPrintPage", "id", "o1"},
        {"/logistics/customers/credit-balances", "logistics/LogisticsCreditCustomersPage"},
        {"/logistics/customers/prepaid-balances", "logistics/LogisticsPrepaidBalancesPage"},
        {"/logistics/invoices/generate", "logistics/LogisticsInvoiceGeneratePage"},
        {"/logistics/routes/add", "logistics/LogisticsRouteFormPage", "id", nullptr},
        {"/logistics/routes/r1", "logistics/LogisticsRouteDetailPage"},
        {"/logistics/delivery-fee-zones/z1", "router/RouteErrorPage"},
        {"/documents/upload", "documents/DocumentUploadPage"},
        {"/documents/d1", "router/RouteErrorPage"},
        {"/documents/d1/view", "documents/DocumentViewPage", "id", "d1"},
        {"/ecommerce/categories/tree", "ecommerce/EcomCategoryTreePage"},
        {"/pos/catalogue", "pos/PosStoreCataloguePage"},
        {"/pos/reconciliation/room-charges", "pos/PosRoomChargeReconciliationPage"},
        {"/payment-gateway", "payment-gateway/PaymentChannelsPage"},
        {"/payment-gateway/receive", "payment-gateway/ReceivePaymentPage"},
        {"/payment-gateway/payouts/batch", "payment-gateway/PayoutBatchPage", "id", nullptr},
        {"/payment-gateway/payouts/batch/b9", "payment-gateway/PayoutBatchPage", "id", "b9"},
        {"/payment-gateway/payouts/batches", "payment-gateway/PayoutBatchHistoryPage"},
        {"/payment-gateway/payouts/p1", "payment-gateway/PayoutDetailPage"},
        {"/service-desk", "service-desk/ServiceDeskDashboardPage"},
        {"/service-desk/tickets/t1/notifications", "service-desk/ServiceDeskNotificationsPage", "id", "t1"},
        {"/hotel", "hotel/HotelDashboardPage"},
        {"/bsc/periods/windows", "bsc/BscScoreWindowsEntryPage"},
        {"/bsc/periods/p1/windows/w2", "bsc/ScoreWindowDetailPage", "period_id", "p1"},
        {"/bsc/periods/p1/windows", "bsc/ScoreWindowsListPage", "period_id", "p1"},
        {"/healthcare/patients/add", "healthcare/PatientAddPage"},
        {"/healthcare/pharmacy/sales", "pos/PosSalesListPage"},
        {"/healthcare/pharmacy/sales/add", "pos/PosSalePage"},
        {"/healthcare/pharmacy/sales/s1", "pos/PosSaleDetailPage", "id", "s1"},
        {"/healthcare/pharmacy/d1", "healthcare/DrugDetailPage"},
        {"/healthcare/insurance-companies/ar-summary", "healthcare/InsurerARSummaryPage"},
        {"/healthcare/sms/reminders/settings", "healthcare/SMSReminderSettingsPage"},
        {"/ngo/grants/overdue-reports", "ngo/OverdueGrantReportsPage"},
        {"/ngo/grants/g1/schedule", "ngo/GrantReportSchedulePage", "id", "g1"},
        {"/healthcare/facilities/h1", "healthcare/HealthcareHospitalDetailPage", "hospitalId", "h1"},
        {"/healthcare/billing/fee-schedules/a/diff/b", "healthcare/FeeScheduleDiffPage", "other", "b"},
        {"/healthcare/physicians/st1/compensation-rules", "healthcare/PhysicianCompensationRulesPage", "staff", "st1"},
        {"/lms/students/add", "lms/StudentAddPage"},
        {"/lms/academic-units/bulk", "lms/AcademicUnitBulkSeedPage"},
        {"/lms/exam-definitions/seed", "lms/ExamDefinitionsSeedPage"},
        {"/lms/competencies/assess", "lms/CompetencyAssessmentPage"},
        {"/lms/billing/payments/p1", "/lms/billing/payments"},
        {"/lms/billing/payments/p1/edit", "/lms/billing/payments"},
        {"/lms/billing/invoices/i1/edit", "/lms/billing/invoices/i1"},
        {"/lms/ai-teaching/i1/syllabi/s2", "lms/AiSyllabusPage", "sid", "s2"},
        {"/lms/lesson-plans/l1", "lms/LmsLessonWorkspacePage", "id", "l1"},
    });
}

TEST(AppRouteTable, PassesQueryArgumentsAndFlags)
{
    const RouteResolver resolver(appRouteTable());
    const SignInSnapshot admin = adminState();
    const auto args = [&](const char *location, const QVariant &extra = {}) {
        return resolver.resolve(QString::fromUtf8(location), admin, extra).args;
    };
    EXPECT_EQ(args("/trash?service=hrm").text("service"), QStringLiteral("hrm"));
    EXPECT_EQ(args("/auth/password-reset").text("token"), QString());
    EXPECT_FALSE(args("/auth/password-reset").flag("isSetup"));
    EXPECT_TRUE(args("/change-required-password").flag("isRequired"));
    EXPECT_EQ(args("/payment-return?route=%2Fpos%2Fsales").text("route"), QStringLiteral("/pos/sales"));
    EXPECT_EQ(args("/hrm/deduction-breakdown/records").names(), QStringList({"month", "name", "type_id"}));
    EXPECT_EQ(args("/hrm/deduction-breakdown/records").text("type_id"), QString());
    EXPECT_FALSE(args("/hrm/payrolls").has("month"));
    EXPECT_EQ(args("/hrm/payrolls?month=").text("month"), QString());
    EXPECT_TRUE(args("/hrm/remittance-accounts").flag("remittanceAccounts"));
    EXPECT_FALSE(args("/hrm/loan-providers").flag("remittanceAccounts"));
    EXPECT_EQ(args("/crm/interactions/add?entity_id=9").text("entity_id"), QStringLiteral("9"));
    EXPECT_FALSE(args("/crm/interactions/add?entity_id=9").has("entity_type"));
    EXPECT_TRUE(args("/marketing/hub-offerings/h1/edit").flag("editing"));
    EXPECT_FALSE(args("/marketing/hub-offerings/h1").flag("editing"));
    EXPECT_EQ(args("/accounting/credit-notes/add?invoice_id=i9").text("invoice_id"), QStringLiteral("i9"));
    EXPECT_FALSE(args("/accounting/payments/add").has("invoice_id"));
    EXPECT_EQ(args("/agriculture/harvests?crop_season_id=s1").text("crop_season_id"), QStringLiteral("s1"));
    EXPECT_FALSE(args("/agriculture/harvests/add").has("crop_season_id"));
    EXPECT_EQ(args("/agriculture/farm-tasks/add?field_id=f").map("initialValues"), QVariantMap({{"field_id", "f"}}));
    EXPECT_EQ(args("/agriculture/farm-revenue?livestock_id=l").text("livestock_id"), QStringLiteral("l"));
    EXPECT_FALSE(args("/agriculture/farm-revenue?livestock_id=l").has("crop_season_id"));
    EXPECT_EQ(args("/approvals?tab=submissions").number("initialTab"), 1);
    EXPECT_EQ(args("/approvals?tab=SUBMISSIONS").number("initialTab"), 0);
    EXPECT_TRUE(args("/sales/orders/cancelled").flag("cancelledOnly"));
    EXPECT_FALSE(args("/sales/orders").flag("cancelledOnly"));
    EXPECT_EQ(args("/sales/orders/o1/delivery", QVariantMap{{"id", "o1"}}).map("order"), QVariantMap({{"id", "o1"}}));
    EXPECT_FALSE(args("/sales/orders/o1/delivery").has("order"));
    EXPECT_EQ(args("/scm/suppliers/add?return_to=%2Fscm").text("return_to"), QStringLiteral("/scm"));
    EXPECT_FALSE(args("/scm/suppliers/add?return_to=%2Fscm").has("organization_id"));
    EXPECT_EQ(args("/scm/suppliers/s1?organization_id=o").text("organization_id"), QStringLiteral("o"));
    EXPECT_TRUE(args("/pos/sale?menu=hotel").flag("hotelRestaurant"));
    EXPECT_FALSE(args("/pos/sale?menu=Hotel").flag("hotelRestaurant"));
    EXPECT_FALSE(args("/pos/sale?menu=").flag("hotelRestaurant"));
    EXPECT_FALSE(args("/pos/sale?menu=hotel").flag("pharmacy"));
    const SignInSnapshot waiter = signedInAs("waiter", {QStringLiteral("hotel_restaurant_sale.read")});
    EXPECT_TRUE(resolver.resolve("/hotel/restaurant/sale?menu=x", waiter).args.flag("hotelRestaurant"));
    EXPECT_TRUE(args("/healthcare/pharmacy/sales/add").flag("pharmacy"));
    EXPECT_TRUE(args("/healthcare/pharmacy/sales").flag("pharmacy"));
    EXPECT_EQ(args("/ecommerce/categories/add?parent_id=p").text("parent_id"), QStringLiteral("p"));
    EXPECT_EQ(args("/manufacturing/bom/cost-rollup?product_id=x").text("product_id"), QStringLiteral("x"));
    EXPECT_EQ(args("/service-desk/tickets/add?contact_id=c").text("contact_id"), QStringLiteral("c"));
    EXPECT_FALSE(args("/service-desk/tickets/add?contact_id=c").has("customer_id"));
    EXPECT_EQ(args("/bsc/workspace").number("initialTab"), 2);
    EXPECT_EQ(args("/bsc/dashboard").number("initialTab"), 0);
    EXPECT_EQ(args("/healthcare/patients/p1?tab=billing").text("tab"), QStringLiteral("billing"));
    EXPECT_FALSE(args("/healthcare/patients/p1").has("tab"));
    EXPECT_EQ(args("/healthcare/appointments/add?patient_id=p&x=y").names(), QStringList({"patient_id"}));
    EXPECT_EQ(args("/healthcare/patient-allergies/a1/edit?return_to=r").text("return_to"), QStringLiteral("r"));
    EXPECT_FALSE(args("/lms/settings?independent_learning=True").flag("independentLearning"));
    EXPECT_TRUE(args("/lms/settings?independent_learning=true").flag("independentLearning"));
    EXPECT_TRUE(args("/lms/income/add").flag("income"));
    EXPECT_FALSE(args("/lms/income/add").has("id"));
    EXPECT_FALSE(args("/lms/expenses/e1/edit").flag("income"));
    EXPECT_EQ(args("/lms/school-attendance/take?unit_id=u&date=2024-01-01").text("date"), QStringLiteral("2024-01-01"));
    EXPECT_EQ(args("/lms/report-cards/class/c1?term_id=t").text("term_id"), QStringLiteral("t"));
    EXPECT_FALSE(args("/lms/report-cards/class/c1?term_id=t").has("academic_year_id"));
    EXPECT_EQ(args("/logs/gateway").text("kind"), QStringLiteral("gateway"));
    EXPECT_EQ(args("/settings/custom-fields?entity_type=party").text("entity_type"), QStringLiteral("party"));
    EXPECT_FALSE(args("/settings/custom-fields").has("entity_type"));
    EXPECT_EQ(args("/chat", QStringLiteral("hi")).text("initialMessage"), QStringLiteral("hi"));
}

TEST(AppRouteTable, GivesFreshPagesWhereTheRouteAsksForIt)
{
    const RouteResolver resolver(appRouteTable());
    const auto id = [&](const char *location) {
        return resolver.resolve(QString::fromUtf8(location), adminState()).identity;
    };
    EXPECT_NE(id("/settings/custom-fields?entity_type=a"), id("/settings/custom-fields?entity_type=b"));
    EXPECT_NE(id("/auth/password-setup?token=a"), id("/auth/password-setup?token=b"));
    EXPECT_EQ(id("/auth/password-reset?token=a"), id("/auth/password-reset?token=b"));
    EXPECT_EQ(id("/hrm/payrolls?month=1"), id("/hrm/payrolls?month=2"));
    EXPECT_NE(id("/notifications"), id("/notifications/inbox"));
    // The onboarding wizard keeps its state while its step follows it in the location.
    const auto signedOut = [&](const char *location) {
        return resolver.resolve(QString::fromUtf8(location), signedOutState());
    };
    EXPECT_EQ(signedOut("/tenant-onboarding/workspace").identity, signedOut("/tenant-onboarding/complete").identity);
    EXPECT_EQ(signedOut("/tenant-onboarding/complete").args.text("step"), QStringLiteral("complete"));
}

TEST(AppRouteTable, GuardsEachRouteAsItsBlockSays)
{
    const RouteResolver resolver(appRouteTable());
    struct Case {
        const char *location;
        SignInSnapshot state;
        const char *expected;
    };
    const SignInSnapshot employee = signedInAs("employee");
    const SignInSnapshot hr = signedInAs("hr_manager");
    const SignInSnapshot waiter = signedInAs("waiter", {QStringLiteral("hotel_restaurant_sale.read")});
    const Case cases[] = {
        {"/auth/users", employee, "/dashboard"},
        {"/hrm/employees", hr, "/hrm/employees"},
        {"/ai/assistant", employee, "/ai/assistant"},
        {"/ai/assistant", signedOutState(), "/login"},
        {"/monitor/services", signedOutState(), "/login"},
        {"/monitor/services", employee, "/dashboard"},
        {"/chat", employee, "/chat"},
        {"/notifications", employee, "/notifications"},
        {"/notifications/send", employee, "/dashboard"},
        {"/logs/application", employee, "/logs/application"},
        {"/logs/gateway", employee, "/logs/gateway"},
        {"/settings/audit-log", employee, "/dashboard"},
        {"/access/web", employee, "/access/web"},
        {"/help/faqs", employee, "/help/faqs"},
        {"/party/persons", employee, "/dashboard"},
        {"/eam/assets/a1", employee, "/eam/assets/a1"},
        {"/accounting/invoices", employee, "/dashboard"},
        {"/clm/contract-templates", employee, "/dashboard"},
        {"/scm/purchase-orders/p1", employee, "/scm/purchase-orders/p1"},
        {"/scm/purchase-orders/p1/edit", employee, "/dashboard"},
        {"/pm/billing", employee, "/dashboard"},
        {"/hotel/restaurant", adminState(), "/dashboard"},
        {"/hotel/restaurant/sale", waiter, "/hotel/restaurant/sale"},
        {"/hotel/restaurant/sales", waiter, "/hotel/restaurant/sales"},
        {"/hotel/restaurant", waiter, "/dashboard"},
        {"/hotel/restaurant/categories", signedOutState(), "/login"},
        {"/hotel/rooms", employee, "/dashboard"},
        {"/bsc/kpis", employee, "/bsc/kpis"},
        {"/bsc/kpis/k1", employee, "/bsc/kpis/k1"},
        {"/bsc/kpis/k1/readings/add", employee, "/bsc/kpis/k1/readings/add"},
        {"/bsc/kpis/k1/comments/add", employee, "/bsc/kpis/k1/comments/add"},
        {"/bsc/kpis/add", employee, "/dashboard"},
        {"/bsc/kpis/k1/edit", employee, "/dashboard"},
        {"/bsc/kpis/k1/initiatives/add", employee, "/dashboard"},
        {"/wellness/dashboard", employee, "/wellness/dashboard"},
        {"/wellness/settings", employee, "/dashboard"},
        {"/lms/billing/payments/p1", employee, "/dashboard"},
        {"/employee/team", employee, "/employee/team"},
        {"/dashboard", employee, "/dashboard"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolver.resolve(QString::fromUtf8(c.location), c.state).location,
                  QString::fromUtf8(c.expected))
            << c.location;
}

TEST(AppRouteTable, ResolvesInMicroseconds)
{
    const RouteResolver resolver(appRouteTable());
    const SignInSnapshot admin = adminState();
    const QStringList locations = {"/lms/report-cards/class/c1?term_id=t", "/party/committees/c1",
                                   "/healthcare/patients/p1/edit", "/no/such/page"};
    QElapsedTimer clock;
    clock.start();
    constexpr int rounds = 2000;
    for (int i = 0; i < rounds; ++i)
        for (const QString &l : locations)
            resolver.resolve(l, admin);
    const double perResolve = double(clock.nsecsElapsed()) / 1000.0 / (rounds * locations.size());
    // Generous: a loaded CI machine must not fail this; it catches a linear scan gone quadratic.
    EXPECT_LT(perResolve, 200.0) << perResolve << " microseconds per resolve";
}

} // namespace
} // namespace vando
