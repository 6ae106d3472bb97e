#include "vando_business/features/dashboard/module_dashboards.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_crm/crm_dashboard_panels.h"
#include "vando_business/shared/erp/erp_module_dashboard.h"
#include "vando_business/shared/erp/erp_module_report.h"

namespace vando::dashboard {

namespace {

// The colour pairs of the stat tiles.
const DashTone kIndigo{QColor(0xFF5F63F2), QColor(0xFFEEEEFF)};
const DashTone kAmber{QColor(0xFFFFCD3C), QColor(0xFFFFFBEB)};
const DashTone kRed{QColor(0xFFFF4D4F), QColor(0xFFFEF2F2)};
const DashTone kEmerald{QColor(0xFF10B981), QColor(0xFFD1FAE5)};
const DashTone kTeal{QColor(0xFF20C997), QColor(0xFFE6FFF8)};
const DashTone kCyan{QColor(0xFF2FC6F6), QColor(0xFFE6F9FF)};
const DashTone kViolet{QColor(0xFF8B5CF6), QColor(0xFFF5F3FF)};
const DashTone kSky{QColor(0xFF0EA5E9), QColor(0xFFE0F2FE)};


const Tr3 kDashboardCrumb{"Dashboard", "Tableau de bord", "Dashibodi"};
const Tr3 kReportsCrumb{"Reports", "Rapports", "Ripoti"};

constexpr auto kBar = ReportChartType::bar;
constexpr auto kLine = ReportChartType::line;
constexpr auto kPie = ReportChartType::pie;

template <typename Page>
QWidget *createDashboard(QWidget *parent)
{
    return new ErpModuleDashboardPage(Page::config(), parent);
}

template <typename Page>
QWidget *createReport(QWidget *parent)
{
    return new ErpModuleReportPage(Page::config(), parent);
}

} // namespace

ErpModuleDashboard HrmDashboardPage::config()
{
    return {
        .module = "hrm",
        .title = {"HR Dashboard", "Tableau de bord RH", "Dashibodi ya HR"},
        .breadcrumbs = {{"HRM", "HRM", "HRM"}, kDashboardCrumb},
        .stats = {
            dashStat({"Total Employees", "Total des employés", "Jumla ya Wafanyakazi"}, "total_employees", "people_outline", kIndigo),
            dashStat({"On Leave Today", "En congé aujourd'hui", "Walioko Likizo Leo"}, "on_leave_today", "beach_access", kAmber),
            dashStat({"Open Positions", "Postes ouverts", "Nafasi Wazi"}, "open_positions", "work_outline", kCyan),
            dashStat({"MTD Payroll", "Paie du mois à ce jour", "Mshahara wa Mwezi Hadi Sasa"}, "mtd_payroll", "payments", kEmerald, true),
            dashStat({"New Hires MTD", "Nouvelles embauches du mois", "Waajiriwa Wapya wa Mwezi Hadi Sasa"}, "new_hires_mtd", "person_add", kViolet),
            dashStat({"Attendance Rate %", "Taux de présence %", "Asilimia ya Mahudhurio"}, "attendance_rate", "schedule", kEmerald),
            dashStat({"Pending Leave Requests", "Demandes de congé en attente", "Maombi ya Likizo Yanayosubiri"}, "pending_leave_requests", "pending_actions", kRed),
        },
        .quickActions = {
            {.label = {"Add Employee", "Ajouter un employé", "Ongeza Mfanyakazi"}, .route = "/hrm/employees/add", .icon = "person_add"},
            {.label = {"Process Payroll", "Traiter la Paie", "Fanya Mshahara"}, .route = "/hrm/payrolls", .icon = "payments"},
            {.label = {"New Leave Request", "Nouvelle Demande de Congé", "Ombi Jipya la Likizo"}, .route = "/hrm/leave-applications/add", .icon = "beach_access"},
        },
        .recentResource = "employees",
        .recentTitle = {"Recent Employees", "Employés récents", "Wafanyakazi wa Hivi Karibuni"},
        .recentLabelKey = "full_name",
        .recentRoute = "/hrm/employees",
        .chartTitle = {"Monthly Headcount", "Effectif mensuel", "Idadi ya Wafanyakazi kwa Mwezi"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "count",
    };
}

ErpModuleReport HrmReportPage::config()
{
    return {
        .module = "hrm",
        .title = {"HR Reports", "Rapports RH", "Ripoti za HR"},
        .breadcrumbs = {{"HRM", "HRM", "HRM"}, kReportsCrumb},
        .sections = {
            {.title = {"Headcount by Department", "Effectif par département", "Idadi ya Wafanyakazi kwa Idara"},
             .endpoint = "reports/headcount-by-department", .chartType = kBar, .labelKey = "department", .valueKey = "count"},
            {.title = {"Monthly Payroll Cost", "Coût mensuel de la paie", "Gharama ya Mishahara ya Mwezi"},
             .endpoint = "reports/monthly-payroll", .chartType = kLine, .labelKey = "month", .valueKey = "total"},
            {.title = {"Leave Requests by Type", "Demandes de congé par type", "Maombi ya Likizo kwa Aina"},
             .endpoint = "reports/leave-by-type", .chartType = kPie, .labelKey = "leave_type", .valueKey = "count"},
            {.title = {"Attendance Rate (Monthly)", "Taux de présence (mensuel)", "Asilimia ya Mahudhurio (Kila Mwezi)"},
             .endpoint = "reports/attendance-monthly", .chartType = kLine, .labelKey = "month", .valueKey = "rate"},
        },
        .exportTypes = {
            {.label = {"Employees", "Employés", "Wafanyakazi"}, .type = "employees"},
            {.label = {"Payrolls", "Paies", "Mishahara"}, .type = "payrolls"},
            {.label = {"Leave Applications", "Congé Demandes", "Likizo Maombi"}, .type = "leave-applications"},
            {.label = {"Attendances", "Présences", "Uwepo"}, .type = "attendances"},
        },
    };
}

ErpModuleDashboard CrmDashboardPage::config()
{
    return {
        .module = "crm",
        .title = {"CRM Dashboard", "Tableau de bord CRM", "Dashibodi ya CRM"},
        .breadcrumbs = {{"CRM", "CRM", "CRM"}, kDashboardCrumb},
        .stats = {
            dashStat({"Total Customers", "Total des clients", "Jumla ya Wateja"}, "total_customers", "people_outline", kIndigo),
            dashStat({"Open Leads", "Prospects ouverts", "Miongozo Wazi"}, "open_leads", "person_search", kAmber),
            dashStat({"Pipeline Value", "Valeur du pipeline", "Thamani ya Mchakato wa Mauzo"}, "pipeline_value", "trending_up", kEmerald, true),
            dashStat({"Won This Month", "Gagnés ce mois-ci", "Zilizoshinda Mwezi Huu"}, "won_this_month", "emoji_events", kCyan),
            dashStat({"Overdue Follow-ups", "Relances en retard", "Ufuatiliaji Uliochelewa"}, "overdue_followups", "alarm", kRed),
            dashStat({"Active Deals", "Affaires actives", "Mikataba Inayotumika"}, "active_deals", "handshake", kTeal),
        },
        .quickActions = {
            {.label = {"Add Customer", "Ajouter un client", "Ongeza Mteja"}, .route = "/crm/customers/add", .icon = "person_add"},
            {.label = {"New Lead", "Nouveau prospect", "Mwongozo Mpya"}, .route = "/crm/leads/add", .icon = "add_circle_outline"},
            {.label = {"Log Interaction", "Enregistrer une interaction", "Rekodi Mwingiliano"}, .route = "/crm/interactions/add", .icon = "chat"},
            {.label = {"Pipeline Kanban", "Kanban du pipeline", "Kanban ya Mchakato wa Mauzo"}, .route = "/crm/opportunities/kanban", .icon = "view_kanban"},
        },
        .recentResource = "leads",
        .recentTitle = {"Recent Leads", "Prospects récents", "Miongozo ya Hivi Karibuni"},
        .recentLabelKey = "name",
        .recentRoute = "/crm/leads",
        .chartTitle = {"Monthly Leads", "Prospects mensuels", "Miongozo ya Kila Mwezi"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "count",
        .bottomPanels = crm::crmDashboardPanels(),
    };
}

ErpModuleReport CrmReportPage::config()
{
    return {
        .module = "crm",
        .title = {"CRM Reports", "Rapports CRM", "Ripoti za CRM"},
        .breadcrumbs = {{"CRM", "CRM", "CRM"}, kReportsCrumb},
        .sections = {
            {.title = {"Pipeline by Stage (Value)", "Pipeline par Étape (Valeur)", "Bomba kwa Hatua (Thamani)"},
             .endpoint = "reports/pipeline-funnel", .chartType = kBar, .labelKey = "stage", .valueKey = "total"},
            {.title = {"Pipeline by Stage (Count)", "Pipeline par Étape (Nombre)", "Bomba kwa Hatua (Hesabu)"},
             .endpoint = "reports/pipeline-funnel", .chartType = kBar, .labelKey = "stage", .valueKey = "count"},
            {.title = {"Weighted Forecast (Next 6 Months)", "Prévision Pondérée (6 Prochains Mois)", "Utabiri Uliopimwa (Miezi 6 Ijayo)"},
             .endpoint = "reports/forecast", .chartType = kLine, .labelKey = "month", .valueKey = "forecast"},
            {.title = {"Deal Value Trend (Closed-Won)", "Tendance Valeur des Affaires (Gagnées)", "Mwenendo wa Thamani ya Mkataba (Uliofungwa-Ushindi)"},
             .endpoint = "reports/deal-value-trend", .chartType = kLine, .labelKey = "month", .valueKey = "value"},
            {.title = {"Conversion Funnel (Lead → Customer)", "Entonnoir de Conversion (Prospect → Client)", "Faneli ya Ubadilishaji (Mwongozi → Mteja)"},
             .endpoint = "reports/conversion-funnel", .chartType = kBar, .labelKey = "stage", .valueKey = "count"},
            {.title = {"Lead Source Volume", "Volume par Source de Prospects", "Kiwango cha Chanzo cha Waongozi"},
             .endpoint = "reports/lead-source-effectiveness", .chartType = kBar, .labelKey = "source", .valueKey = "total"},
            {.title = {"Lead Source Conversion %", "% de Conversion par Source", "Ubadilishaji wa Chanzo cha Waongozi %"},
             .endpoint = "reports/lead-source-effectiveness", .chartType = kBar, .labelKey = "source", .valueKey = "conversion_rate"},
            {.title = {"Leads by Stage", "Prospects par Étape", "Waongozi kwa Hatua"},
             .endpoint = "reports/leads-by-stage", .chartType = kBar, .labelKey = "stage", .valueKey = "count"},
            {.title = {"Win Rate (Monthly %)", "Taux de Réussite (Mensuel %)", "Kiwango cha Kushinda (Kila Mwezi %)"},
             .endpoint = "reports/win-rate-monthly", .chartType = kLine, .labelKey = "month", .valueKey = "rate"},
            {.title = {"Revenue by Customer Segment", "Revenus par Segment de Clients", "Mapato kwa Sehemu ya Mteja"},
             .endpoint = "reports/revenue-by-segment", .chartType = kPie, .labelKey = "segment", .valueKey = "total"},
            {.title = {"Rep Leaderboard (Won Value)", "Classement des Commerciaux (Valeur Gagnée)", "Ubao wa Wawakilishi (Thamani Iliyoshindwa)"},
             .endpoint = "reports/rep-leaderboard", .chartType = kBar, .labelKey = "rep", .valueKey = "won_value"},
            {.title = {"Interactions by Type", "Interactions par Type", "Mwingiliano kwa Aina"},
             .endpoint = "reports/activities-by-type", .chartType = kPie, .labelKey = "activity_type", .valueKey = "count"},
        },
        .exportTypes = {
            {.label = {"Leads", "Prospects", "Miongozo"}, .type = "leads"},
            {.label = {"Opportunities", "Opportunités", "Fursa"}, .type = "opportunities"},
            {.label = {"Contacts", "Contacts", "Anwani"}, .type = "contacts"},
            {.label = {"Customers", "Clients", "Wateja"}, .type = "customers"},
        },
    };
}

ErpModuleDashboard SalesDashboardPage::config()
{
    return {
        .module = "sales",
        .title = {"Sales Dashboard", "Tableau de bord Ventes", "Dashibodi ya Mauzo"},
        .breadcrumbs = {{"Sales", "Ventes", "Mauzo"}, kDashboardCrumb},
        .stats = {
            dashStat({"Draft Quotes", "Devis brouillons", "Nukuu Rasimu"}, "draft_quotes", "request_quote", kIndigo),
            dashStat({"Sent Quotes", "Devis envoyés", "Nukuu Zilizotumwa"}, "sent_quotes", "send", kTeal),
            dashStat({"Confirmed Orders", "Commandes confirmées", "Oda Zilizothibitishwa"}, "confirmed_orders", "shopping_bag", kEmerald),
            dashStat({"Year-to-date Sales", "Ventes depuis le début de l'année", "Mauzo ya Mwaka Hadi Sasa"}, "ytd_sales", "trending_up", kSky, true),
            dashStat({"Pending Orders", "Commandes en attente", "Oda Zinazosubiri"}, "pending_orders", "pending_actions", kAmber),
        },
        .quickActions = {
            {.label = {"New Quote", "Nouveau Devis", "Nukuu Mpya"}, .route = "/sales/quotes/add", .icon = "request_quote"},
            {.label = {"New Order", "Nouveau Commande", "Agizo Mpya"}, .route = "/sales/orders/add", .icon = "add_shopping_cart"},
        },
        .recentResource = "orders",
        .recentTitle = {"Recent Orders", "Commandes récentes", "Maagizo ya Hivi Karibuni"},
        .recentLabelKey = "order_number",
        .recentAmountKey = "total_amount",
        .recentRoute = "/sales/orders",
        .chartTitle = {"Monthly Sales", "Ventes mensuelles", "Mauzo ya Kila Mwezi"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "value",
    };
}

ErpModuleReport SalesReportPage::config()
{
    return {
        .module = "sales",
        .title = {"Sales Reports", "Rapports Ventes", "Ripoti za Mauzo"},
        .breadcrumbs = {{"Sales", "Ventes", "Mauzo"}, kReportsCrumb},
        .sections = {
            {.title = {"Monthly Sales Revenue", "Chiffre d'affaires mensuel des ventes", "Mapato ya Mauzo ya Kila Mwezi"},
             .endpoint = "reports/monthly-revenue", .chartType = kLine, .labelKey = "month", .valueKey = "revenue"},
            {.title = {"Sales by Product Category", "Ventes par catégorie de produit", "Mauzo kwa Kategoria ya Bidhaa"},
             .endpoint = "reports/by-category", .chartType = kPie, .labelKey = "category", .valueKey = "total"},
            {.title = {"Top Customers by Revenue", "Meilleurs clients par chiffre d'affaires", "Wateja Wakuu kwa Mapato"},
             .endpoint = "reports/top-customers", .chartType = kBar, .labelKey = "customer_name", .valueKey = "total"},
            {.title = {"Orders by Status", "Commandes par statut", "Oda kwa Hali"},
             .endpoint = "reports/orders-by-status", .chartType = kPie, .labelKey = "status", .valueKey = "total"},
        },
        .exportTypes = {
            {.label = {"Orders", "Commandes", "Maagizo"}, .type = "orders"},
            {.label = {"Quotes", "Devis", "Nukuu"}, .type = "quotes"},
            {.label = {"Order Items", "Commande Articles", "Agizo Bidhaa"}, .type = "order-items"},
        },
    };
}

ErpModuleDashboard ScmDashboardPage::config()
{
    return {
        .module = "scm",
        .title = {"SCM Dashboard", "Tableau de bord SCM", "Dashibodi ya SCM"},
        .breadcrumbs = {{"SCM", "SCM", "SCM"}, kDashboardCrumb},
        .stats = {
            dashStat({"Open POs", "Bons de Commande Ouverts", "PO Zilizo Wazi"}, "open_pos", "shopping_cart", kIndigo),
            dashStat({"PO Value Pending", "Valeur BC en Attente", "Thamani ya PO Inasubiri"}, "pending_po_value", "pending_actions", kAmber, true),
            dashStat({"Active Suppliers", "Fournisseurs Actifs", "Wauzaji Amilifu"}, "active_suppliers", "store", kTeal),
            dashStat({"GRNs This Month", "GRN ce Mois", "GRN Mwezi Huu"}, "grns_this_month", "inventory", kEmerald),
            dashStat({"Overdue POs", "BC en Retard", "PO Zilizochelewa"}, "overdue_pos", "warning_amber", kRed),
        },
        .quickActions = {
            {.label = {"New Purchase Order", "Nouveau Bon de Commande", "Agizo Jipya la Ununuzi"}, .route = "/scm/purchase-orders/add", .icon = "add_shopping_cart"},
            {.label = {"Add Supplier", "Ajouter Fournisseur", "Ongeza Msambazaji"}, .route = "/scm/suppliers/add", .icon = "store"},
        },
        .recentResource = "purchase-orders",
        .recentTitle = {"Recent POs", "Bons de commande récents", "PO za Hivi Karibuni"},
        .recentLabelKey = "po_number",
        .recentRoute = "/scm/purchase-orders",
        .chartTitle = {"Monthly Procurement Value", "Valeur mensuelle des achats", "Thamani ya Ununuzi wa Kila Mwezi"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "value",
    };
}

ErpModuleReport ScmReportPage::config()
{
    return {
        .module = "scm",
        .title = {"SCM Reports", "Rapports SCM", "Ripoti za SCM"},
        .breadcrumbs = {{"SCM", "SCM", "SCM"}, kReportsCrumb},
        .sections = {
            {.title = {"Monthly Procurement Spend", "Dépenses mensuelles d'approvisionnement", "Matumizi ya Ununuzi ya Kila Mwezi"},
             .endpoint = "reports/monthly-spend", .chartType = kLine, .labelKey = "month", .valueKey = "total"},
            {.title = {"POs by Supplier", "Bons de commande par fournisseur", "PO kwa Msambazaji"},
             .endpoint = "reports/pos-by-supplier", .chartType = kBar, .labelKey = "supplier_name", .valueKey = "total"},
            {.title = {"POs by Status", "Bons de commande par statut", "PO kwa Hali"},
             .endpoint = "reports/pos-by-status", .chartType = kPie, .labelKey = "status", .valueKey = "count"},
        },
        .exportTypes = {
            {.label = {"Purchase Orders", "Achat Commandes", "Ununuzi Maagizo"}, .type = "purchase-orders"},
            {.label = {"Suppliers", "Fournisseurs", "Wasambazaji"}, .type = "suppliers"},
            {.label = {"Requisitions", "Demandes", "Maombi"}, .type = "requisitions"},
            {.label = {"Products", "Produits", "Bidhaa"}, .type = "products"},
        },
    };
}

ErpModuleDashboard LogisticsDashboardPage::config()
{
    return {
        .module = "logistics",
        .title = {"Logistics Dashboard", "Tableau de bord Logistique", "Dashibodi ya Usafirishaji"},
        .breadcrumbs = {{"Logistics", "Logistique", "Usafirishaji"}, kDashboardCrumb},
        .stats = {
            dashStat({"Active Shipments", "Expéditions actives", "Mizigo Inayosafirishwa"}, "active_shipments", "local_shipping", kIndigo),
            dashStat({"Deliveries Today", "Livraisons aujourd'hui", "Uwasilishaji wa Leo"}, "deliveries_today", "delivery_dining", kEmerald),
            dashStat({"Active Drivers", "Chauffeurs actifs", "Madereva Wanaofanya Kazi"}, "active_drivers", "directions_car", kTeal),
            dashStat({"Pending Pickups", "Collectes en attente", "Mizigo Inayosubiri Kuchukuliwa"}, "pending_pickups", "store", kAmber),
            dashStat({"Delayed Shipments", "Expéditions retardées", "Mizigo Iliyochelewa"}, "delayed_shipments", "warning_amber", kRed),
            dashStat({"MTD Revenue", "Chiffre d'affaires depuis le début du mois", "Mapato ya Mwezi Hadi Sasa"}, "mtd_revenue", "trending_up", kCyan, true),
        },
        .quickActions = {
            {.label = {"New Shipment", "Nouvelle Expédition", "Usafirishaji Mpya"}, .route = "/logistics/customer-orders/add", .icon = "local_shipping"},
            {.label = {"Add Driver", "Ajouter Chauffeur", "Ongeza Dereva"}, .route = "/logistics/drivers/add", .icon = "person_add"},
        },
        .recentResource = "customer-orders",
        .recentTitle = {"Recent Shipments", "Expéditions récentes", "Mizigo ya Hivi Karibuni"},
        .recentLabelKey = "order_number",
        .recentRoute = "/logistics/customer-orders",
        .chartTitle = {"Monthly Delivery Volume", "Volume mensuel des livraisons", "Kiasi cha Uwasilishaji kwa Mwezi"},
        .chartEndpoint = "reports/monthly-deliveries",
        .chartValueKey = "count",
    };
}

ErpModuleReport LogisticsReportPage::config()
{
    return {
        .module = "logistics",
        .title = {"Logistics Reports", "Rapports Logistique", "Ripoti za Usafirishaji"},
        .breadcrumbs = {{"Logistics", "Logistique", "Usafirishaji"}, kReportsCrumb},
        .sections = {
            {.title = {"Shipments by Status", "Expéditions par statut", "Mizigo kwa Hali"},
             .endpoint = "reports/shipments-by-status", .chartType = kPie, .labelKey = "status", .valueKey = "count"},
            {.title = {"Monthly Delivery Volume", "Volume mensuel des livraisons", "Kiasi cha Uwasilishaji kwa Mwezi"},
             .endpoint = "reports/monthly-deliveries", .chartType = kLine, .labelKey = "month", .valueKey = "count"},
            {.title = {"Revenue by Route", "Chiffre d'affaires par itinéraire", "Mapato kwa Njia"},
             .endpoint = "reports/revenue-by-route", .chartType = kBar, .labelKey = "route", .valueKey = "revenue"},
            {.title = {"On-Time Delivery Rate", "Taux de livraison à temps", "Asilimia ya Uwasilishaji kwa Wakati"},
             .endpoint = "reports/otd-monthly", .chartType = kLine, .labelKey = "month", .valueKey = "rate"},
        },
        .exportTypes = {
            {.label = {"Orders", "Commandes", "Maagizo"}, .type = "orders"},
            {.label = {"Deliveries", "Livraisons", "Utoaji"}, .type = "deliveries"},
            {.label = {"Trips", "Voyages", "Safari"}, .type = "trips"},
            {.label = {"Vehicles", "Véhicules", "Magari"}, .type = "vehicles"},
            {.label = {"Fuel Logs", "Carburant Journaux", "Mafuta Rekodi"}, .type = "fuel-logs"},
        },
    };
}

ErpModuleDashboard PosDashboardPage::config()
{
    return {
        .module = "pos",
        .title = {"POS Dashboard", "Tableau de bord POS", "Dashibodi ya POS"},
        .breadcrumbs = {{"POS", "POS", "POS"}, kDashboardCrumb},
        .stats = {
            dashStat({"Sales Today", "Ventes du jour", "Mauzo ya Leo"}, "sales_today", "point_of_sale", kEmerald, true),
            dashStat({"Transactions Today", "Transactions du jour", "Miamala ya Leo"}, "transactions_today", "receipt", kIndigo),
            dashStat({"Items Sold Today", "Articles vendus aujourd'hui", "Bidhaa Zilizouzwa Leo"}, "items_sold_today", "shopping_cart", kTeal),
            dashStat({"MTD Revenue", "Chiffre d'affaires depuis le début du mois", "Mapato ya Mwezi Hadi Sasa"}, "mtd_revenue", "trending_up", kCyan, true),
        },
        .quickActions = {
            {.label = {"New Sale", "Nouveau Vente", "Mauzo Mpya"}, .route = "/pos/sale", .icon = "point_of_sale"},
            // The till sells the supply chain's products, so a new one is made with its form.
            {.label = {"Add Product", "Ajouter un produit", "Ongeza Bidhaa"}, .route = "/scm/products/add", .icon = "add_box"},
        },
        .recentResource = "sales",
        .recentTitle = {"Recent Sales", "Ventes récentes", "Mauzo ya Hivi Karibuni"},
        .recentLabelKey = "receipt_number",
        .recentAmountKey = "grand_total",
        .recentRoute = "/pos/sales",
        .chartTitle = {"Monthly Sales", "Ventes mensuelles", "Mauzo ya Kila Mwezi"},
        .chartEndpoint = "reports/monthly-sales",
        .chartValueKey = "total",
    };
}

ErpModuleDashboard PmDashboardPage::config()
{
    return {
        .module = "project-management",
        .title = {"PM Dashboard", "Tableau de bord PM", "Dashibodi ya PM"},
        .breadcrumbs = {{"Project Management", "Gestion de projets", "Usimamizi wa Miradi"}, kDashboardCrumb},
        .stats = {
            dashStat({"Active Projects", "Projets actifs", "Miradi Inayotumika"}, "active_projects", "folder_open", kIndigo),
            dashStat({"Overdue Tasks", "Tâches en retard", "Kazi Zilizochelewa"}, "overdue_tasks", "warning_amber", kRed),
            dashStat({"Tasks Due Today", "Tâches dues aujourd'hui", "Kazi Zinazostahili Leo"}, "tasks_due_today", "today", kAmber),
            dashStat({"Budget Utilisation %", "Utilisation du budget %", "Matumizi ya Bajeti %"}, "budget_utilisation", "pie_chart_outline", kCyan),
            dashStat({"Milestones This Week", "Jalons de la semaine", "Hatua Muhimu za Wiki Hii"}, "milestones_this_week", "flag", kViolet),
        },
        .quickActions = {
            {.label = {"New Project", "Nouveau projet", "Mradi Mpya"}, .route = "/pm/projects/add", .icon = "add_business"},
            {.label = {"Add Task", "Ajouter Tâche", "Ongeza Kazi"}, .route = "/pm/tasks/add", .icon = "add_task"},
        },
        .recentResource = "tasks",
        .recentTitle = {"Recent Tasks", "Tâches récentes", "Kazi za Hivi Karibuni"},
        .recentLabelKey = "title",
        .recentRoute = "/pm/tasks",
        .chartTitle = {"Task Completion Trend", "Tendance d'achèvement des tâches", "Mwenendo wa Kukamilisha Kazi"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "completed",
        // The projects module's requests go under "project-management", its pages under "/pm".
        .reportsRoute = QStringLiteral("/pm/reports"),
    };
}

ErpModuleReport PmReportPage::config()
{
    return {
        .module = "project-management",
        .title = {"PM Reports", "Rapports PM", "Ripoti za PM"},
        .breadcrumbs = {{"Project Management", "Gestion de projets", "Usimamizi wa Miradi"}, kReportsCrumb},
        .sections = {
            {.title = {"Tasks by Status", "Tâches par statut", "Kazi kwa Hali"},
             .endpoint = "reports/tasks-by-status", .chartType = kPie, .labelKey = "status", .valueKey = "count"},
            {.title = {"Projects by Status", "Projets par statut", "Miradi kwa Hali"},
             .endpoint = "reports/projects-by-priority", .chartType = kBar, .labelKey = "status", .valueKey = "count"},
            {.title = {"Monthly Milestones Completed", "Jalons terminés par mois", "Hatua Muhimu Zilizokamilika kwa Mwezi"},
             .endpoint = "reports/milestones-monthly", .chartType = kLine, .labelKey = "month", .valueKey = "count"},
            {.title = {"Budget vs Actual by Project", "Budget par rapport au réel par projet", "Bajeti dhidi ya Halisi kwa Mradi"},
             .endpoint = "reports/budget-vs-actual", .chartType = kBar, .labelKey = "project_name", .valueKey = "actual_cost"},
        },
        .exportTypes = {
            {.label = {"Tasks", "Tâches", "Kazi"}, .type = "tasks"},
            {.label = {"Projects", "Projets", "Miradi"}, .type = "projects"},
            {.label = {"Milestones", "Jalons", "Hatua muhimu"}, .type = "milestones"},
            {.label = {"Timesheets", "Feuilles de temps", "Karatasi za muda"}, .type = "timesheets"},
            {.label = {"Billing", "Facturation", "Bili"}, .type = "billing"},
        },
    };
}

ErpModuleDashboard MarketingDashboardPage::config()
{
    return {
        .module = "marketing",
        .title = {"Marketing Dashboard", "Tableau de bord Marketing", "Dashibodi ya Masoko"},
        .breadcrumbs = {{"Marketing", "Marketing", "Masoko"}, kDashboardCrumb},
        .stats = {
            dashStat({"Active Campaigns", "Campagnes actives", "Kampeni Zinazotumika"}, "active_campaigns", "campaign", kIndigo),
            dashStat({"Total Reach", "Portée totale", "Ufikiaji Jumla"}, "total_reach", "people_outline", kTeal),
            dashStat({"Total Leads Generated", "Total des prospects générés", "Miongozo Jumla Iliyopatikana"}, "total_leads", "person_search", kEmerald),
            dashStat({"Campaign Budget Used", "Budget de campagne utilisé", "Bajeti ya Kampeni Iliyotumika"}, "budget_used", "payments", kAmber, true),
        },
        .quickActions = {
            {.label = {"New Campaign", "Nouvelle campagne", "Kampeni Mpya"}, .route = "/marketing/campaigns/add", .icon = "campaign"},
        },
        .recentResource = "campaigns",
        .recentTitle = {"Recent Campaigns", "Campagnes récentes", "Kampeni za Hivi Karibuni"},
        .recentLabelKey = "name",
        .recentRoute = "/marketing/campaigns",
        .chartTitle = {"Monthly Campaign Performance", "Performance mensuelle des campagnes", "Utendaji wa Kampeni kwa Mwezi"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "leads",
    };
}

ErpModuleReport MarketingReportPage::config()
{
    return {
        .module = "marketing",
        .title = {"Marketing Reports", "Rapports Marketing", "Ripoti za Masoko"},
        .breadcrumbs = {{"Marketing", "Marketing", "Masoko"}, kReportsCrumb},
        .sections = {
            {.title = {"Leads by Campaign", "Prospects par campagne", "Miongozo kwa Kampeni"},
             .endpoint = "reports/leads-by-campaign", .chartType = kBar, .labelKey = "campaign_name", .valueKey = "leads"},
            {.title = {"Campaign Spend vs ROI", "Dépenses de campagne par rapport au ROI", "Matumizi ya Kampeni dhidi ya ROI"},
             .endpoint = "reports/campaign-roi", .chartType = kBar, .labelKey = "campaign_name", .valueKey = "roi"},
            {.title = {"Leads by Channel", "Prospects par canal", "Miongozo kwa Kituo"},
             .endpoint = "reports/leads-by-channel", .chartType = kPie, .labelKey = "channel", .valueKey = "count"},
        },
        .exportTypes = {
            {.label = {"Campaigns", "Campagnes", "Kampeni"}, .type = "campaigns"},
            {.label = {"Social Posts", "Publications sociales", "Machapisho ya Mitandao ya Kijamii"}, .type = "social-posts"},
            {.label = {"Ad Campaigns", "Campagnes publicitaires", "Kampeni za Matangazo"}, .type = "ad-campaigns"},
        },
    };
}

QWidget *HrmDashboardPage::create(QWidget *parent) { return createDashboard<HrmDashboardPage>(parent); }
QWidget *HrmReportPage::create(QWidget *parent) { return createReport<HrmReportPage>(parent); }
QWidget *CrmDashboardPage::create(QWidget *parent) { return createDashboard<CrmDashboardPage>(parent); }
QWidget *CrmReportPage::create(QWidget *parent) { return createReport<CrmReportPage>(parent); }
QWidget *SalesDashboardPage::create(QWidget *parent) { return createDashboard<SalesDashboardPage>(parent); }
QWidget *SalesReportPage::create(QWidget *parent) { return createReport<SalesReportPage>(parent); }
QWidget *ScmDashboardPage::create(QWidget *parent) { return createDashboard<ScmDashboardPage>(parent); }
QWidget *ScmReportPage::create(QWidget *parent) { return createReport<ScmReportPage>(parent); }
QWidget *LogisticsDashboardPage::create(QWidget *parent) { return createDashboard<LogisticsDashboardPage>(parent); }
QWidget *LogisticsReportPage::create(QWidget *parent) { return createReport<LogisticsReportPage>(parent); }
QWidget *PosDashboardPage::create(QWidget *parent) { return createDashboard<PosDashboardPage>(parent); }
QWidget *PmDashboardPage::create(QWidget *parent) { return createDashboard<PmDashboardPage>(parent); }
QWidget *PmReportPage::create(QWidget *parent) { return createReport<PmReportPage>(parent); }
QWidget *MarketingDashboardPage::create(QWidget *parent) { return createDashboard<MarketingDashboardPage>(parent); }
QWidget *MarketingReportPage::create(QWidget *parent) { return createReport<MarketingReportPage>(parent); }

void registerModuleDashboardPages(PageRegistry &registry)
{
    struct Entry {
        const char *key;
        QWidget *(*create)(QWidget *);
    };
    const Entry entries[] = {
        {"hrm/HrmDashboardPage", &HrmDashboardPage::create},
        {"hrm/HrmReportPage", &HrmReportPage::create},
        {"crm/CrmDashboardPage", &CrmDashboardPage::create},
        {"crm/CrmReportPage", &CrmReportPage::create},
        {"sales/SalesDashboardPage", &SalesDashboardPage::create},
        {"sales/SalesReportPage", &SalesReportPage::create},
        {"scm/ScmDashboardPage", &ScmDashboardPage::create},
        {"scm/ScmReportPage", &ScmReportPage::create},
        {"logistics/LogisticsDashboardPage", &LogisticsDashboardPage::create},
        {"logistics/LogisticsReportPage", &LogisticsReportPage::create},
        {"pos/PosDashboardPage", &PosDashboardPage::create},
        {"pm/PmDashboardPage", &PmDashboardPage::create},
        {"pm/PmReportPage", &PmReportPage::create},
        {"marketing/MarketingDashboardPage", &MarketingDashboardPage::create},
        {"marketing/MarketingReportPage", &MarketingReportPage::create},
    };
    for (const Entry &entry : entries) {
        auto *create = entry.create;
        registry.add(QString::fromLatin1(entry.key), [create](const PageArgs &, QWidget *parent) { return create(parent); });
    }
}

} // namespace vando::dashboard
