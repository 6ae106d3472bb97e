#include "vando_business/features/erp_scm/product_record.h"

#include <cmath>

namespace vando::scm {

namespace {

std::optional<QString> scmProductIdText(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value || value->is_null())
        return std::nullopt;
    return json::textForm(*value);
}

// A price as received: a number's own text (no grouping), or the text the server sent.
QString scmProductPriceText(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

bool scmProductFlag(const Json &record, const char *key, bool absent)
{
    return json::boolean(record, key).value_or(absent);
}

Json scmProductTextOrNull(const std::optional<QString> &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

Json scmProductPriceJson(const QString &text)
{
    const std::optional<Decimal> value = _parsePrice(text);
    return value ? value->toJson() : Json(nullptr);
}

} // namespace

const QList<ScmProductChoice> &scmProductTypes()
{
    static const QList<ScmProductChoice> types = {
        {QStringLiteral("goods"), {"Goods", "Biens", "Bidhaa"}, {}},
        {QStringLiteral("service"), {"Service", "Service", "Huduma"}, {}},
        {QStringLiteral("consumable"), {"Consumable", "Consommable", "Inayotumika"}, {}},
        {QStringLiteral("digital"), {"Digital", "Numérique", "Kidijitali"}, {}},
    };
    return types;
}

const QList<ScmProductChoice> &scmCostMethods()
{
    static const QList<ScmProductChoice> methods = {
        {QStringLiteral("standard"),
         {"Standard — fixed, never auto-updates", "Standard — fixe, jamais mis à jour automatiquement",
          "Kawaida — imara, haisasishwi kiotomatiki"},
         {"Standard", "Standard", "Kawaida"}},
        {QStringLiteral("moving_average"),
         {"Moving Average — weighted by receipts (recommended)", "Moyenne mobile — pondérée par les réceptions (recommandé)",
          "Wastani Unaosonga — kwa uzito wa mapokezi (inapendekezwa)"},
         {"Moving Average (recommended)", "Moyenne mobile (recommandé)", "Wastani Unaosonga (inapendekezwa)"}},
    };
    return methods;
}

std::optional<Decimal> _parsePrice(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    plain = plain.trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    return Decimal::parse(plain, 6);
}

ScmProductRecord ScmProductRecord::fromJson(const Json &record)
{
    ScmProductRecord out;
    out.name = json::text(record, "name");
    out.sku = json::text(record, "sku");
    out.barcode = json::text(record, "barcode");
    out.description = json::text(record, "description");
    out.price = scmProductPriceText(record, "price");
    out.buyPrice = scmProductPriceText(record, "buy_price");
    out.regularPrice = scmProductPriceText(record, "regular_price");
    out.unitCost = scmProductPriceText(record, "unit_cost");
    out.costMethod = json::text(record, "cost_method").trimmed().toLower() == QLatin1String("standard")
                         ? QStringLiteral("standard")
                         : QStringLiteral("moving_average");
    out.categoryId = scmProductIdText(record, "category_id");
    out.unitId = scmProductIdText(record, "unit_id");
    out.taxRateId = scmProductIdText(record, "tax_rate_id");
    if (const std::optional<QString> rate = scmProductIdText(record, "tax_rate"))
        out.taxRate = Decimal::parse(rate->trimmed(), 8);
    out.taxCode = scmProductIdText(record, "tax_code");
    out.canBeSold = scmProductFlag(record, "can_be_sold", true);
    out.canBePurchased = scmProductFlag(record, "can_be_purchased", true);
    out.canBeExpensed = scmProductFlag(record, "can_be_expensed", false);
    out.availableInPos = scmProductFlag(record, "available_in_pos", false);
    out.availableInEcommerce = scmProductFlag(record, "available_in_ecommerce", false);
    // A type the menu does not offer is kept as loaded and sent back unchanged.
    const QString type = json::text(record, "product_type");
    out.productType = type.trimmed().isEmpty() ? QStringLiteral("goods") : type;
    if (const Json *version = json::find(record, "version"); version && !version->is_null()) {
        if (version->is_number())
            out.version = qint64(std::trunc(version->get<double>()));
        else
            out.version = json::textForm(*version).value_or(QString()).trimmed().toLongLong();
    }
    return out;
}

bool ScmProductRecord::unitCostFollowsBuyPrice() const
{
    return unitCost.trimmed().isEmpty() || unitCost == buyPrice;
}

Json ScmProductRecord::payload(const std::optional<QString> &productId) const
{
    Json body = Json::object();
    body["name"] = name.trimmed().toStdString();
    body["sku"] = sku.trimmed().toStdString();
    body["barcode"] = barcode.trimmed().toStdString();
    body["description"] = description.trimmed().toStdString();
    body["category_id"] = scmProductTextOrNull(categoryId);
    body["unit_id"] = scmProductTextOrNull(unitId);
    body["price"] = scmProductPriceJson(price);
    body["buy_price"] = scmProductPriceJson(buyPrice);
    body["regular_price"] = scmProductPriceJson(regularPrice);
    if (!unitCost.trimmed().isEmpty())
        body["unit_cost"] = scmProductPriceJson(unitCost);
    body["cost_method"] = costMethod.toStdString();
    body["can_be_sold"] = canBeSold;
    body["can_be_purchased"] = canBePurchased;
    body["can_be_expensed"] = canBeExpensed;
    body["available_in_pos"] = availableInPos;
    body["available_in_ecommerce"] = availableInEcommerce;
    body["product_type"] = productType.toStdString();
    body["tax_rate_id"] = scmProductTextOrNull(taxRateId);
    body["tax_rate"] = taxRate ? taxRate->toJson() : Json(nullptr);
    body["tax_code"] = scmProductTextOrNull(taxCode);
    if (productId && version > 0)
        body["version"] = version;
    return body;
}

std::optional<Tr3> ScmProductRecord::unreadablePrice() const
{
    const std::pair<const QString *, Tr3> prices[] = {
        {&price, {"Sale Price", "Prix de vente", "Bei ya Kuuza"}},
        {&buyPrice, {"Buy Price (Cost)", "Prix d'achat (coût)", "Bei ya Kununua (Gharama)"}},
        {&regularPrice, {"Regular Price (MSRP)", "Prix normal (PVC)", "Bei ya Kawaida (MSRP)"}},
        {&unitCost, {"Unit Cost", "Coût unitaire", "Gharama ya Kitengo"}},
    };
    for (const auto &[text, label] : prices)
        if (!text->trimmed().isEmpty() && !_parsePrice(*text))
            return label;
    return std::nullopt;
}

QString scmTaxRateLabel(const Json &taxRate)
{
    QString name = json::text(taxRate, "name");
    if (name.isEmpty())
        name = json::text(taxRate, "code");
    const std::optional<double> rate = json::number(taxRate, "rate");
    return QStringLiteral("%1 (%2%)").arg(name).arg(qRound64(rate.value_or(0) * 100));
}

QString scmPublicationTitle(const Json &publication)
{
    const QString title = json::text(publication, "title");
    if (!title.isEmpty())
        return title;
    const QString id = scmProductIdText(publication, "id").value_or(QString());
    return QStringLiteral("Publication ") + id.left(8);
}

} // namespace vando::scm
