#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::accounting {

// The ledger's record pages under the route table's keys: fixed assets, journal entries and
// expense claims ("accounting/AssetsListPage", ...).
void registerLedgerPages(PageRegistry &registry);

} // namespace vando::accounting
