#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::accounting {

// The accounting dashboard, financial statements, chart of accounts, cost centres and budgets
// under the route table's keys ("accounting/AccountingDashboardPage", ...).
void registerAccountingReportPages(PageRegistry &registry);

} // namespace vando::accounting
