#pragma once

namespace vando {
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::accounting {

// Yearly budgets: listed and added only (rows can be deleted, not opened or edited).
struct BudgetsListPage {
    static ErpListConfig config();
};
struct BudgetAddPage {
    static ErpFormConfig config();
};

} // namespace vando::accounting
