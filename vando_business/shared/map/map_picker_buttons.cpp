#include "vando_ui/src/theme/vando_theme.h"
#include "vando_business/shared/map/map_picker_buttons.h"

#include "vando_business/core/services/maps_service.h"
#include "vando_business/shared/erp/erp_field_actions.h"
#include "vando_business/shared/erp/erp_fonts.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/map/device_location.h"
#include "vando_business/shared/map/map_picker_sheet.h"
#include "vando_business/shared/pickers/api_call.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QPushButton>

namespace vando {

namespace map_buttons_detail {

const Tr3 kPickOnMap{"Pick on map", "Choisir sur la carte", "Chagua kwenye ramani"};
const Tr3 kCurrentLocation{"Current Location", "Emplacement actuel", "Mahali pa Sasa"};
const Tr3 kCurrentLocationFailed{"Could not get current location: ", "Impossible d'obtenir la position actuelle : ",
                          "Imeshindwa kupata eneo la sasa: "};
const Tr3 kDrawBoundary{"Draw boundary", "Dessiner la limite", "Chora mpaka"};
const Tr3 kGetCoordinates{"Get coordinates from location", "Obtenir les coordonnées du lieu",
                          "Pata viwianishi kutoka eneo"};
const Tr3 kLocating{"Locating…", "Localisation en cours…", "Inatafuta eneo…"};
const Tr3 kEnterLocation{"Enter a Location first, then tap Get coordinates.",
                         "Entrez d'abord un emplacement, puis appuyez sur Obtenir les coordonnées.",
                         "Ingiza Mahali kwanza, kisha gonga Pata kuratibu."};
const Tr3 kFound{"Found: ", "Trouvé: ", "Imepatikana: "};
const Tr3 kLookupFailed{"Lookup failed: ", "Echec de la recherche : ", "Utafutaji umeshindwa: "};

QString notFound(const QString &text)
{
    return tr3(QStringLiteral("No coordinates found for \"%1\".").arg(text),
               QStringLiteral("Aucune coordonnée trouvée pour « %1 ».").arg(text),
               QStringLiteral("Hakuna kuratibu zilizopatikana kwa \"%1\".").arg(text));
}

const QColor kIconColor(0x5F, 0x63, 0xF2);

QPushButton *outlined(const char *objectName, const QString &icon)
{
    auto *button = new QPushButton;
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(VandoIcons::icon(icon, kIconColor, 18));
    button->setCursor(Qt::PointingHandCursor);
    // A see-through pill: its text is named here, or it would be the filled buttons' white on the
    // card.
    VandoTheme::follow(button, [button] {
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 18px;"
                                             " padding: 6px 14px; background: transparent; }"
                                             "QPushButton:disabled { color: %3; border-color: %4; }")
                                  .arg(erptone::text().name(), erptone::hint().name(), erptone::css(erptone::hint()),
                                       erptone::border().name()));
    });
    return button;
}

// Keeps the button's text in place while the spinner stands where the icon was.
QIcon blankIcon()
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString failureOf(std::exception_ptr error)
{
    return api_call_detail::failureText(error);
}

} // namespace map_buttons_detail

using namespace map_buttons_detail;

QString formatCoordinate(double value)
{
    return QString::number(value, 'f', 6);
}

QString polygonJson(const GeoPointList &points)
{
    Json list = Json::array();
    for (const GeoPoint &p : points)
        list.push_back(Json{{"lat", p.lat}, {"lng", p.lng}});
    return QString::fromUtf8(json::dump(list));
}

GeoPointList parsePolygonPoints(const QString &text)
{
    GeoPointList points;
    const std::optional<Json> decoded = json::parse(text);
    if (!decoded || !decoded->is_array())
        return points;
    for (const Json &entry : *decoded) {
        if (!entry.is_object())
            continue;
        const Json *lat = json::find(entry, "lat");
        const Json *lng = json::find(entry, "lng");
        const std::optional<double> latValue = lat ? parseNumber(json::textForm(*lat).value_or(QString())) : std::nullopt;
        const std::optional<double> lngValue = lng ? parseNumber(json::textForm(*lng).value_or(QString())) : std::nullopt;
        if (latValue && lngValue)
            points.append({*latValue, *lngValue});
    }
    return points;
}

// ---- MapPickerButton ---------------------------------------------------------------------------

MapPickerButton::MapPickerButton(MapPickerButtonConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    auto *row = new FlowLayout(this, 8, 8);
    row->setContentsMargins(0, 0, 0, 0);
    m_pick = outlined("mapPickOnMap", QStringLiteral("map"));
    m_locate = outlined("mapCurrentLocation", QStringLiteral("my_location"));
    auto *spinnerLayout = new QHBoxLayout(m_locate);
    spinnerLayout->setContentsMargins(14, 0, 0, 0);
    m_spinner = new VandoSpinner(14, 2);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    spinnerLayout->addStretch(1);
    row->addWidget(m_pick);
    row->addWidget(m_locate);
    connect(m_pick, &QPushButton::clicked, this, &MapPickerButton::pickOnMap);
    connect(m_locate, &QPushButton::clicked, this, &MapPickerButton::useCurrentLocation);
    retranslate();
    render();
}

void MapPickerButton::retranslate()
{
    m_pick->setText(kPickOnMap.text());
    m_locate->setText(kCurrentLocation.text());
}

void MapPickerButton::render()
{
    m_pick->setEnabled(!m_busy);
    m_locate->setEnabled(!m_busy);
    m_spinner->setVisible(m_busy);
    m_locate->setIcon(m_busy ? blankIcon()
                             : VandoIcons::icon(QStringLiteral("my_location"), kIconColor, 18));
}

void MapPickerButton::pickOnMap()
{
    if (m_busy || !m_config.actions)
        return;
    runPick();
}

QCoro::Task<> MapPickerButton::runPick()
{
    QPointer<MapPickerButton> self(this);
    ErpFieldActions *actions = m_config.actions;
    const double lat = parseNumber(actions->getValue(m_config.latitudeKey)).value_or(m_config.defaultLatitude);
    const double lng = parseNumber(actions->getValue(m_config.longitudeKey)).value_or(m_config.defaultLongitude);
    QCoro::Task<std::optional<MapPickerResult>> picking = MapPickerSheet::show(this, lat, lng);
    const std::optional<MapPickerResult> result = co_await std::move(picking);
    if (!self || !result)
        co_return;
    const MapPickerButtonConfig &config = self->m_config;
    config.actions->setValue(config.latitudeKey, formatCoordinate(result->latitude));
    config.actions->setValue(config.longitudeKey, formatCoordinate(result->longitude));
    if (config.addressKey && !result->formattedAddress.value_or(QString()).isEmpty())
        config.actions->setValue(*config.addressKey, *result->formattedAddress);
}

void MapPickerButton::useCurrentLocation()
{
    if (m_busy || !m_config.actions)
        return;
    runLocate();
}

QCoro::Task<> MapPickerButton::runLocate()
{
    QPointer<MapPickerButton> self(this);
    m_busy = true;
    render();
    std::optional<GeoPoint> position;
    QString failure;
    try {
        QCoro::Task<GeoPoint> request = currentDevicePosition();
        position = co_await std::move(request);
    } catch (...) {
        failure = failureOf(std::current_exception());
    }
    if (!self)
        co_return;
    if (!position) {
        VandoSnack::info(self.data(), kCurrentLocationFailed.text() + failure);
        self->m_busy = false;
        self->render();
        co_return;
    }
    ErpFieldActions *actions = self->m_config.actions;
    actions->setValue(self->m_config.latitudeKey, formatCoordinate(position->lat));
    actions->setValue(self->m_config.longitudeKey, formatCoordinate(position->lng));
    if (const std::optional<QString> addressKey = self->m_config.addressKey) {
        std::optional<QString> address;
        try {
            const QString path = QStringLiteral("/maps/reverse-geocode");
            const Json body{{"lat", position->lat}, {"lng", position->lng}};
            QCoro::Task<ApiResponse> call = ApiClient::instance().post(path, body);
            const ApiResponse response = co_await std::move(call);
            if (response.isSuccess() && response.body().is_object())
                if (const Json *formatted = json::find(response.body(), "formatted_address"))
                    address = json::textForm(*formatted);
        } catch (...) {
            address.reset();
        }
        if (!self)
            co_return;
        if (!address.value_or(QString()).isEmpty())
            self->m_config.actions->setValue(*addressKey, *address);
    }
    self->m_busy = false;
    self->render();
}

void MapPickerButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_pick)
        retranslate();
    QWidget::changeEvent(event);
}

// ---- MapPolygonPickerButton --------------------------------------------------------------------

MapPolygonPickerButton::MapPolygonPickerButton(MapPolygonPickerButtonConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = outlined("mapDrawBoundary", QStringLiteral("draw"));
    m_button->setText(kDrawBoundary.text());
    row->addWidget(m_button);
    row->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &MapPolygonPickerButton::drawBoundary);
}

void MapPolygonPickerButton::drawBoundary()
{
    if (m_config.actions)
        runDraw();
}

QCoro::Task<> MapPolygonPickerButton::runDraw()
{
    QPointer<MapPolygonPickerButton> self(this);
    const GeoPointList existing = parsePolygonPoints(m_config.actions->getValue(m_config.pointsKey));
    MapPickerOptions options{.mode = MapPickerMode::polygon, .title = kDrawBoundary.text(), .initialPoints = existing};
    const std::optional<double> lat = existing.isEmpty() ? std::nullopt : std::optional(existing.first().lat);
    const std::optional<double> lng = existing.isEmpty() ? std::nullopt : std::optional(existing.first().lng);
    QCoro::Task<std::optional<MapPickerResult>> drawing = MapPickerSheet::show(this, lat, lng, std::move(options));
    const std::optional<MapPickerResult> result = co_await std::move(drawing);
    if (!self || !result || result->points.size() <= 2)
        co_return;
    const MapPolygonPickerButtonConfig &config = self->m_config;
    config.actions->setValue(config.pointsKey, polygonJson(result->points));
    config.actions->setValue(config.centerLatitudeKey, formatCoordinate(result->latitude));
    config.actions->setValue(config.centerLongitudeKey, formatCoordinate(result->longitude));
}

void MapPolygonPickerButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_button)
        m_button->setText(kDrawBoundary.text());
    QWidget::changeEvent(event);
}

// ---- GetCoordinatesButton ----------------------------------------------------------------------

GetCoordinatesButton::GetCoordinatesButton(GetCoordinatesButtonConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = outlined("mapGetCoordinates", QStringLiteral("my_location"));
    m_button->setFont(fontScaledBy(m_button->font(), 0.9));
    auto *spinnerLayout = new QHBoxLayout(m_button);
    spinnerLayout->setContentsMargins(14, 0, 0, 0);
    m_spinner = new VandoSpinner(12, 2);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignLeft | Qt::AlignVCenter);
    spinnerLayout->addStretch(1);
    row->addWidget(m_button);
    row->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &GetCoordinatesButton::lookUp);
    render();
}

void GetCoordinatesButton::render()
{
    m_button->setEnabled(!m_busy);
    m_button->setText((m_busy ? kLocating : kGetCoordinates).text());
    m_spinner->setVisible(m_busy);
    m_button->setIcon(m_busy ? blankIcon()
                             : VandoIcons::icon(QStringLiteral("my_location"), kIconColor, 18));
}

void GetCoordinatesButton::lookUp()
{
    if (m_busy || !m_config.actions)
        return;
    const QString address = m_config.actions->getValue(m_config.addressKey).trimmed();
    if (address.isEmpty()) {
        VandoSnack::info(this, kEnterLocation.text());
        return;
    }
    runLookUp(address);
}

QCoro::Task<> GetCoordinatesButton::runLookUp(QString address)
{
    QPointer<GetCoordinatesButton> self(this);
    m_busy = true;
    render();
    std::optional<OsmGeocodeResult> found;
    QString failure;
    bool failed = false;
    try {
        QCoro::Task<std::optional<OsmGeocodeResult>> search = OsmGeocodingService::search(address);
        found = co_await std::move(search);
    } catch (...) {
        failed = true;
        failure = failureOf(std::current_exception());
    }
    if (!self)
        co_return;
    if (failed) {
        VandoSnack::info(self.data(), kLookupFailed.text() + failure);
    } else if (!found) {
        VandoSnack::info(self.data(), notFound(address));
    } else {
        const GetCoordinatesButtonConfig &config = self->m_config;
        config.actions->setValue(config.latitudeKey, formatCoordinate(found->latitude));
        config.actions->setValue(config.longitudeKey, formatCoordinate(found->longitude));
        VandoSnack::info(self.data(), kFound.text() + found->formattedAddress);
    }
    self->m_busy = false;
    self->render();
}

void GetCoordinatesButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_button)
        render();
    QWidget::changeEvent(event);
}

} // namespace vando
