#include "sandbox/src/handlers/scm_stock_book.h"
#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

#include <cmath>

namespace vando::sandbox {

namespace {

const QString kScmPoModule = QStringLiteral("scm");
const QString kScmPoOrders = QStringLiteral("purchase-orders");
const QString kScmPoItems = QStringLiteral("purchase-order-items");
const QString kScmPoWarehouses = QStringLiteral("warehouses");
// A number that starts so is held for a checker instead of being written.
const QString kScmPoHoldPrefix = QStringLiteral("HOLD-");

std::string scmPoIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Amounts are summed in cents, the way the books keep them.
qint64 scmPoCents(const Json &value)
{
    double number = 0;
    if (value.is_number())
        number = value.get<double>();
    else if (value.is_string())
        number = QString::fromStdString(value.get<std::string>()).toDouble();
    return std::isfinite(number) ? std::llround(number * 100) : 0;
}

double scmPoNumber(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).toDouble();
    return 0;
}

QString scmPoNextNumber(HandlerContext &ctx)
{
    const int count = ctx.store.records(ctx.tenantId(), kScmPoModule, kScmPoOrders).size();
    return QStringLiteral("PO-%1-%2").arg(ctx.now.date().year()).arg(count + 1, 4, 10, QLatin1Char('0'));
}

QString scmPoSupplierName(HandlerContext &ctx, const QString &supplierId)
{
    const std::optional<Json> supplier = ctx.store.record(ctx.tenantId(), kScmPoModule, QStringLiteral("suppliers"), supplierId);
    if (!supplier)
        return {};
    for (const char *key : {"display_name", "name", "company_name"})
        if (const QString name = jsonText(*supplier, key); !name.isEmpty())
            return name;
    return {};
}

// Writes the order's lines as line records (ids kept, new ones numbered, missing ones deleted)
// and answers the order with its recomputed total and balance.
Json scmPoWriteLines(HandlerContext &ctx, const QString &orderId, Json order, const Json &items)
{
    const QList<Json> before = ctx.store.recordsWhere(ctx.tenantId(), kScmPoModule, kScmPoItems, QStringLiteral("$.purchase_order_id"), orderId);
    QStringList kept;
    qint64 subtotal = 0;
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        QString id = jsonText(item, "id");
        const bool known = !id.isEmpty() && ctx.store.record(ctx.tenantId(), kScmPoModule, kScmPoItems, id).has_value();
        if (id.isEmpty() || !known)
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const double quantity = scmPoNumber(item, "quantity");
        const qint64 lineCents = std::llround(quantity * double(scmPoCents(item.value("unit_price", Json(0)))));
        subtotal += lineCents;
        Json line{{"id", id.toStdString()},
                  {"purchase_order_id", orderId.toStdString()},
                  {"product_id", item.value("product_id", Json())},
                  {"quantity", quantity},
                  {"unit_price", scmPoNumber(item, "unit_price")},
                  {"line_total", double(lineCents) / 100}};
        if (known)
            ctx.store.replaceRecord(ctx.tenantId(), kScmPoModule, kScmPoItems, id, line);
        else
            ctx.store.insertRecord(ctx.tenantId(), kScmPoModule, kScmPoItems, id, line);
        kept.append(id);
    }
    for (const Json &old : before) {
        const QString id = jsonText(old, "id");
        if (!kept.contains(id))
            ctx.store.softDeleteRecord(ctx.tenantId(), kScmPoModule, kScmPoItems, id, old, QString::fromStdString(scmPoIso(ctx.now)));
    }
    const qint64 total = subtotal + scmPoCents(order.value("freight_cost", Json(0))) + scmPoCents(order.value("duty_cost", Json(0)))
                         + scmPoCents(order.value("other_charges", Json(0)));
    const qint64 paid = scmPoCents(order.value("paid_amount", Json(0)));
    order["total_amount"] = double(total) / 100;
    order["paid_amount"] = double(paid) / 100;
    order["balance_due"] = double(total - paid) / 100;
    return order;
}

SandboxReply scmPoHeld()
{
    const std::string approval = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    return {202, Json{{"message", "Submitted for approval"}, {"data", {{"approval_id", approval}}}}};
}

SandboxReply scmPoSave(HandlerContext &ctx, const QString &existingId)
{
    if (!ctx.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    if (jsonText(ctx.body, "supplier_id").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("supplier_id is required"));
    const Json items = ctx.body.value("items", Json::array());
    if (!items.is_array() || items.empty())
        return SandboxReply::error(422, QStringLiteral("At least one item is required"));
    std::optional<Json> stored;
    if (!existingId.isEmpty()) {
        stored = ctx.store.record(ctx.tenantId(), kScmPoModule, kScmPoOrders, existingId);
        if (!stored)
            return SandboxReply::error(404, QStringLiteral("Purchase order not found"));
        const QString status = jsonText(*stored, "status").toLower();
        if (status != QLatin1String("draft") && status != QLatin1String("pending"))
            return SandboxReply::error(409, QStringLiteral("Only a draft or pending purchase order can be changed"));
    }
    if (jsonText(ctx.body, "po_number").startsWith(kScmPoHoldPrefix))
        return scmPoHeld();
    const QString id = existingId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : existingId;
    Json order = stored.value_or(Json{{"id", id.toStdString()}, {"created_at", scmPoIso(ctx.now)}, {"paid_amount", 0}});
    for (auto it = ctx.body.begin(); it != ctx.body.end(); ++it)
        if (it.key() != "items" && it.key() != "id")
            order[it.key()] = it.value();
    if (jsonText(order, "po_number").trimmed().isEmpty())
        order["po_number"] = scmPoNextNumber(ctx).toStdString();
    if (jsonText(order, "status").isEmpty())
        order["status"] = "draft";
    order["supplier_name"] = scmPoSupplierName(ctx, jsonText(order, "supplier_id")).toStdString();
    order["updated_at"] = scmPoIso(ctx.now);
    order = scmPoWriteLines(ctx, id, std::move(order), items);
    if (stored)
        ctx.store.replaceRecord(ctx.tenantId(), kScmPoModule, kScmPoOrders, id, order);
    else
        ctx.store.insertRecord(ctx.tenantId(), kScmPoModule, kScmPoOrders, id, order);
    return {existingId.isEmpty() ? 201 : 200, Json{{"data", order}}};
}

// Stock comes in: the level of the product in the warehouse rises and the movement is written.
// Goods received go through the same booking as a stock adjustment, so the inventory list and the
// stock journal show them as they show any other movement.
void scmPoBookReceipt(HandlerContext &ctx, const Json &movement)
{
    scmBookStock(ctx.store, ctx.tenantId(), movement, ctx.now);
}

struct ScmPoAction {
    const char *action;
    QStringList from;
    const char *to;
};

const ScmPoAction kScmPoActions[] = {
    {"receive", {"pending", "sent", "confirmed", "shipped"}, "received"},
    {"cancel", {"draft", "pending", "sent", "confirmed", "shipped"}, "cancelled"},
};

SandboxReply scmPoAct(HandlerContext &ctx, const ScmPoAction &action)
{
    const QString id = ctx.param(QStringLiteral("id"));
    std::optional<Json> order = ctx.store.record(ctx.tenantId(), kScmPoModule, kScmPoOrders, id);
    if (!order)
        return SandboxReply::error(404, QStringLiteral("Purchase order not found"));
    const QString status = jsonText(*order, "status").toLower();
    if (!action.from.contains(status))
        return SandboxReply::error(409, QStringLiteral("A %1 purchase order cannot be %2").arg(status, QLatin1String(action.to)));
    if (jsonText(*order, "po_number").startsWith(kScmPoHoldPrefix))
        return scmPoHeld();
    if (QLatin1String(action.action) == QLatin1String("receive")) {
        // The order's warehouse, else the first one the tenant keeps.
        QString warehouse = jsonText(*order, "warehouse_id");
        if (warehouse.isEmpty()) {
            const QList<Json> warehouses = ctx.store.records(ctx.tenantId(), kScmPoModule, kScmPoWarehouses);
            warehouse = warehouses.isEmpty() ? QStringLiteral("main") : jsonText(warehouses.first(), "id");
        }
        for (const Json &line : ctx.store.recordsWhere(ctx.tenantId(), kScmPoModule, kScmPoItems, QStringLiteral("$.purchase_order_id"), id))
            scmPoBookReceipt(ctx, Json{{"product_id", jsonText(line, "product_id").toStdString()},
                                       {"warehouse_id", warehouse.toStdString()},
                                       {"quantity_delta", scmPoNumber(line, "quantity")},
                                       {"movement_type", "purchase_receipt"},
                                       {"reference_type", "purchase_order"},
                                       {"reference_id", id.toStdString()},
                                       {"notes", QString(QStringLiteral("Received against ") + jsonText(*order, "po_number")).toStdString()}});
        (*order)["received_at"] = scmPoIso(ctx.now);
    }
    (*order)["status"] = action.to;
    (*order)["updated_at"] = scmPoIso(ctx.now);
    ctx.store.replaceRecord(ctx.tenantId(), kScmPoModule, kScmPoOrders, id, *order);
    return {200, Json{{"message", action.action == std::string("receive") ? "Goods received" : "Purchase order cancelled"}, {"data", *order}}};
}

} // namespace

// Two orders against the demo suppliers and products: one still pending (it can be received),
// one already received.
void seedScmPurchaseOrders(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const struct {
        const char *id;
        const char *number;
        const char *supplier;
        const char *supplierName;
        const char *status;
        int daysAgo;
        const char *product;
        double quantity;
        double price;
    } orders[] = {
        {"scm-po-1", "PO-DEMO-0001", "scm-sup-1", "Mombasa Hardware Supplies", "pending", 3, "scm-prod-1", 20, 850},
        {"scm-po-2", "PO-DEMO-0002", "scm-sup-2", "Rift Valley Traders", "received", 12, "scm-prod-2", 5, 1200},
    };
    for (const auto &o : orders) {
        const double total = o.quantity * o.price;
        const Json order{{"id", o.id}, {"po_number", o.number}, {"supplier_id", o.supplier}, {"supplier_name", o.supplierName},
                         {"status", o.status}, {"order_date", now.addDays(-o.daysAgo).date().toString(Qt::ISODate).toStdString()},
                         {"delivery_date", now.addDays(7 - o.daysAgo).date().toString(Qt::ISODate).toStdString()},
                         {"freight_cost", 0}, {"duty_cost", 0}, {"other_charges", 0}, {"total_amount", total},
                         {"paid_amount", 0}, {"balance_due", total}, {"created_at", scmPoIso(now.addDays(-o.daysAgo))}};
        store.insertRecord(tenant, kScmPoModule, kScmPoOrders, QString::fromLatin1(o.id), order);
        const QString lineId = QString::fromLatin1(o.id) + QStringLiteral("-line-1");
        store.insertRecord(tenant, kScmPoModule, kScmPoItems, lineId,
                           Json{{"id", lineId.toStdString()}, {"purchase_order_id", o.id}, {"product_id", o.product},
                                {"quantity", o.quantity}, {"unit_price", o.price}, {"line_total", total}});
    }
}

void registerScmPurchaseHandlers(HandlerTable &table)
{
    table.add("POST", QStringLiteral("scm/purchase-orders"), [](HandlerContext &ctx) { return scmPoSave(ctx, QString()); });
    table.add("PUT", QStringLiteral("scm/purchase-orders/:id"),
              [](HandlerContext &ctx) { return scmPoSave(ctx, ctx.param(QStringLiteral("id"))); });
    for (const ScmPoAction &action : kScmPoActions)
        table.add("POST", QStringLiteral("scm/purchase-orders/:id/") + QLatin1String(action.action),
                  [&action](HandlerContext &ctx) { return scmPoAct(ctx, action); });
}

} // namespace vando::sandbox
