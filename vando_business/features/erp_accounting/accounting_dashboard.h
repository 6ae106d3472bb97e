#pragma once

class QWidget;

namespace vando {
struct ErpModuleDashboard;
}

namespace vando::accounting {

// The accounting module's home at "/accounting/dashboard": a configuration of the shared module
// dashboard (figures, quick actions, latest invoices, monthly revenue).
struct AccountingDashboardPage {
    static ErpModuleDashboard config();
    static QWidget *create(QWidget *parent);
};

} // namespace vando::accounting
