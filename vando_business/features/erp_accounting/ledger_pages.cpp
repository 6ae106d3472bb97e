#include "vando_business/features/erp_accounting/ledger_pages.h"

#include "vando_business/features/erp_accounting/asset_pages.h"
#include "vando_business/features/erp_accounting/expense_claim_pages.h"
#include "vando_business/features/erp_accounting/journal_entry_pages.h"

namespace vando::accounting {

void registerLedgerPages(PageRegistry &registry)
{
    registerAssetPages(registry);
    registerJournalEntryPages(registry);
    registerExpenseClaimPages(registry);
}

} // namespace vando::accounting
