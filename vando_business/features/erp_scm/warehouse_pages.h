#pragma once

#include <QList>
#include <QString>

namespace vando {
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
class PageRegistry;
} // namespace vando

namespace vando::scm {

// The warehouse form's fields, in order; the add and the edit form share them.
QList<ErpField> _warehouseFields();

struct WarehousesListPage {
    static ErpListConfig config();
};
struct WarehouseAddPage {
    static ErpFormConfig config();
};
// A warehouse has no page of its own: its record route opens this form too.
struct WarehouseEditPage {
    static ErpFormConfig config(const QString &id);
};

// The variants page and the warehouse pages, under their route keys.
void registerVariantAndWarehousePages(PageRegistry &registry);

} // namespace vando::scm
