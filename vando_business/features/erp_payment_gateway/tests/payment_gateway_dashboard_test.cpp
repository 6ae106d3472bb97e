#include "vando_business/features/erp_payment_gateway/payment_gateway_dashboard.h"
#include "vando_business/shared/erp/erp_module_dashboard.h"
#include "vando_business/shared/erp/erp_module_report.h"

#include <gtest/gtest.h>

namespace vando::gateway {
namespace {

TEST(PaymentGatewayDashboardPage, ReadsTheGatewaysFiguresAndOpensItsPages)
{
    const ErpModuleDashboard dash = PaymentGatewayDashboardPage::config();
    EXPECT_EQ(dash.module, "payment-gateway");
    QStringList keys, money, routes;
    for (const DashStat &stat : dash.stats) {
        keys << stat.key;
        if (stat.isCurrency)
            money << stat.key;
    }
    for (const DashAction &action : dash.quickActions)
        routes << action.route;
    EXPECT_EQ(keys, QStringList({"active_connections", "total_payments", "successful_amount", "pending_payments", "failed_payments",
                                 "mtd_volume", "total_payouts", "payout_amount"}));
    EXPECT_EQ(money, QStringList({"successful_amount", "mtd_volume", "payout_amount"}));
    EXPECT_EQ(routes, QStringList({"/payment-gateway/receive", "/payment-gateway/payouts/add", "/payment-gateway/channels/add",
                                   "/pos/settings", "/ecommerce/settings"}));
    EXPECT_EQ(dash.recentResource, "payment-intents");
    EXPECT_EQ(dash.recentRoute, "/payment-gateway/requests");
    EXPECT_EQ(dash.chartValueKey, "volume");
    // Two figures share one Swahili label, as the catalogue has it.
    EXPECT_EQ(dash.stats[1].label.sw, dash.stats[6].label.sw);
}

TEST(PaymentGatewayReportPage, ChartsAndExportsReadTheGatewaysReports)
{
    const ErpModuleReport report = PaymentGatewayReportPage::config();
    EXPECT_EQ(report.module, "payment-gateway");
    ASSERT_EQ(report.sections.size(), 3);
    const struct {
        const char *endpoint;
        ReportChartType type;
        const char *label;
        const char *value;
    } sections[] = {
        {"reports/payments-by-status", ReportChartType::pie, "status", "count"},
        {"reports/volume-by-provider", ReportChartType::bar, "provider", "volume"},
        {"reports/payouts-monthly", ReportChartType::line, "month", "amount"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(report.sections[i].endpoint, sections[i].endpoint);
        EXPECT_EQ(report.sections[i].chartType, sections[i].type);
        EXPECT_EQ(report.sections[i].labelKey, sections[i].label);
        EXPECT_EQ(report.sections[i].valueKey, sections[i].value);
    }
    ASSERT_EQ(report.exportTypes.size(), 2);
    EXPECT_EQ(report.exportTypes[0].type, "payments");
    EXPECT_EQ(report.exportTypes[1].type, "payouts");
}

} // namespace
} // namespace vando::gateway
