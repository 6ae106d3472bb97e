#pragma once

#include <QString>
#include <QCoro/QCoroTask>

namespace vando {

// The tenant's functional currency from the accounting settings, loaded once per tenant for the
// run; concurrent first uses share one request.
class TenantCurrency {
public:
    // The code, or an empty text when the server has none (asked again next time).
    static QCoro::Task<QString> load();
    // Two decimals, no grouping; the cached code in front when there is one: "KES 1500.00".
    static QString format(double amount);
    static QString cachedCode();
    // Forgets the cached code and reads it again: after a change of the functional currency, so
    // that amounts are no longer written in the old one. A load still in flight keeps its answer
    // to itself.
    static QCoro::Task<QString> reload();

    static void resetForTests();
};

} // namespace vando
