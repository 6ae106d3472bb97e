#pragma once

class QWidget;

namespace vando {
struct ErpModuleDashboard;
struct ErpModuleReport;
} // namespace vando

namespace vando::gateway {

// "/payment-gateway/dashboard": connections, payments and payouts at a glance, on the shared
// module dashboard.
struct PaymentGatewayDashboardPage {
    static ErpModuleDashboard config();
    static QWidget *create(QWidget *parent);
};

// "/payment-gateway/reports": payments by status, volume by provider, monthly payouts and the
// payments and payouts exports, on the shared module report.
struct PaymentGatewayReportPage {
    static ErpModuleReport config();
    static QWidget *create(QWidget *parent);
};

} // namespace vando::gateway
