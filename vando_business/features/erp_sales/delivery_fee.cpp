#include "vando_business/features/erp_sales/delivery_fee.h"

#include "vando_business/features/erp_sales/delivery_handoff_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSet>

#include <cmath>

namespace vando::sales {

QString _feeMethod(const std::optional<Json> &feeConfig)
{
    if (!feeConfig)
        return {};
    return json::optText(*feeConfig, "method").value_or(QString());
}

DeliveryFeeNeeds deliveryFeeNeeds(const QString &method)
{
    static const QSet<QString> byDistance{"per_km", "per_km_weight", "zone", "weight_zone", "flat_route", "weight_route", "zone_matrix"};
    static const QSet<QString> byWeight{"per_km_weight", "weight_zone", "weight_bracket", "dimensional_weight"};
    static const QSet<QString> byZone{"zone", "weight_zone", "flat_route", "weight_route", "zone_matrix"};
    DeliveryFeeNeeds needs;
    needs.distance = byDistance.contains(method);
    needs.weight = byWeight.contains(method);
    needs.zone = byZone.contains(method);
    needs.packages = method == QLatin1String("per_package");
    needs.dimensions = method == QLatin1String("dimensional_weight");
    return needs;
}

namespace {

std::optional<double> deliveryReal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

Json deliveryNumberOrNull(bool needed, const QString &text)
{
    return needed ? Json(_number(text)) : Json(nullptr);
}

} // namespace

std::optional<double> deliveryNumber(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return deliveryReal(plain);
}

double _number(const QString &text) { return deliveryNumber(text).value_or(0.0); }

Json deliveryCoordinate(const QString &text)
{
    const std::optional<double> value = deliveryReal(text);
    return value ? Json(*value) : Json(nullptr);
}

std::optional<DeliveryNumberInput> unreadableFeeInput(const QString &method, const DeliveryFeeInputs &inputs)
{
    const DeliveryFeeNeeds needs = deliveryFeeNeeds(method);
    const struct {
        bool shown;
        const QString &text;
        DeliveryNumberInput input;
    } checks[] = {
        {needs.weight, inputs.weight, DeliveryNumberInput::weight},
        {needs.distance, inputs.distance, DeliveryNumberInput::distance},
        {needs.dimensions, inputs.length, DeliveryNumberInput::length},
        {needs.dimensions, inputs.width, DeliveryNumberInput::width},
        {needs.dimensions, inputs.height, DeliveryNumberInput::height},
    };
    for (const auto &check : checks)
        if (check.shown && !deliveryNumber(check.text))
            return check.input;
    return std::nullopt;
}

namespace {

Json deliveryZone(const DeliveryFeeNeeds &needs, const QString &zone)
{
    const QString trimmed = zone.trimmed();
    return needs.zone && !trimmed.isEmpty() ? Json(trimmed) : Json(nullptr);
}

Json deliveryPackageCount(const QString &method, const QString &packages)
{
    if (method != QLatin1String("per_package"))
        return nullptr;
    bool ok = false;
    const qint64 count = packages.trimmed().toLongLong(&ok);
    return ok ? Json(count) : Json(1);
}

} // namespace

Json deliveryFeeRequestBody(const Json &feeConfigId, const QString &method, const DeliveryFeeInputs &inputs)
{
    const DeliveryFeeNeeds needs = deliveryFeeNeeds(method);
    const bool dimensional = needs.dimensions;
    Json body = Json::object();
    body["fee_config_id"] = feeConfigId;
    body["distance_km"] = _number(inputs.distance);
    body["pickup_lat"] = deliveryCoordinate(inputs.pickupLat);
    body["pickup_lng"] = deliveryCoordinate(inputs.pickupLng);
    body["delivery_lat"] = deliveryCoordinate(inputs.deliveryLat);
    body["delivery_lng"] = deliveryCoordinate(inputs.deliveryLng);
    body["weight_kg"] = deliveryNumberOrNull(needs.weight, inputs.weight);
    body["zone"] = deliveryZone(needs, inputs.zone);
    body["package_count"] = deliveryPackageCount(method, inputs.packages);
    body["length_cm"] = deliveryNumberOrNull(dimensional, inputs.length);
    body["width_cm"] = deliveryNumberOrNull(dimensional, inputs.width);
    body["height_cm"] = deliveryNumberOrNull(dimensional, inputs.height);
    return body;
}

void putDeliveryFeeInputs(Json &body, const QString &method, const DeliveryFeeInputs &inputs)
{
    const DeliveryFeeNeeds needs = deliveryFeeNeeds(method);
    body["weight_kg"] = deliveryNumberOrNull(needs.weight, inputs.weight);
    body["zone"] = deliveryZone(needs, inputs.zone);
    body["packages"] = deliveryPackageCount(method, inputs.packages);
    body["length_cm"] = deliveryNumberOrNull(needs.dimensions, inputs.length);
    body["width_cm"] = deliveryNumberOrNull(needs.dimensions, inputs.width);
    body["height_cm"] = deliveryNumberOrNull(needs.dimensions, inputs.height);
}

std::optional<Json> selectActiveFeeConfig(const ApiResponse &settings, const ApiResponse &configurations)
{
    const Json &settingsBody = settings.isSuccess() && settings.body().is_object() ? settings.body() : json::emptyObject();
    const Json *activeValue = json::find(settingsBody, "active_fee_config_id");
    const std::optional<QString> active = activeValue ? json::textForm(*activeValue) : std::nullopt;
    if (!active || !configurations.isSuccess())
        return std::nullopt;
    const Json &rows = configurations.list();
    for (const Json &row : rows) {
        if (!row.is_object())
            continue;
        const Json *id = json::find(row, "id");
        if (id && json::textForm(*id) == active)
            return row;
    }
    return std::nullopt;
}

DeliveryFeeQuote deliveryFeeQuote(const Json &answerBody)
{
    const Json &body = answerBody.is_object() ? answerBody : json::emptyObject();
    DeliveryFeeQuote quote;
    quote.currency = json::optText(body, "currency").value_or(QStringLiteral("KES"));
    const int decimals = currencyDecimals(quote.currency);
    quote.amount = Money::fromJson(json::find(body, "fee"), decimals).value_or(Money(decimals));
    const Json *breakdown = json::find(body, "breakdown");
    const QString breakdownText = breakdown ? json::textForm(*breakdown).value_or(QString()) : QString();
    quote.line = quote.currency + QLatin1Char(' ') + quote.amount.grouped() + QStringLiteral(" - ") + breakdownText;
    return quote;
}

namespace fee_text {
const Tr3 pricingMethod{"Pricing method: ", "Méthode de tarification : ", "Njia ya bei: "};
const Tr3 routeCoordinates{"Route coordinates (optional when a hub is configured)",
                           "Coordonnées de l'itinéraire (facultatives lorsqu'un hub est configuré)",
                           "Viwianishi vya njia (si lazima kituo kikiwa kimewekwa)"};
const Tr3 toLatitude{"To latitude", "Latitude de destination", "Latitudo ya mwisho"};
const Tr3 toLongitude{"To longitude", "Longitude de destination", "Longitudo ya mwisho"};
const Tr3 weight{"Weight (kg)", "Poids (kg)", "Uzito (kg)"};
const Tr3 distance{"Distance (km)", "Distance (km)", "Umbali (km)"};
const Tr3 zone{"Delivery zone (optional)", "Zone de livraison (facultatif)", "Eneo la uwasilishaji (si lazima)"};
const Tr3 packages{"Package count", "Nombre de colis", "Idadi ya vifurushi"};
const Tr3 length{"Length (cm)", "Longueur (cm)", "Urefu (cm)"};
const Tr3 width{"Width (cm)", "Largeur (cm)", "Upana (cm)"};
const Tr3 height{"Height (cm)", "Taille (cm)", "Urefu (cm)"};
const Tr3 loadingWarehouse{"Loading pickup warehouse...", "Chargement de l'entrepôt d'enlèvement...", "Inapakia ghala la kuchukulia..."};
const Tr3 warehouseRequired{"Pickup warehouse is required.", "L'entrepôt d'enlèvement est obligatoire.", "Ghala la kuchukulia linahitajika."};
const Tr3 addressRequired{"Delivery address is required.", "L'adresse de livraison est obligatoire.", "Anwani ya uwasilishaji inahitajika."};
const Tr3 noConfiguration{"No active Sales delivery-fee configuration found.", "Aucune configuration active des frais de livraison des ventes trouvée.",
                          "Hakuna usanidi hai wa ada ya uwasilishaji wa Mauzo uliopatikana."};
// A number the user typed that does not read would be priced as 0; it is refused instead.
const Tr3 notANumber{" must be a number.", " doit être un nombre.", " lazima iwe nambari."};
} // namespace fee_text

namespace {

namespace ft = fee_text;

using FeeAttempt = std::pair<ApiResponse, std::exception_ptr>;

QCoro::Task<FeeAttempt> feeGet(QString path, QueryParams query)
{
    FeeAttempt out;
    try {
        out.first = co_await ApiClient::instance().get(std::move(path), std::move(query));
    } catch (...) {
        out.second = std::current_exception();
    }
    co_return out;
}

QCoro::Task<ApiResponse> feePost(QString path, Json body)
{
    co_return co_await ApiClient::instance().post(std::move(path), std::move(body));
}

const Tr3 &feeInputLabel(DeliveryNumberInput input)
{
    switch (input) {
    case DeliveryNumberInput::distance:
        return ft::distance;
    case DeliveryNumberInput::weight:
        return ft::weight;
    case DeliveryNumberInput::length:
        return ft::length;
    case DeliveryNumberInput::width:
        return ft::width;
    case DeliveryNumberInput::height:
        break;
    }
    return ft::height;
}

} // namespace

DeliveryFeeInputs CreateDeliveryPage::currentFeeInputs() const
{
    return {
        .distance = m_distance->text(),
        .weight = m_weight->text(),
        .packages = m_packages->text(),
        .length = m_length->text(),
        .width = m_width->text(),
        .height = m_height->text(),
        .zone = m_zone->text(),
        .pickupLat = m_pickupLat.text(),
        .pickupLng = m_pickupLng.text(),
        .deliveryLat = m_deliveryLat->text(),
        .deliveryLng = m_deliveryLng->text(),
    };
}

QCoro::Task<> CreateDeliveryPage::_loadFeeConfig()
{
    QPointer<CreateDeliveryPage> self(this);
    QueryParams sales{{QStringLiteral("channel"), QStringLiteral("sales")}};
    auto settingsCall = feeGet(QStringLiteral("/logistics/settings"), {});
    auto configurationsCall = feeGet(QStringLiteral("/logistics/delivery-fees"), std::move(sales));
    const FeeAttempt settings = co_await settingsCall;
    const FeeAttempt configurations = co_await configurationsCall;
    if (!self)
        co_return;
    const std::exception_ptr failure = settings.second ? settings.second : configurations.second;
    // A failed load ends like a missing configuration, so the page does not wait forever; the
    // connection sentence says why.
    if (failure)
        showFailure(failure);
    m_feeConfig = failure ? std::nullopt : selectActiveFeeConfig(settings.first, configurations.first);
    m_loadingFeeConfig = false;
    render();
}

QCoro::Task<bool> CreateDeliveryPage::_calculateFee()
{
    QPointer<CreateDeliveryPage> self(this);
    const auto refuse = [this](const QString &text) {
        m_feeMessage = text;
        m_feeLineIsQuote = false;
        render();
    };
    if (m_loadingWarehouse) {
        refuse(ft::loadingWarehouse.text());
        co_return false;
    }
    if (m_warehouseNotice) {
        refuse(*m_warehouseNotice);
        co_return false;
    }
    if (!m_pickupWarehouse) {
        refuse(ft::warehouseRequired.text());
        co_return false;
    }
    if (m_address.text().trimmed().isEmpty()) {
        refuse(ft::addressRequired.text());
        co_return false;
    }
    if (m_loadingFeeConfig || !m_feeConfig) {
        refuse(ft::noConfiguration.text());
        co_return false;
    }
    const QString method = _feeMethod(m_feeConfig);
    const DeliveryFeeInputs inputs = currentFeeInputs();
    if (const std::optional<DeliveryNumberInput> unreadable = unreadableFeeInput(method, inputs)) {
        refuse(feeInputLabel(*unreadable).text() + ft::notANumber.text());
        co_return false;
    }
    const Json *configId = json::find(*m_feeConfig, "id");
    const Json body = deliveryFeeRequestBody(configId ? *configId : Json(nullptr), method, inputs);
    m_feeBusy = true;
    m_feeMessage.reset();
    render();
    std::optional<ApiResponse> answer;
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/logistics/delivery-fees/calculate");
        answer = co_await feePost(path, body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    m_feeBusy = false;
    if (failure || !answer->isSuccess()) {
        refuse(failure ? userFacingConnectionError(failure) : answer->message());
        co_return false;
    }
    const DeliveryFeeQuote quote = deliveryFeeQuote(answer->body());
    m_fee = quote.amount;
    m_feeLine = quote.line;
    m_feeMessage = quote.line;
    m_feeLineIsQuote = true;
    render();
    co_return true;
}

void CreateDeliveryPage::retranslateFee()
{
    m_coordinatesCaption->setText(ft::routeCoordinates.text());
    m_deliveryLatLabel->setText(ft::toLatitude.text());
    m_deliveryLngLabel->setText(ft::toLongitude.text());
    m_weightLabel->setText(ft::weight.text());
    m_distanceLabel->setText(ft::distance.text());
    m_zoneLabel->setText(ft::zone.text());
    m_packagesLabel->setText(ft::packages.text());
    m_lengthLabel->setText(ft::length.text());
    m_widthLabel->setText(ft::width.text());
    m_heightLabel->setText(ft::height.text());
}

void CreateDeliveryPage::renderFee()
{
    const QString method = _feeMethod(m_feeConfig);
    const DeliveryFeeNeeds needs = deliveryFeeNeeds(method);
    m_methodLine->setText(ft::pricingMethod.text() + method);
    m_coordinatesCaption->setVisible(needs.distance);
    m_coordinatesRow->setVisible(needs.distance);
    m_weightBox->setVisible(needs.weight);
    m_distanceBox->setVisible(needs.distance);
    m_distanceSpinner->setVisible(m_measuring);
    m_zoneLabel->parentWidget()->setVisible(needs.zone);
    m_packagesLabel->parentWidget()->setVisible(needs.packages);
    m_dimensionsRow->setVisible(needs.dimensions);
    m_feeLineLabel->setVisible(m_feeMessage.has_value());
    m_feeLineLabel->setText(m_feeMessage.value_or(QString()));
    const QColor tone = m_feeLineIsQuote ? erptone::on(QColor(0xFF2E7D32)) : erptone::error();
    m_feeLineLabel->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name()));
}

} // namespace vando::sales
