#include "vando_business/features/erp_sales/delivery_destination.h"

#include "vando_business/features/erp_sales/delivery_handoff_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/map/device_location.h"
#include "vando_business/shared/map/map_picker_sheet.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace vando::sales {

namespace destination_text {
const Tr3 useCurrentLocation{"Use current location", "Utiliser la position actuelle", "Tumia mahali pa sasa"};
const Tr3 chooseOnMap{"Choose on map", "Choisir sur la carte", "Chagua kwenye ramani"};
} // namespace destination_text

namespace {

namespace dt = destination_text;

// The list opens just under the text field, whose top it is measured from.
constexpr int kListOffset = 58;
constexpr int kListFallbackWidth = 400;
constexpr double kEarthDiameterKm = 12742;

QCoro::Task<ApiResponse> destinationGet(QString path, QueryParams query)
{
    co_return co_await ApiClient::instance().get(std::move(path), std::move(query));
}

QCoro::Task<ApiResponse> destinationPost(QString path, Json body)
{
    co_return co_await ApiClient::instance().post(std::move(path), std::move(body));
}

std::optional<double> destinationDegrees(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QList<AddressSuggestion>> addressSuggestions(const ApiResponse &answer)
{
    if (!answer.isSuccess() || !answer.body().is_array())
        return std::nullopt;
    QList<AddressSuggestion> out;
    for (const Json &entry : answer.body()) {
        if (!entry.is_object())
            continue;
        AddressSuggestion suggestion{json::text(entry, "description"), json::text(entry, "place_id")};
        if (!suggestion.description.isEmpty())
            out.append(suggestion);
    }
    return out;
}

double haversineKm(double lat1, double lng1, double lat2, double lng2)
{
    const double toRadians = std::numbers::pi / 180;
    const double phi1 = lat1 * toRadians;
    const double phi2 = lat2 * toRadians;
    const double dPhi = (lat2 - lat1) * toRadians;
    const double dLambda = (lng2 - lng1) * toRadians;
    const double a = std::pow(std::sin(dPhi / 2), 2) + std::cos(phi1) * std::cos(phi2) * std::pow(std::sin(dLambda / 2), 2);
    return kEarthDiameterKm * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

std::optional<double> roadDistanceMeters(const ApiResponse &answer)
{
    if (!answer.isSuccess() || !answer.body().is_object())
        return std::nullopt;
    const Json *meters = json::find(answer.body(), "distance_meters");
    if (!meters || !meters->is_number())
        return std::nullopt;
    const double value = meters->get<double>();
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

QString destinationCoordinate(double degrees) { return QString::number(degrees, 'f', 7); }

SalesAddressField::SalesAddressField(SalesAddressFieldConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("addressLabel"));
    m_label->setTextFormat(Qt::PlainText);
    column->addWidget(m_label);

    m_row = new QWidget(this);
    m_row->setObjectName(QStringLiteral("addressRow"));
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    m_edit = new QPlainTextEdit(m_row);
    m_edit->setObjectName(QStringLiteral("addressText"));
    m_edit->setTabChangesFocus(true);
    m_edit->setFixedHeight(m_edit->fontMetrics().lineSpacing() * 2 + 16);
    row->addWidget(m_edit, 1);
    m_spinner = new VandoSpinner(16, 2, m_row);
    m_spinner->setObjectName(QStringLiteral("addressLocating"));
    m_spinner->hide();
    row->addWidget(m_spinner);
    m_locate = new QToolButton(m_row);
    m_locate->setObjectName(QStringLiteral("addressUseCurrentLocation"));
    m_map = new QToolButton(m_row);
    m_map->setObjectName(QStringLiteral("addressChooseOnMap"));
    for (QToolButton *button : {m_locate, m_map})
        row->addWidget(button);
    VandoTheme::follow(m_row, [this] {
        const QColor ink = VandoTheme::current().palette.primaryText;
        m_locate->setIcon(VandoIcons::icon(QStringLiteral("my_location"), ink, 20));
        m_map->setIcon(VandoIcons::icon(QStringLiteral("map"), ink, 20));
    });
    connect(m_locate, &QToolButton::clicked, this, [this] {
        if (m_config.onUseCurrentLocation)
            m_config.onUseCurrentLocation();
    });
    connect(m_map, &QToolButton::clicked, this, [this] {
        if (m_config.onPickOnMap)
            m_config.onPickOnMap();
    });
    column->addWidget(m_row);

    if (m_config.controller) {
        m_edit->setPlainText(m_config.controller->text());
        connect(m_config.controller, &TextController::textChanged, this, [this](const QString &text) {
            if (m_edit->toPlainText() == text)
                return;
            m_writing = true;
            m_edit->setPlainText(text);
            m_writing = false;
        });
    }
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (m_writing)
            return;
        const QString text = m_edit->toPlainText();
        if (m_config.controller)
            m_config.controller->setText(text);
        _changed(text);
    });

    _debounce.setSingleShot(true);
    _debounce.setInterval(kDebounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] { fetchSuggestions(m_pendingQuery); });
    setLabel(m_config.label);
    retranslate();
}

SalesAddressField::~SalesAddressField()
{
    _debounce.stop();
    closeList();
}

void SalesAddressField::setLabel(const QString &label)
{
    m_config.label = label;
    m_label->setText(label);
    m_edit->setAccessibleName(label);
}

void SalesAddressField::setLocating(bool locating)
{
    m_locating = locating;
    m_spinner->setVisible(locating);
    m_locate->setEnabled(!locating);
    m_map->setEnabled(!locating);
}

void SalesAddressField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void SalesAddressField::retranslate()
{
    m_locate->setToolTip(dt::useCurrentLocation.text());
    m_locate->setAccessibleName(dt::useCurrentLocation.text());
    m_map->setToolTip(dt::chooseOnMap.text());
    m_map->setAccessibleName(dt::chooseOnMap.text());
}

void SalesAddressField::_changed(const QString &text)
{
    _debounce.stop();
    const QString trimmed = text.trimmed();
    if (trimmed.size() >= 3) {
        m_pendingQuery = trimmed;
        _debounce.start();
    } else {
        closeList();
    }
}

QCoro::Task<> SalesAddressField::fetchSuggestions(QString query)
{
    QPointer<SalesAddressField> self(this);
    QueryParams params{{QStringLiteral("input"), query}};
    std::optional<QList<AddressSuggestion>> found;
    try {
        const QString path = QStringLiteral("/maps/autocomplete");
        const ApiResponse answer = co_await destinationGet(path, std::move(params));
        found = addressSuggestions(answer);
    } catch (...) {
        // A failed suggestion request leaves the list as it is; typing on asks again.
        found.reset();
    }
    if (!self || !found)
        co_return;
    _suggestions = *found;
    _showSuggestions();
}

void SalesAddressField::_showSuggestions()
{
    closeList();
    if (_suggestions.isEmpty())
        return;
    QWidget *host = window();
    auto *overlay = new QFrame(host);
    overlay->setObjectName(QStringLiteral("addressSuggestions"));
    auto *shadow = new QGraphicsDropShadowEffect(overlay);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 80));
    overlay->setGraphicsEffect(shadow);
    auto *layout = new QVBoxLayout(overlay);
    layout->setContentsMargins(0, 4, 0, 4);
    m_list = new QListWidget(overlay);
    m_list->setObjectName(QStringLiteral("addressSuggestionList"));
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    const VandoPalette &palette = VandoTheme::current().palette;
    const QIcon pin = VandoIcons::icon(QStringLiteral("location_on"), erptone::hint(), 18);
    for (const AddressSuggestion &suggestion : std::as_const(_suggestions))
        m_list->addItem(new QListWidgetItem(pin, suggestion.description));
    overlay->setStyleSheet(QStringLiteral("QFrame#addressSuggestions { background: %1; border: 1px solid %2; border-radius: 6px; }")
                               .arg(palette.card.name(), palette.border.name()));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { chooseSuggestion(m_list->row(item)); });
    layout->addWidget(m_list);
    _overlay = overlay;
    for (QWidget *w = m_row; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        if (w == host)
            break;
    }
    placeList();
}

void SalesAddressField::placeList()
{
    if (!_overlay)
        return;
    QWidget *host = _overlay->parentWidget();
    const int width = m_row->width() > 0 ? m_row->width() : kListFallbackWidth;
    const int rowHeight = m_list->sizeHintForRow(0) > 0 ? m_list->sizeHintForRow(0) : 28;
    const int height = qMin(int(_suggestions.size()), 6) * rowHeight + 10;
    _overlay->setGeometry(QRect(m_row->mapTo(host, QPoint(0, kListOffset)), QSize(width, height)));
    _overlay->setVisible(m_row->isVisible());
    _overlay->raise();
}

bool SalesAddressField::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (_overlay)
            placeList();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void SalesAddressField::closeList()
{
    if (!_overlay)
        return;
    QFrame *overlay = _overlay;
    _overlay = nullptr;
    m_list = nullptr;
    overlay->hide();
    overlay->deleteLater();
}

void SalesAddressField::chooseSuggestion(int row)
{
    if (row < 0 || row >= _suggestions.size())
        return;
    const AddressSuggestion chosen = _suggestions.at(row);
    _debounce.stop();
    m_writing = true;
    m_edit->setPlainText(chosen.description);
    m_writing = false;
    if (m_config.controller)
        m_config.controller->setText(chosen.description);
    closeList();
    if (m_config.onPlaceSelected)
        m_config.onPlaceSelected(chosen.placeId);
}

// The page's side of the destination: each way of choosing it ends in the same two steps, the
// coordinates (and perhaps an address) written, then the distance measured.

QCoro::Task<> CreateDeliveryPage::_geocodeDestination(QString placeId)
{
    QPointer<CreateDeliveryPage> self(this);
    std::optional<GeoPoint> point;
    try {
        const QString path = QStringLiteral("/maps/geocode");
        Json body{{"place_id", placeId}};
        const ApiResponse answer = co_await destinationPost(path, std::move(body));
        if (answer.isSuccess() && answer.body().is_object()) {
            const Json &location = json::object(answer.body(), "location");
            const Json *lat = json::find(location, "lat");
            const Json *lng = json::find(location, "lng");
            if (lat && lng && lat->is_number() && lng->is_number())
                point = GeoPoint{lat->get<double>(), lng->get<double>()};
        }
    } catch (...) {
        // The destination stays as it was; the address text the user chose is kept.
        point.reset();
    }
    if (!self || !point)
        co_return;
    _setDestination(point->lat, point->lng, std::nullopt);
    co_await _updateDistance();
}

QCoro::Task<> CreateDeliveryPage::_useCurrentDestination()
{
    QPointer<CreateDeliveryPage> self(this);
    m_locating = true;
    render();
    std::exception_ptr failure;
    try {
        DeviceLocationService &service = DeviceLocationService::instance();
        LocationPermission permission = co_await service.checkPermission();
        if (permission == LocationPermission::denied)
            permission = co_await service.requestPermission();
        if (permission == LocationPermission::granted) {
            const GeoPoint position = co_await service.currentPosition();
            std::optional<QString> address;
            try {
                Json body{{"lat", position.lat}, {"lng", position.lng}};
                const QString path = QStringLiteral("/maps/reverse-geocode");
                const ApiResponse answer = co_await destinationPost(path, std::move(body));
                if (answer.isSuccess() && answer.body().is_object())
                    address = json::optText(answer.body(), "formatted_address");
            } catch (...) {
                // Without an address the coordinates are still worth keeping.
                address.reset();
            }
            if (self) {
                _setDestination(position.lat, position.lng, address);
                co_await _updateDistance();
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        m_locating = false;
        render();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> CreateDeliveryPage::_pickDestination()
{
    QPointer<CreateDeliveryPage> self(this);
    const double lat = destinationDegrees(m_deliveryLat->text()).value_or(MapPickerSheet::kDefaultLatitude);
    const double lng = destinationDegrees(m_deliveryLng->text()).value_or(MapPickerSheet::kDefaultLongitude);
    MapPickerOptions options;
    options.mode = MapPickerMode::point;
    const std::optional<MapPickerResult> picked = co_await MapPickerSheet::show(this, lat, lng, std::move(options));
    if (!self || !picked)
        co_return;
    _setDestination(picked->latitude, picked->longitude, picked->formattedAddress);
    co_await _updateDistance();
}

void CreateDeliveryPage::_setDestination(double latitude, double longitude, std::optional<QString> address)
{
    m_deliveryLat->setText(destinationCoordinate(latitude));
    m_deliveryLng->setText(destinationCoordinate(longitude));
    if (address && !address->isEmpty())
        m_address.setText(*address);
    render();
}

QCoro::Task<> CreateDeliveryPage::_updateDistance()
{
    QPointer<CreateDeliveryPage> self(this);
    const std::optional<double> fromLat = destinationDegrees(m_pickupLat.text());
    const std::optional<double> fromLng = destinationDegrees(m_pickupLng.text());
    const std::optional<double> toLat = destinationDegrees(m_deliveryLat->text());
    const std::optional<double> toLng = destinationDegrees(m_deliveryLng->text());
    if (!fromLat || !fromLng || !toLat || !toLng)
        co_return;
    m_measuring = true;
    render();
    std::optional<double> meters;
    try {
        Json body{{"origin", {{"lat", *fromLat}, {"lng", *fromLng}}}, {"destination", {{"lat", *toLat}, {"lng", *toLng}}}, {"mode", "driving"}};
        const QString path = QStringLiteral("/maps/directions");
        const ApiResponse answer = co_await destinationPost(path, std::move(body));
        meters = roadDistanceMeters(answer);
    } catch (...) {
        // The straight-line distance below stands in for the road.
        meters.reset();
    }
    if (!self)
        co_return;
    const double km = meters ? *meters / 1000 : haversineKm(*fromLat, *fromLng, *toLat, *toLng);
    m_distance->setText(QString::number(km, 'f', 2));
    m_measuring = false;
    render();
}

} // namespace vando::sales
