#include "sandbox/src/demo_data.h"

#include "sandbox/src/sandbox_crypto.h"
#include "sandbox/src/sandbox_store.h"

#include <QHash>
#include <QSet>

namespace vando::sandbox {

// Kept beside the handlers that act on these records.
void seedAccountingInvoices(SandboxStore &store, const QDateTime &now);
void seedSalesDemo(SandboxStore &store, const QDateTime &now);
void seedAccountingPayables(SandboxStore &store, const QDateTime &now);
void seedAccountingPayments(SandboxStore &store, const QDateTime &now);
void seedPayoutBatches(SandboxStore &store, const QDateTime &now);
void seedPartyDemo(SandboxStore &store, const QDateTime &now);
void seedNotificationsDemo(SandboxStore &store, const QDateTime &now);
void seedDocumentsDemo(SandboxStore &store, const QDateTime &now);
void seedChatDemo(SandboxStore &store, const QDateTime &now);
void seedAccountingEtims(SandboxStore &store, const QDateTime &now);
void seedAccountingReconciliation(SandboxStore &store, const QDateTime &now);
void seedAccountingCaptures(SandboxStore &store, const QDateTime &now);
void seedAccountingTreasury(SandboxStore &store, const QDateTime &now);
void seedAccountingFx(SandboxStore &store, const QDateTime &now);
void seedPaymentGatewayMoney(SandboxStore &store, const QDateTime &now);
void seedCrmActivities(SandboxStore &store, const QDateTime &now);
void seedScmPurchaseOrders(SandboxStore &store, const QDateTime &now);
void seedScmStock(SandboxStore &store, const QDateTime &now);
void seedScmCatalog(SandboxStore &store, const QDateTime &now);
void seedScmVariants(SandboxStore &store, const QDateTime &now);
void seedScmSuppliers(SandboxStore &store, const QDateTime &now);
void seedScmProducts(SandboxStore &store, const QDateTime &now);
void seedCrmRecords(SandboxStore &store, const QDateTime &now);
void seedCrmProfiles(SandboxStore &store, const QDateTime &now);
void seedSalesDelivery(SandboxStore &store, const QDateTime &now);

namespace {

// Every permission code the application checks, so that the demo administrator sees every page.
const char *const kAdminPermissions =
    "academic_term.read academic_unit.read academic_year.read account.read admission.read "
    "admissions.write ai.read ai_model.read analytics_pro.ai_insight app_log.read appointment.read "
    "assignment.read attendance.checkin attendance.read attendance.team.read audit_trail.read "
    "bed.read billing.create billing.delete billing.read billing.update bsc_scorecard.read "
    "campaign.read certificate.read chat_conversation.read competency.assess competency.create "
    "competency.read contract.read course.read curriculum.apply customer.read dashboard.read "
    "data_intake.submit dental_chart.read dental_plan.read dental_plan_item.read "
    "dental_procedure.read department.read discipline_incident.read discussion.read document.read "
    "document_capture.read document_type.read donor.read dormitory.read eam_asset.read "
    "employee.read employee.subordinate.read encounter.read enrollment.read exam.read "
    "exam_definition.create exam_definition.read exam_result.create exam_result.read "
    "exam_result.submit farm.read fee_structure.read gamification.read gateway_log.read "
    "grading_scale.read hotel_food.read hotel_housekeeping.read hotel_report.read "
    "hotel_reservation.read hotel_restaurant.read hotel_restaurant_category.read "
    "hotel_restaurant_sale.read hotel_room.read hub_business.read hub_enquiry.read "
    "hub_offering.read imaging.read institution.read institution.update instructor.read "
    "insurance_company.read insurance_scheme_benefit.read invoice.read kpi.read lab.read "
    "lead.create lead.read lead_discovery.create lead_discovery.read leave.apply "
    "leave.manage_applications leave.team.approve library_book.read live_session.read "
    "lms_setting.read lms_subject.read machine.read maps_config.read me.read "
    "mental_health_assessment.read mental_health_plan.read mental_health_session.read "
    "monitor_db.read nursing_note.read objective.read obligation.read opportunity.read "
    "optical_dispensing.read optical_prescription.read optical_refraction.read parent.read "
    "patient.read patient_insurance_policy.read payment.read payment_intent.read payroll.read "
    "payslip.view performance_scale.read period.read perspective.read pharmacy.read "
    "physio_exercise.read physio_plan.read physio_session.read policy.read prefect.read "
    "prescription.read production_order.read program.read project.read promotion.read "
    "purchase_order.read quality_check.read quiz.read quote.read referral.read rehab_program.read "
    "rehab_session.read report.create report.read report_card.read report_subscription.create "
    "report_subscription.read report_subscription.update sale.read sales_order.read "
    "school_attendance.override school_attendance.read school_homework.read school_trip.read "
    "service_catalog.read service_desk_category.read service_desk_report.read "
    "service_desk_sla.read shipment.read sm.read staff.read storage_config.read storefront.read "
    "student.create student.read student.update student_medical.read student_transport.read "
    "syllabus.write telemedicine.read tenant_profile.update ticket.read tier.read "
    "timetable_entry.read transcript.read transport_geofence.read transport_route.read trash.read "
    "trip.read user.read user.unlock vando_care_request.read vehicle.read vendor_bill.read "
    "ward.read wellness_booking.create wellness_booking.read wellness_check_in.create "
    "wellness_check_in.read wellness_member.create wellness_member.read "
    "wellness_membership.create wellness_membership.read wellness_plan.create wellness_plan.read "
    "wellness_resource.create wellness_resource.read wellness_settings.read "
    "wellness_settings.update wellness_vando_care_request.read";

const char *const kEmployeePermissions = "attendance.checkin leave.apply payslip.view me.read";
const char *const kSupervisorPermissions =
    "attendance.checkin leave.apply payslip.view me.read attendance.team.read leave.team.approve "
    "employee.subordinate.read";
const char *const kHrManagerPermissions =
    "attendance.checkin leave.apply payslip.view me.read attendance.read attendance.team.read "
    "leave.team.approve leave.manage_applications employee.read employee.subordinate.read "
    "department.read payroll.read staff.read user.read dashboard.read report.read";

QStringList codes(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct SeedRecord {
    QString tenantId;
    QString module;
    QString resource;
    QString id;
    Json doc;
};

QList<SeedRecord> seedRecords()
{
    auto customer = [](const char *tenant, const char *id, const char *name, const char *email,
                       const char *phone, const char *city, const char *country, const char *type,
                       const char *status) {
        return SeedRecord{QString::fromLatin1(tenant), "crm", "customers", QString::fromLatin1(id),
                          Json{{"name", name}, {"display_name", name}, {"email", email}, {"phone", phone}, {"city", city},
                               {"country", country}, {"customer_type", type}, {"status", status}}};
    };
    // The invoice lines' product list reads a product's "price".
    auto product = [](const char *tenant, const char *id, const char *name, const char *sku,
                      const char *category, double price, const char *currency, int stock,
                      const char *status) {
        return SeedRecord{QString::fromLatin1(tenant), "scm", "products", QString::fromLatin1(id),
                          Json{{"name", name}, {"sku", sku}, {"category", category},
                               {"unit_price", price}, {"price", price}, {"currency", currency},
                               {"quantity_on_hand", stock}, {"status", status}}};
    };
    auto employee = [](const char *tenant, const char *id, const char *number, const char *first,
                       const char *last, const char *title, const char *department,
                       const char *email, const char *hired, const char *userId) {
        Json doc{{"employee_number", number}, {"first_name", first}, {"last_name", last},
                 {"full_name", std::string(first) + " " + last}, {"job_title", title},
                 {"department", department}, {"email", email}, {"hire_date", hired},
                 {"status", "active"}};
        if (userId)
            doc["user_id"] = userId;
        return SeedRecord{QString::fromLatin1(tenant), "hrm", "employees", QString::fromLatin1(id), doc};
    };
    return {
        customer("acme", "cus-1001", "Baraka Hardware", "orders@barakahardware.co.ke", "+254711000101",
                 "Nairobi", "KE", "business", "active"),
        customer("acme", "cus-1002", "Wanjiru Mwangi", "wanjiru.mwangi@example.com", "+254722000102",
                 "Nakuru", "KE", "individual", "active"),
        customer("acme", "cus-1003", "Coastline Supermarkets", "procurement@coastline.co.ke",
                 "+254733000103", "Mombasa", "KE", "business", "active"),
        customer("acme", "cus-1004", "Otieno & Sons Traders", "info@otienosons.co.ke", "+254744000104",
                 "Kisumu", "KE", "business", "inactive"),
        customer("acme", "cus-1005", "Amina Hassan", "amina.hassan@example.com", "+254755000105",
                 "Eldoret", "KE", "individual", "active"),
        product("acme", "prd-1001", "Maize Flour 2kg", "MF-2KG", "Groceries", 210.0, "KES", 480, "active"),
        product("acme", "prd-1002", "Cooking Oil 1L", "CO-1L", "Groceries", 385.0, "KES", 260, "active"),
        product("acme", "prd-1003", "Solar Lantern", "SL-100", "Electronics", 2450.0, "KES", 35, "active"),
        product("acme", "prd-1004", "Exercise Book 96pg", "EB-96", "Stationery", 55.0, "KES", 1200, "active"),
        product("acme", "prd-1005", "Bar Soap 800g", "BS-800", "Household", 160.0, "KES", 0, "out_of_stock"),
        product("acme", "prd-1006", "Gumboots Size 42", "GB-42", "Apparel", 1350.0, "KES", 18, "active"),
        employee("acme", "emp-1001", "ACM-001", "Peter", "Kamau", "Operations Manager", "Operations",
                 "peter.kamau@acme.example", "2019-02-11", nullptr),
        employee("acme", "emp-1002", "ACM-002", "Grace", "Njeri", "Accountant", "Finance",
                 "grace.njeri@acme.example", "2020-07-01", nullptr),
        employee("acme", "emp-1003", "ACM-003", "Jane", "Achieng", "Sales Team Lead", "Sales",
                 "jane.employee@acme.example", "2021-03-15", "usr-jane"),
        employee("acme", "emp-1004", "ACM-004", "Samuel", "Kiprop", "Store Clerk (Westlands)",
                 "Stores", "sam.shifts@acme.example", "2022-01-10", "usr-sam"),
        employee("acme", "emp-1005", "ACM-005", "Samuel", "Kiprop", "Night Supervisor (Mombasa Road)",
                 "Stores", "sam.shifts@acme.example", "2023-06-01", "usr-sam"),
        customer("kilima", "cus-2001", "Arusha Grain Millers", "buying@arushagrain.co.tz",
                 "+255754000201", "Arusha", "TZ", "business", "active"),
        customer("kilima", "cus-2002", "Moshi Fresh Market", "orders@moshifresh.co.tz", "+255765000202",
                 "Moshi", "TZ", "business", "active"),
        product("kilima", "prd-2001", "Arabica Coffee 1kg", "AC-1KG", "Produce", 18000.0, "TZS", 140, "active"),
        product("kilima", "prd-2002", "Green Beans 5kg", "GB-5KG", "Produce", 12500.0, "TZS", 60, "active"),
        product("kilima", "prd-2003", "Hybrid Maize Seed 2kg", "HMS-2KG", "Farm Inputs", 16000.0, "TZS", 75, "active"),
        employee("kilima", "emp-2001", "KLM-001", "Neema", "Mollel", "Farm Manager", "Operations",
                 "neema.mollel@kilima.example", "2018-09-03", nullptr),
        employee("kilima", "emp-2002", "KLM-002", "Joseph", "Lyimo", "Agronomist", "Field",
                 "joseph.lyimo@kilima.example", "2021-11-22", nullptr),
    };
}

} // namespace

// The ledger's demo records, kept beside the handlers that act on them.
void seedAccountingLedgerRecords(SandboxStore &store, const QDateTime &now);
void seedAccountingTaxRecords(SandboxStore &store, const QDateTime &now);

const QList<DemoTenant> &demoTenants()
{
    static const QList<DemoTenant> tenants{
        {"acme", "Acme Trading Ltd", "acme-trading", "KE", "KES", "Africa/Nairobi", "DD/MM/YYYY"},
        {"kilima", "Kilima Farms Cooperative", "kilima-farms", "TZ", "TZS", "Africa/Dar_es_Salaam",
         "YYYY-MM-DD"},
    };
    return tenants;
}

const QList<DemoUser> &demoUsers()
{
    static const QList<DemoUser> users{
        {"usr-admin", "admin", "Admin#2024", "admin@acme.example", "+254700000001", {},
         {{"acme", {"admin"}}}, {}, "administrator, signs straight in"},
        {"usr-secure", "secure.admin", "Secure#2024", "secure.admin@acme.example", "+254700000002",
         "246810", {{"acme", {"super_admin"}}}, {}, "administrator with a verification code"},
        {"usr-multi", "multi.manager", "Multi#2024", "multi.manager@example.com", "+254700000003", {},
         {{"acme", {"hr_manager"}}, {"kilima", {"admin"}}}, {}, "belongs to two workspaces, must choose one"},
        {"usr-jane", "jane.employee", "Jane#2024", "jane.employee@acme.example", "+254700000004", {},
         {{"acme", {"employee", "team_lead"}}}, "emp-1003", "employee linked to one employee record"},
        {"usr-sam", "sam.shifts", "Sam#2024", "sam.shifts@acme.example", "+254700000005", {},
         {{"acme", {"employee", "shift_supervisor"}}}, {}, "employee linked to two employee records, must choose one"},
    };
    return users;
}

QStringList permissionsForRole(const QString &role)
{
    static const QHash<QString, QStringList> table{
        {"admin", codes(kAdminPermissions)},
        {"super_admin", codes(kAdminPermissions)},
        {"hr_manager", codes(kHrManagerPermissions)},
        {"team_lead", codes(kSupervisorPermissions)},
        {"shift_supervisor", codes(kSupervisorPermissions)},
        {"employee", codes(kEmployeePermissions)},
    };
    return table.value(role);
}

QStringList permissionsForRoles(const QStringList &roles)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString &role : roles)
        for (const QString &code : permissionsForRole(role))
            if (!seen.contains(code)) {
                seen.insert(code);
                out << code;
            }
    return out;
}

namespace {

// The accounting demo of the first workspace: a chart of accounts, two cost centres, a budget,
// posted journal entries and invoices, so that the statements, the dashboard and the cost-centre
// activity have figures to show. Dates fall within the current year.
void seedAccountingReportDemo(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const QDate today = now.toUTC().date();
    const QDate yearStart(today.year(), 1, 1);
    const auto dayBefore = [&](int days) {
        const QDate day = today.addDays(-days);
        return (day < yearStart ? yearStart : day).toString(Qt::ISODate).toStdString();
    };
    const std::string stamp = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const auto put = [&](const char *resource, const char *id, Json doc) {
        doc["id"] = id;
        doc["created_at"] = stamp;
        doc["updated_at"] = stamp;
        store.insertRecord(tenant, QStringLiteral("accounting"), QString::fromLatin1(resource), QString::fromLatin1(id), doc);
    };
    struct DemoAccount {
        const char *id;
        const char *code;
        const char *name;
        const char *type;
        const char *parent;
    };
    const DemoAccount accounts[] = {
        {"acc-1000", "1000", "Cash at Bank", "asset", nullptr},
        {"acc-1010", "1010", "Petty Cash", "asset", "acc-1000"},
        {"acc-1100", "1100", "Accounts Receivable", "asset", nullptr},
        {"acc-1200", "1200", "Inventory", "asset", nullptr},
        {"acc-2000", "2000", "Accounts Payable", "liability", nullptr},
        {"acc-3000", "3000", "Owner's Equity", "equity", nullptr},
        {"acc-4000", "4000", "Sales Revenue", "revenue", nullptr},
        {"acc-6000", "6000", "Salaries and Wages", "expense", nullptr},
        {"acc-6100", "6100", "Rent", "expense", nullptr},
    };
    for (const DemoAccount &a : accounts) {
        Json doc{{"code", a.code}, {"name", a.name}, {"type", a.type}};
        if (a.parent)
            doc["parent_id"] = a.parent;
        put("accounts", a.id, doc);
    }
    put("cost-centers", "cc-1001", Json{{"code", "CC-WL"}, {"name", "Westlands Store"}, {"module", "general"}, {"is_active", true}});
    put("cost-centers", "cc-1002", Json{{"code", "CC-FARM"}, {"name", "Nakuru Farm"}, {"module", "agriculture"},
                                        {"parent_id", "cc-1001"}, {"parent_name", "Westlands Store"}, {"is_active", true}});
    put("budgets", "bud-1001", Json{{"name", "Operating Budget"}, {"fiscal_year", today.year()}, {"status", "draft"},
                                    {"notes", "Running costs of the stores"}});
    struct DemoEntry {
        const char *id;
        const char *reference;
        int daysAgo;
        const char *debit;
        const char *debitName;
        const char *credit;
        const char *creditName;
        double amount;
        const char *costCenter;
        const char *description;
    };
    const DemoEntry entries[] = {
        {"je-1001", "JE-0001", 400, "acc-1000", "Cash at Bank", "acc-3000", "Owner's Equity", 500000, nullptr, "Owner's capital"},
        {"je-1002", "JE-0002", 60, "acc-6100", "Rent", "acc-1000", "Cash at Bank", 45000, "cc-1001", "Shop rent"},
        {"je-1003", "JE-0003", 30, "acc-6000", "Salaries and Wages", "acc-1000", "Cash at Bank", 120000, "cc-1001", "Monthly salaries"},
        {"je-1004", "JE-0004", 20, "acc-1200", "Inventory", "acc-2000", "Accounts Payable", 80000, nullptr, "Stock bought on credit"},
        {"je-1005", "JE-0005", 5, "acc-1000", "Cash at Bank", "acc-1100", "Accounts Receivable", 58000, nullptr, "Payment of INV-0002"},
    };
    for (const DemoEntry &e : entries) {
        Json doc{{"reference", e.reference}, {"entry_date", dayBefore(e.daysAgo)}, {"debit_account_id", e.debit},
                 {"credit_account_id", e.credit}, {"amount", e.amount}, {"total_amount", e.amount}, {"status", "issued"},
                 {"description", e.description},
                 {"lines", Json::array({Json{{"account_id", e.debit}, {"account_name", e.debitName}, {"description", e.description},
                                             {"debit", e.amount}, {"credit", 0}},
                                        Json{{"account_id", e.credit}, {"account_name", e.creditName}, {"description", e.description},
                                             {"debit", 0}, {"credit", e.amount}}})}};
        if (e.costCenter)
            doc["cost_center_id"] = e.costCenter;
        put("journal-entries", e.id, doc);
    }
    struct DemoInvoice {
        const char *id;
        const char *number;
        const char *customer;
        const char *customerName;
        int daysAgo;
        int dueInDays;
        const char *status;
        double total;
        double due;
    };
    const DemoInvoice invoices[] = {
        {"inv-1001", "INV-0001", "cus-1001", "Baraka Hardware", 45, 30, "issued", 116000, 116000},
        {"inv-1002", "INV-0002", "cus-1003", "Coastline Supermarkets", 25, 30, "paid", 58000, 0},
        {"inv-1003", "INV-0003", "cus-1002", "Wanjiru Mwangi", 8, 30, "issued", 24500, 24500},
        {"inv-1004", "INV-0004", "cus-1005", "Amina Hassan", 2, 30, "draft", 9800, 9800},
    };
    for (const DemoInvoice &i : invoices) {
        put("invoices", i.id, Json{{"invoice_number", i.number}, {"customer_id", i.customer}, {"customer_name", i.customerName},
                                   {"invoice_date", dayBefore(i.daysAgo)}, {"due_date", today.addDays(i.dueInDays - i.daysAgo).toString(Qt::ISODate).toStdString()},
                                   {"status", i.status}, {"currency", "KES"}, {"total_amount", i.total}, {"amount_due", i.due},
                                   {"cost_center_id", "cc-1001"}});
    }
}

} // namespace

void seedDemoData(SandboxStore &store, const QDateTime &now)
{
    store.transaction();
    seedAccountingLedgerRecords(store, now);
    seedAccountingTaxRecords(store, now);
    for (const DemoTenant &t : demoTenants()) {
        const Json profile{{"country", t.country.toStdString()},
                           {"currency", t.currency.toStdString()},
                           {"timezone", t.timezone.toStdString()},
                           {"date_format", t.dateFormat.toStdString()},
                           {"time_format", "24h"},
                           {"datetime_style", "comma"},
                           {"show_seconds", false}};
        store.insertTenant({t.id, t.name, t.slug, QString(), profile});
    }
    for (const DemoUser &u : demoUsers()) {
        Json profile{{"id", u.id.toStdString()},
                     {"username", u.username.toStdString()},
                     {"email", u.email.toStdString()},
                     {"phone_number", u.phone.toStdString()},
                     {"must_change_password", false},
                     {"two_factor_enabled", !u.mfaCode.isEmpty()},
                     {"preferred_language", "en"}};
        if (!u.employeeId.isEmpty())
            profile["employee_id"] = u.employeeId.toStdString();
        StoredUser user;
        user.id = u.id;
        user.username = u.username;
        user.passwordHash = crypto::hashSecret(u.password);
        if (!u.mfaCode.isEmpty())
            user.mfaCodeHash = crypto::hashSecret(u.mfaCode);
        user.profile = profile;
        store.insertUser(user);
        for (const DemoMembership &m : u.memberships)
            store.insertMembership(u.id, {m.tenantId, m.roles});
    }
    seedAccountingInvoices(store, now);
    seedAccountingPayables(store, now);
    seedAccountingPayments(store, now);
    seedPayoutBatches(store, now);
    // Staggered creation times, so that a list sorted by "created_at" has a visible order.
    const QList<SeedRecord> records = seedRecords();
    QDateTime stamp = now.addSecs(-60 * records.size());
    for (SeedRecord record : records) {
        const std::string time = stamp.toUTC().toString(Qt::ISODateWithMs).toStdString();
        Json doc{{"id", record.id.toStdString()}};
        doc.update(record.doc);
        doc["created_at"] = time;
        doc["updated_at"] = time;
        store.insertRecord(record.tenantId, record.module, record.resource, record.id, doc);
        stamp = stamp.addSecs(60);
    }
    seedAccountingReportDemo(store, now);
    seedPartyDemo(store, now);
    seedNotificationsDemo(store, now);
    seedDocumentsDemo(store, now);
    seedChatDemo(store, now);
    seedAccountingEtims(store, now);
    seedAccountingReconciliation(store, now);
    seedAccountingCaptures(store, now);
    seedAccountingTreasury(store, now);
    seedAccountingFx(store, now);
    seedSalesDemo(store, now);
    seedPaymentGatewayMoney(store, now);
    seedScmPurchaseOrders(store, now);
    seedScmStock(store, now);
    seedScmCatalog(store, now);
    seedScmVariants(store, now);
    seedScmSuppliers(store, now);
    seedScmProducts(store, now);
    seedCrmActivities(store, now);
    seedCrmRecords(store, now);
    seedCrmProfiles(store, now);
    seedSalesDelivery(store, now);
    store.commit();
}

} // namespace vando::sandbox
