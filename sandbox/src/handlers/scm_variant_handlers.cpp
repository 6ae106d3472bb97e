#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kScmVarModule = QStringLiteral("scm");
const QString kScmVarProducts = QStringLiteral("products");
const QString kScmVarVariants = QStringLiteral("product-variants");
const QString kScmVarAttributes = QStringLiteral("product-attributes");
const QString kScmVarAttributeValues = QStringLiteral("product-attribute-values");
const QString kScmVarShop = QStringLiteral("ecommerce");
const QString kScmVarStorefronts = QStringLiteral("storefronts");
const QString kScmVarPublications = QStringLiteral("product-publications");

std::string scmVarNow(const HandlerContext &c)
{
    return c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString scmVarText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number())
        return QString::fromStdString(value.dump());
    return {};
}

Json scmVarList(const QList<Json> &rows)
{
    Json list = Json::array();
    for (const Json &row : rows)
        list.push_back(row);
    return Json{{"data", list}};
}

// A variant's values as the client shows them: each chosen value with its attribute's name.
Json scmVarNamedValues(const HandlerContext &c, const Json &values)
{
    Json named = Json::array();
    if (!values.is_array())
        return named;
    for (const Json &entry : values) {
        if (!entry.is_object() || !entry.contains("attribute_value_id"))
            continue;
        const QString valueId = scmVarText(entry["attribute_value_id"]);
        Json out{{"attribute_value_id", valueId.toStdString()}};
        if (const auto value = c.store.record(c.tenantId(), kScmVarModule, kScmVarAttributeValues, valueId)) {
            out["attribute_value"] = value->value("value", std::string());
            const QString attributeId = scmVarText(value->value("attribute_id", Json()));
            if (const auto attribute = c.store.record(c.tenantId(), kScmVarModule, kScmVarAttributes, attributeId)) {
                out["attribute_id"] = attributeId.toStdString();
                out["attribute_name"] = attribute->value("name", std::string());
            }
        }
        named.push_back(out);
    }
    return named;
}

SandboxReply scmVarListVariants(HandlerContext &c)
{
    const QString productId = c.param(QStringLiteral("id"));
    if (!c.store.record(c.tenantId(), kScmVarModule, kScmVarProducts, productId))
        return SandboxReply::error(404, QStringLiteral("Product not found"));
    return {200, scmVarList(c.store.recordsWhere(c.tenantId(), kScmVarModule, kScmVarVariants, QStringLiteral("$.product_id"), productId))};
}

SandboxReply scmVarCreateVariant(HandlerContext &c)
{
    const QString productId = c.param(QStringLiteral("id"));
    if (!c.store.record(c.tenantId(), kScmVarModule, kScmVarProducts, productId))
        return SandboxReply::error(404, QStringLiteral("Product not found"));
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A variant is a JSON object"));
    if (c.body.contains("price_delta") && !c.body["price_delta"].is_number())
        return SandboxReply::error(422, QStringLiteral("price_delta must be a number"));
    const QString id = QStringLiteral("scm-var-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json doc{{"id", id.toStdString()},
             {"product_id", productId.toStdString()},
             {"sku", c.body.value("sku", std::string())},
             {"barcode", c.body.value("barcode", std::string())},
             {"price_delta", c.body.value("price_delta", Json(0))},
             {"is_active", c.body.value("is_active", true)},
             {"values", scmVarNamedValues(c, c.body.value("values", Json::array()))},
             {"created_at", scmVarNow(c)},
             {"updated_at", scmVarNow(c)}};
    c.store.insertRecord(c.tenantId(), kScmVarModule, kScmVarVariants, id, doc);
    return {201, Json{{"data", doc}}};
}

SandboxReply scmVarDeleteVariant(HandlerContext &c)
{
    const QString productId = c.param(QStringLiteral("id"));
    const QString id = c.param(QStringLiteral("variantId"));
    const auto existing = c.store.record(c.tenantId(), kScmVarModule, kScmVarVariants, id);
    if (!existing || scmVarText(existing->value("product_id", Json())) != productId)
        return SandboxReply::error(404, QStringLiteral("Variant not found"));
    Json doc = *existing;
    doc["deleted_at"] = scmVarNow(c);
    c.store.softDeleteRecord(c.tenantId(), kScmVarModule, kScmVarVariants, id, doc, QString::fromStdString(scmVarNow(c)));
    return {200, Json{{"message", "Variant deleted"}, {"id", id.toStdString()}}};
}

SandboxReply scmVarStorefronts(HandlerContext &c)
{
    return {200, scmVarList(c.store.records(c.tenantId(), kScmVarShop, kScmVarStorefronts))};
}

// One publication per product and storefront: publishing again updates it.
SandboxReply scmVarPublish(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A publication is a JSON object"));
    const QString storefrontId = scmVarText(c.body.value("storefront_id", Json()));
    const QString productId = scmVarText(c.body.value("product_id", Json()));
    if (storefrontId.isEmpty() || productId.isEmpty())
        return SandboxReply::error(422, QStringLiteral("storefront_id and product_id are required"));
    if (!c.store.record(c.tenantId(), kScmVarShop, kScmVarStorefronts, storefrontId))
        return SandboxReply::error(422, QStringLiteral("Unknown storefront"));
    if (!c.body.contains("price") || !c.body["price"].is_number() || c.body["price"].get<double>() < 0)
        return SandboxReply::error(422, QStringLiteral("price must be a number not below zero"));
    for (const Json &row : c.store.recordsWhere(c.tenantId(), kScmVarShop, kScmVarPublications, QStringLiteral("$.product_id"), productId)) {
        if (scmVarText(row.value("storefront_id", Json())) != storefrontId)
            continue;
        Json doc = row;
        doc.update(c.body);
        doc["updated_at"] = scmVarNow(c);
        const QString id = scmVarText(row.value("id", Json()));
        c.store.replaceRecord(c.tenantId(), kScmVarShop, kScmVarPublications, id, doc);
        return {200, Json{{"data", doc}}};
    }
    const QString id = QStringLiteral("scm-pub-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json doc{{"id", id.toStdString()}};
    doc.update(c.body);
    doc["created_at"] = scmVarNow(c);
    doc["updated_at"] = scmVarNow(c);
    c.store.insertRecord(c.tenantId(), kScmVarShop, kScmVarPublications, id, doc);
    return {201, Json{{"data", doc}}};
}

} // namespace

void registerScmVariantHandlers(HandlerTable &table)
{
    const struct {
        const char *method;
        const char *pattern;
        SandboxReply (*handler)(HandlerContext &);
    } routes[] = {
        {"GET", "scm/products/:id/variants", scmVarListVariants},
        {"POST", "scm/products/:id/variants", scmVarCreateVariant},
        {"DELETE", "scm/products/:id/variants/:variantId", scmVarDeleteVariant},
        {"GET", "ecommerce/merchant/storefronts", scmVarStorefronts},
        {"POST", "ecommerce/product-publications", scmVarPublish},
    };
    for (const auto &r : routes)
        table.add(r.method, QString::fromLatin1(r.pattern), r.handler);
}

// Warehouses the stock and purchasing demos name, storefronts to publish to and a product with
// variants.
void seedScmVariants(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const std::string at = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const auto put = [&](const QString &module, const char *resource, const char *id, Json doc) {
        Json full{{"id", id}};
        full.update(doc);
        full["created_at"] = at;
        full["updated_at"] = at;
        store.insertRecord(tenant, module, QString::fromLatin1(resource), QString::fromLatin1(id), full);
    };
    put(kScmVarModule, "warehouses", "scm-wh-1",
        {{"name", "Main Warehouse"}, {"location", "Enterprise Road, Industrial Area, Nairobi"}, {"latitude", -1.308},
         {"longitude", 36.851}, {"capacity", 5000}, {"is_default", true}});
    put(kScmVarModule, "warehouses", "scm-wh-2",
        {{"name", "Nairobi Depot"}, {"location", "Mombasa Road, Nairobi"}, {"latitude", -1.3295}, {"longitude", 36.8787},
         {"capacity", 1200}, {"is_default", false}});
    put(kScmVarShop, "storefronts", "scm-sf-1", {{"name", "Acme Online Shop"}});
    put(kScmVarShop, "storefronts", "scm-sf-2", {{"name", "Acme Wholesale"}});
    put(kScmVarShop, "categories", "scm-ecat-1", {{"name", "Groceries"}, {"storefront_id", "scm-sf-1"}});
    put(kScmVarShop, "categories", "scm-ecat-2", {{"name", "Household"}, {"storefront_id", "scm-sf-1"}});
    put(kScmVarModule, "product-variants", "scm-var-1",
        {{"product_id", "prd-1006"}, {"sku", "GB-42-BLK"}, {"barcode", "6001234567892"}, {"price_delta", 0}, {"is_active", true},
         {"values", Json::array({{{"attribute_value_id", "scm-attv-1"}, {"attribute_name", "Colour"}, {"attribute_value", "Black"}}})}});
    put(kScmVarModule, "product-variants", "scm-var-2",
        {{"product_id", "prd-1006"}, {"sku", "GB-42-YLW"}, {"barcode", ""}, {"price_delta", 150}, {"is_active", false},
         {"values", Json::array({{{"attribute_value_id", "scm-attv-2"}, {"attribute_name", "Colour"}, {"attribute_value", "Yellow"}}})}});
}

} // namespace vando::sandbox
