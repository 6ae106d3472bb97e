#pragma once

#include <QList>
#include <QString>

namespace vando {
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::accounting {

struct TaxDetailSpec;

// The cost-centre record's form fields, in order.
QList<ErpField> _kCostCenterFields();

struct CostCentersListPage {
    static ErpListConfig config();
};
struct CostCenterAddPage {
    static ErpFormConfig config();
};
struct CostCenterEditPage {
    static ErpFormConfig config(const QString &id);
};
// The cost centre's own page, on the tax records' detail frame: its values with the activity
// panel below them.
struct CostCenterDetailPage {
    static TaxDetailSpec spec(const QString &id);
};

} // namespace vando::accounting
