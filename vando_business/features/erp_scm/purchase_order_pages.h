#pragma once

#include "vando_core/src/json/json.h"

namespace vando {
struct ErpListConfig;
class PageRegistry;
} // namespace vando

namespace vando::scm {

// The purchase orders, each opened in the purchase order form; only an order still being drafted
// may be edited, and only one that never went out (or was called off) may be deleted.
struct PurchaseOrdersListPage {
    static ErpListConfig config();
    static bool mayEdit(const Json &row);
    static bool mayDelete(const Json &row);
};

void registerPurchaseOrderPages(PageRegistry &registry);

} // namespace vando::scm
