#pragma once

#include <QString>

class QWidget;

namespace vando {
class PageRegistry;
}

namespace vando::gateway {

// The batch payout page ("/payment-gateway/payouts/batch", and "/batch/:id" for a stored batch)
// and the history of stored batches ("/payment-gateway/payouts/batches").
QWidget *createPayoutBatchPage(const QString &batchId, QWidget *parent);
QWidget *createPayoutBatchHistoryPage(QWidget *parent);

void registerPayoutBatchPages(PageRegistry &registry);

} // namespace vando::gateway
