#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/handlers/scm_stock_book.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

#include <cmath>

namespace vando::sandbox {

namespace {

const QString kScmStockModule = QStringLiteral("scm");
const QString kScmStockLevels = QStringLiteral("inventory");
const QString kScmStockMovements = QStringLiteral("inventory-movements");

std::string scmStockIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// Ids arrive as texts or numbers; a level is matched on their text form so that "7" and 7 name
// the same product.
QString scmStockIdText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

double scmStockNumber(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return 0;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double value = QString::fromStdString(it->get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(value) ? value : 0;
    }
    return 0;
}

// Whole quantities are kept whole, as a stock-keeping server answers them ("12", not "12.0").
Json scmStockQuantity(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return Json(static_cast<qint64>(value));
    return Json(value);
}

bool scmStockSameLevel(const Json &level, const QString &product, const QString &warehouse, const QString &variant)
{
    return scmStockIdText(level, "product_id") == product && scmStockIdText(level, "warehouse_id") == warehouse
        && scmStockIdText(level, "product_variant_id") == variant;
}

// Levels of the filters given; an absent variant filter leaves variants alone, a given one must
// match exactly (a product-wide level is not that variant's stock).
SandboxReply scmStockListLevels(HandlerContext &ctx)
{
    const QUrlQuery &query = ctx.query();
    QList<Json> rows = ctx.store.records(ctx.tenantId(), kScmStockModule, kScmStockLevels);
    for (const char *key : {"product_id", "warehouse_id", "product_variant_id"}) {
        const QString name = QLatin1String(key);
        if (!query.hasQueryItem(name))
            continue;
        const QString value = query.queryItemValue(name, QUrl::FullyDecoded);
        rows.removeIf([&](const Json &row) { return scmStockIdText(row, key) != value; });
    }
    Json data = Json::array();
    for (const Json &row : rows)
        data.push_back(row);
    return {200, Json{{"data", data}}};
}

SandboxReply scmStockListMovements(HandlerContext &ctx)
{
    const QList<Json> rows = ctx.store.records(ctx.tenantId(), kScmStockModule, kScmStockMovements, QStringLiteral("$.created_at"), true);
    Json data = Json::array();
    for (const Json &row : rows)
        data.push_back(row);
    return {200, Json{{"data", data}}};
}

SandboxReply scmStockAdjust(HandlerContext &ctx)
{
    const Json &body = ctx.body;
    if (!body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    for (const char *key : {"product_id", "warehouse_id"})
        if (scmStockIdText(body, key).trimmed().isEmpty())
            return SandboxReply::error(422, QStringLiteral("%1 is required").arg(QLatin1String(key)));
    const auto delta = body.find("quantity_delta");
    if (delta == body.end() || !delta->is_number() || !std::isfinite(delta->get<double>()) || delta->get<double>() == 0)
        return SandboxReply::error(422, QStringLiteral("quantity_delta must be a non-zero number"));
    const QString product = scmStockIdText(body, "product_id");
    if (!ctx.store.record(ctx.tenantId(), kScmStockModule, QStringLiteral("products"), product))
        return SandboxReply::error(422, QStringLiteral("Product not found"));
    const QString warehouse = scmStockIdText(body, "warehouse_id");
    if (!ctx.store.record(ctx.tenantId(), kScmStockModule, QStringLiteral("warehouses"), warehouse))
        return SandboxReply::error(422, QStringLiteral("Warehouse not found"));

    Json movement{{"product_id", body["product_id"]}, {"warehouse_id", body["warehouse_id"]}, {"quantity_delta", *delta}};
    if (!scmStockIdText(body, "product_variant_id").isEmpty())
        movement["product_variant_id"] = body["product_variant_id"];
    movement["movement_type"] = body.value("reason", std::string("adjustment"));
    movement["reference_type"] = body.value("reference_type", std::string("manual"));
    movement["reference_id"] = body.value("reference_id", std::string());
    movement["notes"] = body.value("notes", std::string());
    const Json level = scmBookStock(ctx.store, ctx.tenantId(), movement, ctx.now);
    const double onHand = scmStockNumber(level, "quantity");
    const double available = onHand - scmStockNumber(level, "reserved_quantity");
    return {201, Json{{"message", "Stock adjusted"}, {"data", movement}, {"availability", {{"on_hand", scmStockQuantity(onHand)}, {"available", scmStockQuantity(available)}}}}};
}

} // namespace

Json scmBookStock(SandboxStore &store, const QString &tenant, const Json &movement, const QDateTime &now)
{
    const QString product = scmStockIdText(movement, "product_id");
    const QString warehouse = scmStockIdText(movement, "warehouse_id");
    const QString variant = scmStockIdText(movement, "product_variant_id");
    const double delta = scmStockNumber(movement, "quantity_delta");
    const std::string at = scmStockIso(now);

    std::optional<Json> level;
    for (const Json &row : store.records(tenant, kScmStockModule, kScmStockLevels))
        if (scmStockSameLevel(row, product, warehouse, variant)) {
            level = row;
            break;
        }
    if (level) {
        const double quantity = scmStockNumber(*level, "quantity") + delta;
        (*level)["quantity"] = scmStockQuantity(quantity);
        (*level)["updated_at"] = at;
        store.replaceRecord(tenant, kScmStockModule, kScmStockLevels, scmStockIdText(*level, "id"), *level);
    } else {
        const QString id = QStringLiteral("scm-stk-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        level = Json{{"id", id.toStdString()}, {"product_id", movement["product_id"]}, {"warehouse_id", movement["warehouse_id"]}};
        if (!variant.isEmpty())
            (*level)["product_variant_id"] = movement["product_variant_id"];
        (*level)["quantity"] = scmStockQuantity(delta);
        (*level)["reserved_quantity"] = 0;
        (*level)["created_at"] = at;
        (*level)["updated_at"] = at;
        store.insertRecord(tenant, kScmStockModule, kScmStockLevels, id, *level);
    }

    Json written = movement;
    const QString movementId = scmStockIdText(movement, "id").isEmpty()
        ? QStringLiteral("scm-mov-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        : scmStockIdText(movement, "id");
    written["id"] = movementId.toStdString();
    if (!written.contains("created_at"))
        written["created_at"] = at;
    store.insertRecord(tenant, kScmStockModule, kScmStockMovements, movementId, written);
    return *level;
}

// Stock of the demo products in the two demo warehouses, booked as movements so that the
// journal and the levels agree.
void seedScmStock(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const struct {
        const char *id;
        const char *product;
        const char *warehouse;
        double quantity;
        const char *type;
        int daysAgo;
    } rows[] = {
        {"scm-mov-1", "scm-prod-1", "scm-wh-1", 120, "initial_stock", 20},
        {"scm-mov-2", "scm-prod-1", "scm-wh-2", 40, "initial_stock", 20},
        {"scm-mov-3", "scm-prod-2", "scm-wh-1", 75.5, "initial_stock", 18},
        {"scm-mov-4", "scm-prod-1", "scm-wh-1", -3, "damage", 4},
    };
    for (const auto &r : rows)
        scmBookStock(store, tenant,
                     Json{{"id", r.id}, {"product_id", r.product}, {"warehouse_id", r.warehouse}, {"quantity_delta", r.quantity},
                          {"movement_type", r.type}, {"reference_type", "manual"}, {"reference_id", ""}, {"notes", ""},
                          {"created_at", scmStockIso(now.addDays(-r.daysAgo))}},
                     now.addDays(-r.daysAgo));
}

void registerScmStockHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "scm/inventory", scmStockListLevels},
        {"GET", "scm/inventory/movements", scmStockListMovements},
        {"POST", "scm/inventory/adjustments", scmStockAdjust},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
