#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kScmProdModule = QStringLiteral("scm");
const QString kScmProdResource = QStringLiteral("products");

std::string scmProdIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// What the client may not set: the server's own keys.
Json scmProdWritable(const Json &body)
{
    Json out = body;
    for (const char *key : {"id", "version", "created_at", "updated_at", "deleted_at"})
        out.erase(key);
    return out;
}

qint64 scmProdVersionOf(const Json &record)
{
    const auto it = record.find("version");
    if (it == record.end())
        return 0;
    if (it->is_number())
        return it->get<qint64>();
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).toLongLong();
    return 0;
}

// The server answers a product with the names of its category and unit, which the list shows.
void scmProdNameLinks(HandlerContext &ctx, Json &doc)
{
    const auto nameOf = [&](const char *idKey, const QString &resource) -> Json {
        const QString linked = jsonText(doc, idKey);
        if (linked.isEmpty())
            return nullptr;
        const std::optional<Json> record = ctx.store.record(ctx.tenantId(), kScmProdModule, resource, linked);
        return record ? record->value("name", Json()) : Json();
    };
    doc["category_name"] = nameOf("category_id", QStringLiteral("product-categories"));
    doc["unit_of_measure"] = nameOf("unit_id", QStringLiteral("units-of-measure"));
}

SandboxReply scmProdCreate(HandlerContext &ctx)
{
    if (!ctx.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    if (jsonText(ctx.body, "name").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("name is required"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json doc{{"id", id.toStdString()}};
    doc.update(scmProdWritable(ctx.body));
    doc["version"] = 1;
    doc["created_at"] = scmProdIso(ctx.now);
    doc["updated_at"] = doc["created_at"];
    scmProdNameLinks(ctx, doc);
    ctx.store.insertRecord(ctx.tenantId(), kScmProdModule, kScmProdResource, id, doc);
    return {201, Json{{"data", doc}}};
}

// An update names the revision it was loaded at; one that another save has passed is refused,
// so that the later writer sees the other's changes before overwriting them.
SandboxReply scmProdUpdate(HandlerContext &ctx)
{
    if (!ctx.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    const QString id = ctx.param(QStringLiteral("id"));
    const std::optional<Json> existing = ctx.store.record(ctx.tenantId(), kScmProdModule, kScmProdResource, id);
    if (!existing)
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    const qint64 stored = scmProdVersionOf(*existing);
    if (ctx.body.contains("version") && scmProdVersionOf(ctx.body) != stored)
        return SandboxReply::error(409, QStringLiteral("This product was changed by someone else"));
    Json doc{{"id", id.toStdString()}};
    doc.update(scmProdWritable(ctx.body));
    doc["version"] = stored + 1;
    doc["created_at"] = existing->value("created_at", scmProdIso(ctx.now));
    doc["updated_at"] = scmProdIso(ctx.now);
    scmProdNameLinks(ctx, doc);
    ctx.store.replaceRecord(ctx.tenantId(), kScmProdModule, kScmProdResource, id, doc);
    return {200, Json{{"data", doc}}};
}

} // namespace

// A few products so that the stock, purchasing and storefront pages open on something; the first
// two carry a barcode, a unit cost and a category.
void seedScmProducts(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const struct {
        const char *id;
        const char *name;
        const char *sku;
        const char *barcode;
        int price;
        int buyPrice;
        const char *category;
        const char *type;
    } products[] = {
        {"scm-prod-1", "Black Tea 500g", "BT-500", "6161101234566", 240, 180, "scm-cat-2", "goods"},
        {"scm-prod-2", "Drinking Chocolate 400g", "DC-400", "6161101234573", 350, 270, "scm-cat-2", "goods"},
        {"scm-prod-3", "Delivery Service", "SRV-DEL", "", 500, 0, "", "service"},
    };
    for (const auto &p : products) {
        Json doc{{"id", p.id},
                 {"name", p.name},
                 {"sku", p.sku},
                 {"barcode", p.barcode},
                 {"description", ""},
                 {"price", p.price},
                 {"buy_price", p.buyPrice},
                 {"regular_price", p.price},
                 {"cost_method", "moving_average"},
                 {"can_be_sold", true},
                 {"can_be_purchased", std::string(p.type) == "goods"},
                 {"can_be_expensed", false},
                 {"available_in_pos", std::string(p.type) == "goods"},
                 {"available_in_ecommerce", false},
                 {"product_type", p.type},
                 {"version", 1},
                 {"created_at", scmProdIso(now.addDays(-30))},
                 {"updated_at", scmProdIso(now.addDays(-30))}};
        if (*p.category) {
            doc["category_id"] = p.category;
            doc["category_name"] = "Hot Drinks";
            doc["unit_cost"] = p.buyPrice;
            doc["unit_id"] = "scm-uom-1";
            doc["unit_of_measure"] = "Piece";
        }
        store.insertRecord(tenant, kScmProdModule, kScmProdResource, QString::fromLatin1(p.id), doc);
    }
}

void registerScmProductHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"POST", "scm/products", scmProdCreate},
        {"PUT", "scm/products/:id", scmProdUpdate},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
