#pragma once

#include "sandbox/src/sandbox_store.h"

#include <QDateTime>
#include <QString>

namespace vando::sandbox {

// Books one stock movement the way every path that moves stock must (adjustments, goods received
// against a purchase order): the level of its "product_id", "warehouse_id" and optional
// "product_variant_id" is found or created, "quantity_delta" is added to it, and the movement is
// written to the journal with its time. Answers the level as it stands afterwards.
Json scmBookStock(SandboxStore &store, const QString &tenant, const Json &movement, const QDateTime &now);

} // namespace vando::sandbox
