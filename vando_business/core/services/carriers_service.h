#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

class ApiClient;

// A tenant's account at a shipping carrier, as the server keeps it. The server's
// "owner_user_id", "credentials", "created_at" and "updated_at" are not kept.
struct CarrierConnection {
    QString id;
    QString kind;
    QString name;
    QString description;
    bool supportsRate = false;
    bool supportsLabel = false;
    bool supportsTracking = false;
    bool supportsPickup = false;
    bool supportsReturn = false;
    bool supportsIntl = false;
    bool supportsCod = false;
    QStringList supportedCountries;
    QStringList supportedCurrencies;
    QString baseUrl;
    QString accountNumber;
    QString webhookSecret;
    bool isTest = false;
    bool isActive = false;
    bool isDefault = false;
    int priority = 100;
    QString notes;

    // Flags are true only for the JSON true; priority is a JSON number truncated, else 100.
    static CarrierConnection fromJson(const Json &json);
};

// What the editor sends for a new or changed connection. `kind` and `credentials` go only into a
// new connection's body; an update takes its credentials separately.
struct CarrierConnectionInput {
    QString kind;
    QString name;
    QString description;
    Json credentials = Json::object();
    bool supportsRate = false;
    bool supportsLabel = false;
    bool supportsTracking = false;
    bool supportsPickup = false;
    bool supportsReturn = false;
    bool supportsIntl = false;
    bool supportsCod = false;
    QStringList supportedCountries;
    QStringList supportedCurrencies;
    QString baseUrl;
    QString accountNumber;
    QString webhookSecret;
    bool isTest = false;
    bool isActive = true;
    bool isDefault = false;
    int priority = 100;
    QString notes;
};

struct CarrierConnectionCreateResult {
    bool ok = false;
    QString id;
    QString error;

    static CarrierConnectionCreateResult success(const QString &id) { return {true, id, {}}; }
    static CarrierConnectionCreateResult failure(const QString &message) { return {false, {}, message}; }
};

struct CarrierConnectionUpdateResult {
    bool ok = false;
    QString error;

    static CarrierConnectionUpdateResult success() { return {true, {}}; }
    static CarrierConnectionUpdateResult failure(const QString &message) { return {false, message}; }
};

enum class CarrierCredentialType { text, secret, boolean, select };

// One credential input of a carrier kind, as the editor asks for it.
struct CarrierCredentialField {
    QString key;
    QString label;
    QString help;
    CarrierCredentialType type = CarrierCredentialType::text;
    bool required = false;
    // {"value", "label"} maps; only select inputs have any.
    Json options = Json::array();
};

// Kind → label, in the order the editor offers them.
const QList<QPair<QString, QString>> &carrierKinds();
// The credential inputs of a kind, in the editor's order; none for "custom", "internal_fleet"
// and unknown kinds.
QList<CarrierCredentialField> carrierCredentialFields(const QString &kind);
// The seven "supports_*" flags a new connection of the kind starts with, in body order.
Json defaultCapabilitiesFor(const QString &kind);

// The server's carrier-connection resource. HTTP errors never raise: they give an empty list or a
// failure with the server's message. Transport failures reach the caller.
class CarriersService {
public:
    static inline const QString kPath = QStringLiteral("/ecommerce/shipping/carriers");

    explicit CarriersService(ApiClient &api);
    CarriersService();

    QCoro::Task<QList<CarrierConnection>> list();
    QCoro::Task<CarrierConnectionCreateResult> create(CarrierConnectionInput values);
    // Without credentials the server keeps the stored ones.
    QCoro::Task<CarrierConnectionUpdateResult> update(QString id, CarrierConnectionInput values,
                                                      std::optional<Json> credentials = std::nullopt);
    QCoro::Task<CarrierConnectionUpdateResult> del(QString id);

    // The request bodies, in the server's key order.
    static Json createBody(const CarrierConnectionInput &values);
    static Json updateBody(const CarrierConnectionInput &values, const std::optional<Json> &credentials);

private:
    ApiClient &m_api;
};

} // namespace vando
