#pragma once

#include "vando_core/src/json/json.h"

namespace vando {
class PageRegistry;
struct ErpListConfig;
} // namespace vando

namespace vando::accounting {

// Edit and Delete are offered on invoices that are still drafts or pending (or carry no status).
bool invoiceCanEdit(const Json &row);
bool invoiceCanDelete(const Json &row);

// The customer invoice list.
class AccountingInvoicesListPage {
public:
    static ErpListConfig config();
};

// The customer invoices', credit notes' and invoice template's pages under the route table's
// keys ("accounting/AccountingInvoicesListPage", ...).
void registerInvoicePages(PageRegistry &registry);

} // namespace vando::accounting
