#pragma once

#include <QList>
#include <QString>

namespace vando {
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
struct ErpDetailConfig;
} // namespace vando

namespace vando::accounting {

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
// The cost centre's own page: its values with the activity panel below them.
struct CostCenterDetailPage {
    static ErpDetailConfig config(const QString &id);
};

} // namespace vando::accounting
