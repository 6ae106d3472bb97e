#pragma once

#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/money/money.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vando {
class PageRegistry;
class PhoneField;
class VandoPageHeader;
class VandoSpinner;
} // namespace vando

namespace vando::sales {

class SalesAddressField;
struct DeliveryFeeInputs;

// Hands one sales order to logistics as a delivery: sender, receiver, pickup warehouse,
// destination and fulfilment, priced by the server with the tenant's sales fee configuration.
// The order page pushes it with the loaded order and reloads when it pops true.
class CreateDeliveryPage : public QWidget {
public:
    CreateDeliveryPage(std::optional<Json> initialOrder, std::optional<QString> orderId, QWidget *parent = nullptr);
    ~CreateDeliveryPage() override;

    const Json &order() const { return m_order; }
    bool isOrderLoadFailed() const { return m_orderLoadFailed; }
    bool isLoadingFeeConfig() const { return m_loadingFeeConfig; }
    bool isLoadingSender() const { return m_loadingSender; }
    bool isLoadingWarehouse() const { return m_loadingWarehouse; }
    bool isLoadingPickupPoints() const { return m_loadingPickupPoints; }
    bool isBusy() const { return m_feeBusy || m_creating; }
    bool isLocating() const { return m_locating; }
    bool isMeasuring() const { return m_measuring; }
    const std::optional<Json> &feeConfig() const { return m_feeConfig; }
    const std::optional<Json> &pickupWarehouse() const { return m_pickupWarehouse; }
    const std::optional<QString> &warehouseNotice() const { return m_warehouseNotice; }
    const std::optional<QString> &senderNotice() const { return m_senderNotice; }
    const std::optional<QString> &feeMessage() const { return m_feeMessage; }
    const std::optional<Money> &fee() const { return m_fee; }
    const QList<Json> &warehouses() const { return m_warehouses; }
    const QList<Json> &pickupPoints() const { return m_pickupPoints; }
    QString fulfillmentType() const { return m_fulfillmentType; }
    // Set once logistics has accepted the delivery; from then on the page only writes the fee onto
    // the order, never creates a second delivery.
    bool hasDelivery() const { return m_deliveryCreated; }
    const std::optional<QString> &deliveryId() const { return m_deliveryId; }
    TextController &address() { return m_address; }
    TextController &phone() { return m_phone; }
    TextController &senderPhone() { return m_senderPhone; }
    TextController &fromAddress() { return m_fromAddress; }
    TextController &pickupLat() { return m_pickupLat; }
    TextController &pickupLng() { return m_pickupLng; }
    SalesAddressField *addressField() const { return m_addressField; }

    // As the user does.
    void chooseFulfillmentType(const QString &type);
    void chooseOriginPoint(std::optional<QString> id);
    void chooseDestinationPoint(std::optional<QString> id);
    void setLastMileRequired(bool required);
    void choosePickupWarehouse(const QString &id);
    QCoro::Task<> _calculateAndCreate();
    QCoro::Task<bool> _calculateFee();
    QCoro::Task<> _geocodeDestination(QString placeId);
    QCoro::Task<> _useCurrentDestination();
    QCoro::Task<> _pickDestination();
    void goBack();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void retranslate();
    void render();
    void fillWarehouses();
    void fillPointSelectors();
    void start();

    QCoro::Task<> _loadOrder();
    QCoro::Task<> _loadOrderDefaults();
    QCoro::Task<> _loadReceiverDefaults();
    QCoro::Task<> _loadSenderDefaults();
    QCoro::Task<> _loadPickupWarehouse();
    QCoro::Task<> _loadPickupPoints();
    QCoro::Task<> _loadFeeConfig();
    void _applyPickupWarehouse(const Json &warehouse);
    QCoro::Task<> writeFeeOntoOrder();
    void _setDestination(double latitude, double longitude, std::optional<QString> address);
    QCoro::Task<> _updateDistance();
    void _returnToOrder(bool result);
    void showFailure(std::exception_ptr failure);

    void retranslateFee();
    void renderFee();
    DeliveryFeeInputs currentFeeInputs() const;
    Json creationBody() const;
    QString notesText() const;
    QString orderIdText() const;

    std::optional<Json> m_initialOrder;
    std::optional<QString> m_orderId;
    bool m_started = false;

    Json m_order = Json::object();
    bool m_orderLoadFailed = false;
    QList<Json> m_warehouses;
    std::optional<Json> m_pickupWarehouse;
    std::optional<QString> m_warehouseNotice;
    bool m_multipleWarehouses = false;
    bool m_loadingWarehouse = true;
    bool m_loadingSender = true;
    std::optional<QString> m_senderNotice;
    QString m_fulfillmentType = QStringLiteral("direct");
    bool m_lastMileRequired = false;
    std::optional<QString> m_originPickupPointId;
    std::optional<QString> m_destPickupPointId;
    QList<Json> m_pickupPoints;
    bool m_loadingPickupPoints = true;
    std::optional<Json> m_feeConfig;
    bool m_loadingFeeConfig = true;
    bool m_feeBusy = false;
    bool m_creating = false;
    std::optional<QString> m_feeMessage;
    std::optional<Money> m_fee;
    // The last computed fee as the line shows it; the confirmation and the notes quote it.
    QString m_feeLine;
    // The fee line is green only while it shows a computed fee.
    bool m_feeLineIsQuote = false;
    bool m_locating = false;
    bool m_measuring = false;
    bool m_deliveryCreated = false;
    std::optional<QString> m_deliveryId;
    // Repeated by a retry, so that a request that reached the server before its answer was lost
    // is not carried out twice.
    QString m_createKey;
    QString m_feeKey;

    TextController m_senderPhone;
    TextController m_phone;
    TextController m_address;
    TextController m_fromAddress;
    TextController m_pickupLat;
    TextController m_pickupLng;

    VandoPageHeader *m_header = nullptr;
    QToolButton *m_back = nullptr;
    QProgressBar *m_feeConfigProgress = nullptr;
    QLabel *m_methodLine = nullptr;
    QWidget *m_orderErrorRow = nullptr;
    QLabel *m_orderError = nullptr;
    QPushButton *m_orderRetry = nullptr;
    QLabel *m_recipientLabel = nullptr;
    QLineEdit *m_recipient = nullptr;
    PhoneField *m_phoneField = nullptr;
    QLabel *m_recipientEmailLabel = nullptr;
    QLineEdit *m_recipientEmail = nullptr;
    QProgressBar *m_senderProgress = nullptr;
    QWidget *m_senderNoticeRow = nullptr;
    QLabel *m_senderNoticeLabel = nullptr;
    QToolButton *m_companySettings = nullptr;
    QLabel *m_senderLabel = nullptr;
    QLineEdit *m_sender = nullptr;
    PhoneField *m_senderPhoneField = nullptr;
    QLabel *m_senderEmailLabel = nullptr;
    QLineEdit *m_senderEmail = nullptr;
    QProgressBar *m_warehouseProgress = nullptr;
    QFrame *m_warehouseCard = nullptr;
    QLabel *m_warehouseLabel = nullptr;
    QComboBox *m_warehouseBox = nullptr;
    QLabel *m_warehouseHelper = nullptr;
    QToolButton *m_scmWarehouses = nullptr;
    std::optional<QString> m_shownWarehouseId;
    SalesAddressField *m_addressField = nullptr;
    QLabel *m_scheduledLabel = nullptr;
    QLineEdit *m_scheduled = nullptr;
    QLabel *m_fulfillmentLabel = nullptr;
    QComboBox *m_fulfillmentBox = nullptr;
    QLabel *m_originLabel = nullptr;
    QProgressBar *m_originProgress = nullptr;
    QComboBox *m_originBox = nullptr;
    QCheckBox *m_lastMile = nullptr;
    QLabel *m_lastMileSubtitle = nullptr;
    QLabel *m_destLabel = nullptr;
    QProgressBar *m_destProgress = nullptr;
    QComboBox *m_destBox = nullptr;
    QLabel *m_coordinatesCaption = nullptr;
    QWidget *m_coordinatesRow = nullptr;
    QLabel *m_deliveryLatLabel = nullptr;
    QLineEdit *m_deliveryLat = nullptr;
    QLabel *m_deliveryLngLabel = nullptr;
    QLineEdit *m_deliveryLng = nullptr;
    QWidget *m_weightBox = nullptr;
    QLabel *m_weightLabel = nullptr;
    QLineEdit *m_weight = nullptr;
    QWidget *m_distanceBox = nullptr;
    QLabel *m_distanceLabel = nullptr;
    QLineEdit *m_distance = nullptr;
    VandoSpinner *m_distanceSpinner = nullptr;
    QLabel *m_zoneLabel = nullptr;
    QLineEdit *m_zone = nullptr;
    QLabel *m_packagesLabel = nullptr;
    QLineEdit *m_packages = nullptr;
    QWidget *m_dimensionsRow = nullptr;
    QLabel *m_lengthLabel = nullptr;
    QLineEdit *m_length = nullptr;
    QLabel *m_widthLabel = nullptr;
    QLineEdit *m_width = nullptr;
    QLabel *m_heightLabel = nullptr;
    QLineEdit *m_height = nullptr;
    QLabel *m_feeLineLabel = nullptr;
    QPushButton *m_submit = nullptr;
    VandoSpinner *m_submitSpinner = nullptr;
};

void registerDeliveryPages(PageRegistry &registry);

} // namespace vando::sales
