#pragma once

#include "vando_business/testing/business_page_test.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_scm/inventory_pages.h"

namespace vando::scm::stocktest {

using test::FakeGateway;
using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::waitUntil;

inline const QString kProducts = QStringLiteral("/api/v1/scm/products");
inline const QString kWarehouses = QStringLiteral("/api/v1/scm/warehouses");
inline const QString kInventory = QStringLiteral("/api/v1/scm/inventory");
inline const QString kMovements = QStringLiteral("/api/v1/scm/inventory/movements");
inline const QString kAdjustments = QStringLiteral("/api/v1/scm/inventory/adjustments");

// A signed-in administrator's router over the scripted gateway, with the stock pages registered.
class StockPageTest : public test::BusinessPageTest {
protected:
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        registerStockPages(PageRegistry::instance());
    }
    static bool shown(QWidget *root, const QString &name)
    {
        auto *widget = root->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }
};

} // namespace vando::scm::stocktest
