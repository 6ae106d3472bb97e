#pragma once

#include <QString>

namespace vando {
struct ErpFormConfig;
struct ErpListConfig;
class PageRegistry;
} // namespace vando

namespace vando::accounting {

// The treasury's record lists and forms: cash forecasts, liquidity snapshots, bank transfers,
// intercompany counterparties, transactions and netting runs. None of these records has an edit
// page but the counterparty, so the other lists offer no Edit.
struct CashForecastListPage {
    static ErpListConfig config();
};
struct LiquiditySnapshotsListPage {
    static ErpListConfig config();
};
struct BankTransfersListPage {
    static ErpListConfig config();
};
struct BankTransferAddPage {
    static ErpFormConfig config();
};
struct ICCounterpartiesListPage {
    static ErpListConfig config();
};
struct ICCounterpartyAddPage {
    static ErpFormConfig config();
};
struct ICCounterpartyEditPage {
    static ErpFormConfig config(const QString &id);
};
struct ICTransactionsListPage {
    static ErpListConfig config();
};
struct ICTransactionAddPage {
    static ErpFormConfig config();
};
struct ICNettingRunsListPage {
    static ErpListConfig config();
};
struct ICNettingRunAddPage {
    static ErpFormConfig config();
};

void registerTreasuryPages(PageRegistry &registry);

} // namespace vando::accounting
