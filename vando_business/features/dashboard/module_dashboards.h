#pragma once

class QWidget;

namespace vando {

class PageRegistry;
struct ErpModuleDashboard;
struct ErpModuleReport;

namespace dashboard {

// The dashboard and report pages of the HR, customer-relations, sales, supply-chain, logistics,
// point-of-sale, projects and marketing modules: configurations of the shared module dashboard
// and report pages, texts in the active language.
struct HrmDashboardPage { static ErpModuleDashboard config(); static QWidget *create(QWidget *parent); };
struct HrmReportPage { static ErpModuleReport config(); static QWidget *create(QWidget *parent); };
struct CrmDashboardPage { static ErpModuleDashboard config(); static QWidget *create(QWidget *parent); };
struct CrmReportPage { static ErpModuleReport config(); static QWidget *create(QWidget *parent); };
struct SalesDashboardPage { static ErpModuleDashboard config(); static QWidget *create(QWidget *parent); };
struct SalesReportPage { static ErpModuleReport config(); static QWidget *create(QWidget *parent); };
struct ScmDashboardPage { static ErpModuleDashboard config(); static QWidget *create(QWidget *parent); };
struct ScmReportPage { static ErpModuleReport config(); static QWidget *create(QWidget *parent); };
struct LogisticsDashboardPage { static ErpModuleDashboard config(); static QWidget *create(QWidget *parent); };
struct LogisticsReportPage { static ErpModuleReport config(); static QWidget *create(QWidget *parent); };
struct PosDashboardPage { static ErpModuleDashboard config(); static QWidget *create(QWidget *parent); };
struct PmDashboardPage { static ErpModuleDashboard config(); static QWidget *create(QWidget *parent); };
struct PmReportPage { static ErpModuleReport config(); static QWidget *create(QWidget *parent); };
struct MarketingDashboardPage { static ErpModuleDashboard config(); static QWidget *create(QWidget *parent); };
struct MarketingReportPage { static ErpModuleReport config(); static QWidget *create(QWidget *parent); };

// Registers the fifteen pages under the route table's keys ("hrm/HrmDashboardPage", …).
void registerModuleDashboardPages(PageRegistry &registry);

} // namespace dashboard
} // namespace vando
