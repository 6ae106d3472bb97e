#pragma once

#include "vando_core/src/api/api_response.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QString>

#include <optional>

namespace vando::sales {

// Which fee inputs a pricing method of the logistics back end reads.
struct DeliveryFeeNeeds {
    bool distance = false;
    bool weight = false;
    bool zone = false;
    bool packages = false;
    bool dimensions = false;
};

// "" when there is no configuration or it names no method.
QString _feeMethod(const std::optional<Json> &feeConfig);
DeliveryFeeNeeds deliveryFeeNeeds(const QString &method);

// A typed amount with its grouping commas dropped; absent when it is not a finite number.
std::optional<double> deliveryNumber(const QString &text);
// The same, 0 for a text that is not a number (the inputs that the method does not show).
double _number(const QString &text);
// A coordinate text (commas kept) as a JSON number, or null.
Json deliveryCoordinate(const QString &text);

// The texts of the fee inputs and coordinates as the page holds them.
struct DeliveryFeeInputs {
    QString distance;
    QString weight;
    QString packages;
    QString length;
    QString width;
    QString height;
    QString zone;
    QString pickupLat;
    QString pickupLng;
    QString deliveryLat;
    QString deliveryLng;
};

// The first shown number input whose text is not a number; absent when all read. Such a text
// would otherwise be priced as 0.
enum class DeliveryNumberInput { distance, weight, length, width, height };
std::optional<DeliveryNumberInput> unreadableFeeInput(const QString &method, const DeliveryFeeInputs &inputs);

// The body of POST /logistics/delivery-fees/calculate, every key present in its order.
Json deliveryFeeRequestBody(const Json &feeConfigId, const QString &method, const DeliveryFeeInputs &inputs);
// Appends the weight, zone, package and dimension keys to a delivery's creation body, by the
// same rules (the package count under "packages").
void putDeliveryFeeInputs(Json &body, const QString &method, const DeliveryFeeInputs &inputs);

// The configuration whose id is the settings' active one among the sales-channel rows.
std::optional<Json> selectActiveFeeConfig(const ApiResponse &settings, const ApiResponse &configurations);

// What a priced delivery shows and keeps: the amount in the currency's minor units and the fee
// line ("KES 1,250 - base + distance").
struct DeliveryFeeQuote {
    Money amount;
    QString currency;
    QString line;
};
DeliveryFeeQuote deliveryFeeQuote(const Json &answerBody);

} // namespace vando::sales
