#include "vando_business/features/erp_payment_gateway/payment_gateway_dashboard.h"

#include "vando_business/shared/erp/erp_module_dashboard.h"
#include "vando_business/shared/erp/erp_module_report.h"

namespace vando::gateway {

namespace {

const Tr3 kGatewayCrumb{"Payment Gateway", "Paiement Passerelle", "Malipo Njia"};

const DashTone kGatewayIndigo{QColor(0xFF5F63F2), QColor(0xFFEEEEFF)};
const DashTone kGatewayTeal{QColor(0xFF20C997), QColor(0xFFE6FFF8)};
const DashTone kGatewayGreen{QColor(0xFF10B981), QColor(0xFFD1FAE5)};
const DashTone kGatewayAmber{QColor(0xFFFFCD3C), QColor(0xFFFFFBEB)};
const DashTone kGatewayRed{QColor(0xFFFF4D4F), QColor(0xFFFEF2F2)};
const DashTone kGatewaySky{QColor(0xFF2FC6F6), QColor(0xFFE6F9FF)};
const DashTone kGatewayViolet{QColor(0xFF8B5CF6), QColor(0xFFF5F3FF)};

} // namespace

ErpModuleDashboard PaymentGatewayDashboardPage::config()
{
    return {
        .module = "payment-gateway",
        .title = {"Payment Gateway Dashboard", "Tableau de bord Paiements", "Dashibodi ya Payment Gateway"},
        .breadcrumbs = {kGatewayCrumb, {"Dashboard", "Tableau de bord", "Dashibodi"}},
        .stats = {
            dashStat({"Active Connections", "Connexions actives", "Miunganisho Hai"}, "active_connections", "link", kGatewayIndigo),
            dashStat({"Total Payments", "Total paiements", "Jumla ya Malipo"}, "total_payments", "payment", kGatewayTeal),
            dashStat({"Successful Amount", "Montant réussi", "Kiasi Kilichofanikiwa"}, "successful_amount", "check_circle", kGatewayGreen, true),
            dashStat({"Pending Payments", "Paiements en attente", "Malipo Yanayosubiri"}, "pending_payments", "pending", kGatewayAmber),
            dashStat({"Failed Payments", "Paiements échoués", "Malipo Yaliyoshindwa"}, "failed_payments", "error", kGatewayRed),
            dashStat({"MTD Volume", "Volume MTD", "Kiasi cha MTD"}, "mtd_volume", "trending_up", kGatewaySky, true),
            dashStat({"Total Payouts", "Total versements", "Jumla ya Malipo"}, "total_payouts", "account_balance_wallet", kGatewayViolet),
            dashStat({"Payout Amount", "Montant versement", "Kiasi cha Malipo"}, "payout_amount", "send", kGatewayGreen, true),
        },
        .quickActions = {
            {.label = {"Receive Payment", "Recevoir Paiement", "Pokea Malipo"}, .route = "/payment-gateway/receive", .icon = "payment"},
            {.label = {"New Payout", "Nouveau versement", "Malipo Mapya"}, .route = "/payment-gateway/payouts/add", .icon = "send"},
            {.label = {"Add Channel", "Ajouter Canal", "Ongeza Njia"}, .route = "/payment-gateway/channels/add", .icon = "add_link"},
            {.label = {"POS Payment Settings", "Paramètres paiement POS", "Mipangilio ya Malipo ya POS"}, .route = "/pos/settings", .icon = "point_of_sale"},
            {.label = {"Ecommerce Payment Settings", "Paramètres paiement E-commerce", "Mipangilio ya Malipo ya Ecommerce"},
             .route = "/ecommerce/settings", .icon = "storefront"},
        },
        .recentResource = "payment-intents",
        .recentTitle = {"Recent Payments", "Paiements récents", "Malipo ya Hivi Karibuni"},
        .recentLabelKey = "reference",
        .recentAmountKey = QStringLiteral("amount"),
        .recentRoute = "/payment-gateway/requests",
        .chartTitle = {"Monthly Payment Volume", "Volume mensuel des paiements", "Kiasi cha Malipo kwa Mwezi"},
        .chartEndpoint = "reports/monthly",
        .chartValueKey = "volume",
    };
}

QWidget *PaymentGatewayDashboardPage::create(QWidget *parent)
{
    return new ErpModuleDashboardPage(config(), parent);
}

ErpModuleReport PaymentGatewayReportPage::config()
{
    return {
        .module = "payment-gateway",
        .title = {"Payment Gateway Reports", "Rapports Paiements", "Ripoti za Payment Gateway"},
        .breadcrumbs = {kGatewayCrumb, {"Reports", "Rapports", "Ripoti"}},
        .sections = {
            {.title = {"Payments by Status", "Paiements par statut", "Malipo kwa Hali"}, .endpoint = "reports/payments-by-status",
             .chartType = ReportChartType::pie, .labelKey = "status", .valueKey = "count"},
            {.title = {"Volume by Provider", "Volume par fournisseur", "Kiasi kwa Mtoa Huduma"}, .endpoint = "reports/volume-by-provider",
             .chartType = ReportChartType::bar, .labelKey = "provider", .valueKey = "volume"},
            {.title = {"Monthly Payouts", "Versements mensuels", "Malipo ya Kila Mwezi"}, .endpoint = "reports/payouts-monthly",
             .chartType = ReportChartType::line, .labelKey = "month", .valueKey = "amount"},
        },
        .exportTypes = {
            {.label = {"Payments", "Paiements", "Malipo"}, .type = "payments"},
            {.label = {"Payouts", "Versements", "Malipo ya nje"}, .type = "payouts"},
        },
    };
}

QWidget *PaymentGatewayReportPage::create(QWidget *parent)
{
    return new ErpModuleReportPage(config(), parent);
}

} // namespace vando::gateway
