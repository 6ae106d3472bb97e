#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUrl>
#include <QUuid>

#include <cmath>

namespace vando::sandbox {

namespace {

const QString kSalDelLogistics = QStringLiteral("logistics");
const QString kSalDelFees = QStringLiteral("delivery-fees");
const QString kSalDelSettings = QStringLiteral("settings");
const QString kSalDelCustomerOrders = QStringLiteral("customer-orders");
const QString kSalDelPickupPoints = QStringLiteral("pickup-points");
const QString kSalDelSettingsId = QStringLiteral("sal-logistics-settings");

std::string salDelIso(const QDateTime &time) { return time.toUTC().toString(Qt::ISODateWithMs).toStdString(); }

std::optional<double> salDelNumber(const Json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    const double value = it->get<double>();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

qint64 salDelCents(double amount) { return std::llround(amount * 100); }

Json salDelAmount(qint64 cents)
{
    if (cents % 100 == 0)
        return cents / 100;
    return double(cents) / 100;
}

// What each pricing method charges beyond the configuration's base fee: the rates it applies.
struct SalDelMethod {
    const char *method;
    bool byDistance;
    bool byWeight;
    bool byPackage;
    bool volumetric; // the weight is at least the parcel's volume over 5000
};

constexpr SalDelMethod kSalDelMethods[] = {
    {"per_km", true, false, false, false},        {"per_km_weight", true, true, false, false}, {"zone", true, false, false, false},
    {"weight_zone", true, true, false, false},    {"flat_route", false, false, false, false},  {"weight_route", false, true, false, false},
    {"zone_matrix", true, false, false, false},   {"weight_bracket", false, true, false, false},
    {"dimensional_weight", false, true, false, true}, {"per_package", false, false, true, false},
};

SandboxReply salDelSettings(HandlerContext &c)
{
    const std::optional<Json> settings = c.store.record(c.tenantId(), kSalDelLogistics, kSalDelSettings, kSalDelSettingsId);
    return {200, Json{{"data", settings ? *settings : Json{{"active_fee_config_id", nullptr}}}}};
}

SandboxReply salDelListFees(HandlerContext &c)
{
    const QString channel = c.query().queryItemValue(QStringLiteral("channel"), QUrl::FullyDecoded).trimmed();
    Json rows = Json::array();
    for (const Json &row : c.store.records(c.tenantId(), kSalDelLogistics, kSalDelFees))
        if (channel.isEmpty() || jsonText(row, "channel") == channel)
            rows.push_back(row);
    return {200, Json{{"data", rows}}};
}

SandboxReply salDelCalculate(HandlerContext &c)
{
    const QString configId = jsonText(c.body, "fee_config_id");
    const std::optional<Json> config = configId.isEmpty() ? std::nullopt : c.store.record(c.tenantId(), kSalDelLogistics, kSalDelFees, configId);
    if (!config)
        return SandboxReply::error(404, QStringLiteral("Delivery fee configuration not found"));
    const QString method = jsonText(*config, "method");
    const SalDelMethod *rule = nullptr;
    for (const SalDelMethod &m : kSalDelMethods)
        if (method == QLatin1String(m.method))
            rule = &m;
    if (!rule)
        return SandboxReply::error(422, QStringLiteral("Unsupported pricing method: %1").arg(method));
    const double distance = salDelNumber(c.body, "distance_km").value_or(0);
    double weight = salDelNumber(c.body, "weight_kg").value_or(0);
    const double packages = salDelNumber(c.body, "package_count").value_or(1);
    if (distance < 0 || weight < 0 || packages < 1)
        return SandboxReply::error(422, QStringLiteral("Distance and weight must not be negative; at least one package is sent"));
    if (rule->volumetric) {
        const double volume = salDelNumber(c.body, "length_cm").value_or(0) * salDelNumber(c.body, "width_cm").value_or(0) *
                              salDelNumber(c.body, "height_cm").value_or(0);
        weight = std::max(weight, volume / 5000);
    }
    const qint64 base = salDelCents(salDelNumber(*config, "base_fee").value_or(0));
    qint64 total = base;
    QStringList parts{QStringLiteral("base %1").arg(base / 100.0, 0, 'f', 2)};
    const struct {
        bool applies;
        const char *rateKey;
        double quantity;
        const char *unit;
    } charges[] = {
        {rule->byDistance, "rate_per_km", distance, "km"},
        {rule->byWeight, "rate_per_kg", weight, "kg"},
        {rule->byPackage, "rate_per_package", packages, "packages"},
    };
    for (const auto &charge : charges) {
        if (!charge.applies)
            continue;
        const qint64 cents = std::llround(salDelNumber(*config, charge.rateKey).value_or(0) * 100 * charge.quantity);
        total += cents;
        parts.append(QStringLiteral("%1 %2 %3").arg(charge.quantity, 0, 'f', 2).arg(QLatin1String(charge.unit)).arg(cents / 100.0, 0, 'f', 2));
    }
    return {200, Json{{"data", {{"fee", salDelAmount(total)}, {"currency", jsonText(*config, "currency").isEmpty() ? "KES" : jsonText(*config, "currency").toStdString()},
                                {"breakdown", parts.join(QStringLiteral(" + ")).toStdString()}}}}};
}

// A delivery made from a source document; a repeated idempotency key answers the delivery it made.
SandboxReply salDelCreateCustomerOrder(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(400, QStringLiteral("A JSON object is required"));
    for (const char *key : {"receiver_name", "delivery_address"})
        if (jsonText(c.body, key).trimmed().isEmpty())
            return SandboxReply::error(422, QStringLiteral("%1 is required").arg(QLatin1String(key)));
    const QString key = jsonText(c.body, "idempotency_key");
    if (!key.isEmpty()) {
        const QList<Json> earlier = c.store.recordsWhere(c.tenantId(), kSalDelLogistics, kSalDelCustomerOrders, QStringLiteral("$.idempotency_key"), key);
        if (!earlier.isEmpty())
            return {200, Json{{"data", earlier.first()}}};
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Json order = c.body;
    order["id"] = id.toStdString();
    order["created_at"] = salDelIso(c.now);
    order["updated_at"] = salDelIso(c.now);
    c.store.insertRecord(c.tenantId(), kSalDelLogistics, kSalDelCustomerOrders, id, order);
    return {201, Json{{"data", order}}};
}

// The order's total carries its delivery fee: a new fee replaces the old one in it.
SandboxReply salDelWriteOrderFee(HandlerContext &c)
{
    const QString id = c.param(QStringLiteral("id"));
    const QString module = QStringLiteral("sales");
    const QString resource = QStringLiteral("sales-orders");
    std::optional<Json> order = c.store.record(c.tenantId(), module, resource, id);
    if (!order)
        return SandboxReply::error(404, QStringLiteral("Sales order not found"));
    const std::optional<double> fee = salDelNumber(c.body, "delivery_fee");
    if (!fee || *fee < 0)
        return SandboxReply::error(422, QStringLiteral("delivery_fee must be a number of at least 0"));
    const qint64 previous = salDelCents(salDelNumber(*order, "delivery_fee").value_or(0));
    if (const std::optional<double> total = salDelNumber(*order, "total"))
        (*order)["total"] = salDelAmount(salDelCents(*total) - previous + salDelCents(*fee));
    (*order)["delivery_fee"] = salDelAmount(salDelCents(*fee));
    (*order)["updated_at"] = salDelIso(c.now);
    c.store.replaceRecord(c.tenantId(), module, resource, id, *order);
    return {200, Json{{"data", *order}}};
}

// A road is taken as a quarter longer than the great circle, at 40 km/h.
SandboxReply salDelDirections(HandlerContext &c)
{
    const Json origin = c.body.is_object() ? c.body.value("origin", Json::object()) : Json::object();
    const Json destination = c.body.is_object() ? c.body.value("destination", Json::object()) : Json::object();
    const std::optional<double> lat1 = salDelNumber(origin, "lat"), lng1 = salDelNumber(origin, "lng");
    const std::optional<double> lat2 = salDelNumber(destination, "lat"), lng2 = salDelNumber(destination, "lng");
    if (!lat1 || !lng1 || !lat2 || !lng2 || std::abs(*lat1) > 90 || std::abs(*lat2) > 90 || std::abs(*lng1) > 180 || std::abs(*lng2) > 180)
        return SandboxReply::error(422, QStringLiteral("origin and destination need lat and lng"));
    const double rad = M_PI / 180;
    const double a = std::pow(std::sin((*lat2 - *lat1) * rad / 2), 2) + std::cos(*lat1 * rad) * std::cos(*lat2 * rad) * std::pow(std::sin((*lng2 - *lng1) * rad / 2), 2);
    const double meters = std::round(12742000 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * 1.25);
    return {200, Json{{"data", {{"distance_meters", meters}, {"duration_seconds", std::round(meters / 40000 * 3600)}, {"mode", "driving"}}}}};
}

} // namespace

void registerSalesDeliveryHandlers(HandlerTable &table)
{
    table.add("GET", QStringLiteral("logistics/settings"), salDelSettings);
    table.add("GET", QStringLiteral("logistics/delivery-fees"), salDelListFees);
    table.add("POST", QStringLiteral("logistics/delivery-fees/calculate"), salDelCalculate);
    table.add("POST", QStringLiteral("logistics/customer-orders"), salDelCreateCustomerOrder);
    table.add("POST", QStringLiteral("sales/sales-orders/:id/delivery-fee"), salDelWriteOrderFee);
    table.add("POST", QStringLiteral("maps/directions"), salDelDirections);
}

// Two pickup points and one active sales fee configuration, priced per kilometre.
void seedSalesDelivery(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const std::string at = salDelIso(now);
    const struct {
        const char *id;
        const char *name;
        const char *city;
        const char *type;
    } points[] = {
        {"sal-pp-1", "Westlands Pickup Office", "Nairobi", "office"},
        {"sal-pp-2", "Mombasa Hub", "Mombasa", "hub"},
    };
    for (const auto &p : points)
        store.insertRecord(tenant, kSalDelLogistics, kSalDelPickupPoints, QString::fromLatin1(p.id),
                           Json{{"id", p.id}, {"name", p.name}, {"city", p.city}, {"type", p.type}, {"is_active", true}, {"created_at", at}});
    store.insertRecord(tenant, kSalDelLogistics, kSalDelFees, QStringLiteral("sal-fee-1"),
                       Json{{"id", "sal-fee-1"}, {"name", "Sales delivery per km"}, {"channel", "sales"}, {"method", "per_km"}, {"base_fee", 200},
                            {"rate_per_km", 50}, {"rate_per_kg", 0}, {"rate_per_package", 0}, {"currency", "KES"}, {"is_active", true},
                            {"created_at", at}});
    store.insertRecord(tenant, kSalDelLogistics, kSalDelSettings, kSalDelSettingsId,
                       Json{{"id", kSalDelSettingsId.toStdString()}, {"active_fee_config_id", "sal-fee-1"}});
}

} // namespace vando::sandbox
