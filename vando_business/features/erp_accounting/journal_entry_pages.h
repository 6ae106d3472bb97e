#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vando {
struct ErpFormConfig;
struct ErpListConfig;
class PageRegistry;
} // namespace vando

namespace vando::accounting {

// Journal entries "/accounting/journal-entries": the list and the two-sided add form. The add
// form starts from `initialValues` (the query of its location, by field key), which is how the
// bank reconciliation hands over a prepared entry.
ErpListConfig journalEntriesListConfig();
ErpFormConfig journalEntryAddConfig(QVariantMap initialValues);

// Why the entry would not balance as typed (a side posted against itself, or no positive
// amount to post), or nothing when it does.
std::optional<QString> journalEntryBalanceProblem(const Json &payload);

void registerJournalEntryPages(PageRegistry &registry);

} // namespace vando::accounting
