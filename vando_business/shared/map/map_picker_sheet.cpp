#include "vando_business/shared/map/map_picker_sheet.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/map/device_location.h"
#include "vando_business/shared/map/map_tiles.h"
#include "vando_business/shared/map/slippy_map_view.h"
#include "vando_business/shared/pickers/api_call.h"
#include "vando_core/src/api/api_client.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace vando {

namespace map_picker_detail {

const Tr3 kPickTitle{"Pick a Location", "Choisir un lieu", "Chagua Mahali"};
const Tr3 kZoneTitle{"Draw a Zone", "Tracer une zone", "Chora Eneo"};
const Tr3 kUndo{"Undo last point", "Annuler le dernier point", "Ondoa hatua ya mwisho"};
const Tr3 kClear{"Clear polygon", "Effacer le polygone", "Futa poligoni"};
const Tr3 kConfirm{"Confirm", "Confirmer", "Thibitisha"};
const Tr3 kSearchHint{"Search for a place...", "Rechercher un lieu...", "Tafuta mahali..."};
const Tr3 kUseLocation{"Use current location", "Utiliser la position actuelle", "Tumia mahali pa sasa"};
const Tr3 kPinPlaced{"Pin placed — confirm or move it", "Épingle placée — confirmez ou déplacez-la",
                     "Pini imewekwa — thibitisha au ihamisha"};
const Tr3 kAddPoints{"Add at least 3 points to complete the zone", "Ajoutez au moins 3 points pour délimiter la zone",
                     "Ongeza angalau pointi 3 kukamilisha eneo"};
const Tr3 kLocationFailed{"Could not get current location: ", "Impossible d'obtenir la position actuelle : ",
                          "Imeshindwa kupata eneo la sasa: "};
const QString kAttribution = QStringLiteral("© OpenStreetMap contributors");

const QColor kDeepPurple(0x67, 0x3A, 0xB7);
const QColor kHintBlue(0x1E, 0x88, 0xE5);
const QColor kPinRed(0xE5, 0x39, 0x35);
const QColor kLineBlue(0x21, 0x96, 0xF3);

QString pointsBanner(int n)
{
    return tr3(QStringLiteral("%1 points — confirm or adjust").arg(n), QStringLiteral("%1 points — confirmez ou ajustez").arg(n),
               QStringLiteral("Pointi %1 — thibitisha au rekebisha").arg(n));
}

// A map pin whose tip stands on (0, 0).
void paintPin(QPainter &p, const QColor &color, qreal height)
{
    const qreal r = height * 0.36;
    const QPointF centre(0, -height + r);
    QPainterPath pin;
    pin.moveTo(0, 0);
    pin.cubicTo(QPointF(-r * 0.35, -height * 0.35), QPointF(-r, centre.y() + r * 0.55), QPointF(-r, centre.y()));
    pin.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 180, -180);
    pin.cubicTo(QPointF(r, centre.y() + r * 0.55), QPointF(r * 0.35, -height * 0.35), QPointF(0, 0));
    p.setPen(QPen(color.darker(130), 1));
    p.setBrush(color);
    p.drawPath(pin);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r * 0.4, r * 0.4);
}

MapMarker hintMarker(const MapHintMarker &hint)
{
    const QString label = hint.label;
    QFont font = QApplication::font();
    font.setPixelSize(11);
    const int textWidth = QFontMetrics(font).horizontalAdvance(label) + 12;
    const qreal tagTop = -28 - 22;
    return MapMarker{
        .point = {hint.lat, hint.lng},
        .paint =
            [label, font, textWidth, tagTop](QPainter &p) {
                paintPin(p, kHintBlue, 28);
                if (label.isEmpty())
                    return;
                const QRectF tag(-textWidth / 2.0, tagTop, textWidth, 18);
                p.setPen(QPen(kHintBlue, 1));
                p.setBrush(Qt::white);
                p.drawRoundedRect(tag, 4, 4);
                p.setFont(font);
                p.setPen(QColor(0x21, 0x21, 0x21));
                p.drawText(tag, Qt::AlignCenter, label);
            },
        .hitBox = QRectF(-std::max(14, textWidth / 2), tagTop, std::max(28, textWidth), -tagTop),
    };
}

MapMarker pickedMarker(const GeoPoint &point)
{
    return MapMarker{.point = point, .paint = [](QPainter &p) { paintPin(p, kPinRed, 48); }, .hitBox = {}};
}

MapMarker vertexMarker(const GeoPoint &point, int number)
{
    return MapMarker{
        .point = point,
        .paint =
            [number](QPainter &p) {
                p.setPen(QPen(Qt::white, 2));
                p.setBrush(kDeepPurple);
                p.drawEllipse(QPointF(0, 0), 11, 11);
                QFont font = QApplication::font();
                font.setPixelSize(11);
                font.setBold(true);
                p.setFont(font);
                p.setPen(Qt::white);
                p.drawText(QRectF(-11, -11, 22, 22), Qt::AlignCenter, QString::number(number));
            },
        .hitBox = {},
    };
}

void addShadow(QWidget *panel)
{
    auto *shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 60));
    panel->setGraphicsEffect(shadow);
}

// One autocomplete entry: its description and place id, each as text (empty when missing).
std::pair<QString, QString> suggestionOf(const Json &entry)
{
    const Json *description = json::find(entry, "description");
    const Json *placeId = json::find(entry, "place_id");
    return {description ? json::textForm(*description).value_or(QString()) : QString(),
            placeId ? json::textForm(*placeId).value_or(QString()) : QString()};
}

std::optional<GeoPoint> locationOf(const ApiResponse &response)
{
    if (!response.isSuccess())
        return std::nullopt;
    const Json &payload = response.body();
    const Json *location = json::find(payload, "location");
    if (!location || !location->is_object())
        return std::nullopt;
    const Json *lat = json::find(*location, "lat");
    const Json *lng = json::find(*location, "lng");
    if (!lat || !lng || !lat->is_number() || !lng->is_number())
        return std::nullopt;
    return GeoPoint{lat->get<double>(), lng->get<double>()};
}

QString failureDescription(std::exception_ptr error)
{
    return api_call_detail::failureText(error);
}

} // namespace map_picker_detail

using namespace map_picker_detail;

QCoro::Task<std::optional<GeoPoint>> resolvePlaceLocation(ApiClient &api, QString address, QString placeId)
{
    QList<Json> candidates;
    if (!placeId.isEmpty())
        candidates.append(Json{{"place_id", placeId}});
    if (!address.isEmpty())
        candidates.append(Json{{"address", address}});
    for (const Json &candidate : candidates) {
        std::optional<GeoPoint> point;
        try {
            const QString path = QStringLiteral("/maps/geocode");
            QCoro::Task<ApiResponse> call = api.post(path, candidate);
            const ApiResponse response = co_await std::move(call);
            point = locationOf(response);
        } catch (...) {
            point.reset();
        }
        if (point)
            co_return point;
    }
    co_return std::nullopt;
}

MapPickerSheet::MapPickerSheet(MapPickerSheetConfig config, QWidget *parent)
    : QDialog(parent), m_config(std::move(config)), m_api(ApiClient::instance())
{
    setObjectName(QStringLiteral("mapPickerSheet"));
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint, true);
    if (m_config.mode == MapPickerMode::polygon && !m_config.initialPoints.isEmpty())
        m_vertices = m_config.initialPoints;
    if (m_config.mode == MapPickerMode::point)
        m_picked = GeoPoint{m_config.initialLatitude, m_config.initialLongitude};
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(350);
    connect(&m_debounce, &QTimer::timeout, this, [this] { fetchSuggestions(m_pendingQuery); });
    buildUi();
    m_map->moveTo({m_config.initialLatitude, m_config.initialLongitude}, 13);
    retranslate();
    render();
}

MapPickerSheet::~MapPickerSheet()
{
    m_closed = true;
    m_debounce.stop();
}

QCoro::Task<std::optional<MapPickerResult>> MapPickerSheet::show(QWidget *context, std::optional<double> lat,
                                                                 std::optional<double> lng, MapPickerOptions options)
{
    MapPickerSheetConfig config{
        .mode = options.mode,
        .initialLatitude = lat.value_or(kDefaultLatitude),
        .initialLongitude = lng.value_or(kDefaultLongitude),
        .initialPoints = options.initialPoints,
        .title = options.title,
        .tileUrlTemplate = MapTileSettings::urlTemplate(),
        .hintMarkers = options.hintMarkers,
        .hintPolyline = options.hintPolyline,
    };
    QPointer<MapPickerSheet> sheet = new MapPickerSheet(std::move(config), context ? context->window() : nullptr);
    sheet->open();
    co_await qCoro(sheet.data(), &QDialog::finished);
    std::optional<MapPickerResult> result;
    if (sheet) {
        result = sheet->result();
        sheet->deleteLater();
    }
    co_return result;
}

void MapPickerSheet::buildUi()
{
    // The sheet and its floating panels are the theme's cards: their labels take its text colour.
    setStyleSheet(QStringLiteral("#mapPickerSheet { background: %1; }").arg(VandoTheme::current().palette.card.name()));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("mapPickerAppBar"));
    bar->setFixedHeight(56);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 8, 0);
    const QColor iconColor = erptone::text();
    const auto toolButton = [&](const char *name, const char *icon) {
        auto *button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        button->setIconSize(QSize(22, 22));
        button->setIcon(VandoIcons::icon(QString::fromLatin1(icon), iconColor, 22));
        return button;
    };
    m_back = toolButton("mapPickerBack", "arrow_back");
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("mapPickerTitle"));
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    m_undo = toolButton("mapPickerUndo", "undo");
    m_clear = toolButton("mapPickerClear", "delete_outline");
    m_confirm = new QPushButton;
    m_confirm->setObjectName(QStringLiteral("mapPickerConfirm"));
    m_confirm->setFlat(true);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; padding: 6px 12px; }"
                                            "QPushButton:disabled { color: %2; }")
                                 .arg(VandoTheme::current().palette.primaryText.name(), erptone::hint().name()));
    barLayout->addWidget(m_back);
    barLayout->addWidget(m_title, 1);
    barLayout->addWidget(m_undo);
    barLayout->addWidget(m_clear);
    barLayout->addWidget(m_confirm);
    const bool polygon = m_config.mode == MapPickerMode::polygon;
    m_undo->setVisible(polygon);
    m_clear->setVisible(polygon);
    outer->addWidget(bar);

    m_mapArea = new QWidget;
    m_mapArea->setObjectName(QStringLiteral("mapPickerArea"));
    m_mapArea->installEventFilter(this);
    outer->addWidget(m_mapArea, 1);
    m_map = new SlippyMapView(m_config.tileUrlTemplate, m_mapArea);
    m_map->setAttribution(kAttribution);

    // The search panel floats over the top of the map.
    m_searchPanel = new QFrame(m_mapArea);
    m_searchPanel->setObjectName(QStringLiteral("mapSearchPanel"));
    m_searchPanel->setStyleSheet(QStringLiteral("#mapSearchPanel { background: %1; border-radius: 12px; }").arg(VandoTheme::current().palette.card.name()));
    addShadow(m_searchPanel);
    auto *panel = new QVBoxLayout(m_searchPanel);
    panel->setContentsMargins(8, 4, 8, 4);
    panel->setSpacing(0);
    auto *row = new QHBoxLayout;
    auto *searchIcon = new QLabel;
    searchIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("search"), 20, QColor(0x75, 0x75, 0x75)));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("mapSearch"));
    m_search->setFrame(false);
    m_search->setMinimumHeight(40);
    m_searchSpinner = new VandoSpinner(16, 2);
    m_searchSpinner->setObjectName(QStringLiteral("mapSearchSpinner"));
    m_searchClear = toolButton("mapSearchClear", "close");
    row->addWidget(searchIcon);
    row->addWidget(m_search, 1);
    row->addWidget(m_searchSpinner);
    row->addWidget(m_searchClear);
    panel->addLayout(row);
    m_suggestionList = new QListWidget;
    m_suggestionList->setObjectName(QStringLiteral("mapSuggestions"));
    m_suggestionList->setFrameShape(QFrame::NoFrame);
    m_suggestionList->setWordWrap(true);
    m_suggestionList->setTextElideMode(Qt::ElideRight);
    m_suggestionList->setStyleSheet(QStringLiteral("QListWidget::item { border-top: 1px solid #E0E0E0; padding: 6px; }"));
    panel->addWidget(m_suggestionList);

    m_locate = new QToolButton(m_mapArea);
    m_locate->setObjectName(QStringLiteral("mapUseLocation"));
    m_locate->setFixedSize(40, 40);
    m_locate->setIconSize(QSize(22, 22));
    m_locate->setIcon(VandoIcons::icon(QStringLiteral("my_location"), iconColor, 22));
    m_locate->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 12px; border: none; }").arg(VandoTheme::current().palette.card.name()));
    addShadow(m_locate);
    auto *locateLayout = new QHBoxLayout(m_locate);
    locateLayout->setContentsMargins(0, 0, 0, 0);
    m_locateSpinner = new VandoSpinner(18, 2);
    locateLayout->addWidget(m_locateSpinner, 0, Qt::AlignCenter);
    m_locate->setVisible(m_config.mode == MapPickerMode::point);

    m_banner = new QFrame(m_mapArea);
    m_banner->setObjectName(QStringLiteral("mapBanner"));
    m_banner->setStyleSheet(QStringLiteral("#mapBanner { background: %1; border-radius: 12px; }").arg(VandoTheme::current().palette.card.name()));
    addShadow(m_banner);
    auto *bannerLayout = new QHBoxLayout(m_banner);
    bannerLayout->setContentsMargins(14, 10, 14, 10);
    m_bannerText = new QLabel;
    m_bannerText->setObjectName(QStringLiteral("mapBannerText"));
    m_bannerText->setWordWrap(true);
    bannerLayout->addWidget(m_bannerText);

    VandoSnackHost::installLocal(this);

    connect(m_back, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_undo, &QToolButton::clicked, this, &MapPickerSheet::undoLastPoint);
    connect(m_clear, &QToolButton::clicked, this, &MapPickerSheet::clearPolygon);
    connect(m_confirm, &QPushButton::clicked, this, &MapPickerSheet::confirm);
    connect(m_search, &QLineEdit::textEdited, this, &MapPickerSheet::setSearchText);
    connect(m_searchClear, &QToolButton::clicked, this, [this] {
        // A search still waiting for its pause would bring the list back under an empty field.
        m_debounce.stop();
        ++m_searchGeneration;
        m_searching = false;
        m_search->clear();
        m_suggestions.clear();
        render();
    });
    connect(m_suggestionList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseSuggestion(m_suggestionList->row(item)); });
    connect(m_locate, &QToolButton::clicked, this, &MapPickerSheet::useCurrentLocation);
    connect(m_map, &SlippyMapView::tapped, this, &MapPickerSheet::tapMap);
    connect(m_map, &SlippyMapView::longPressed, this, &MapPickerSheet::longPressMap);
    // Only the hint markers take taps; the pin and the vertices let them through to the map.
    connect(m_map, &SlippyMapView::markerTapped, this, &MapPickerSheet::tapHintMarker);
}

void MapPickerSheet::retranslate()
{
    const QString title = m_config.title
                              ? *m_config.title
                              : (m_config.mode == MapPickerMode::polygon ? kZoneTitle : kPickTitle).text();
    m_title->setText(title);
    setWindowTitle(title);
    m_undo->setToolTip(kUndo.text());
    m_clear->setToolTip(kClear.text());
    m_confirm->setText(kConfirm.text());
    m_search->setPlaceholderText(kSearchHint.text());
    m_locate->setToolTip(kUseLocation.text());
}

bool MapPickerSheet::canConfirm() const
{
    return m_config.mode == MapPickerMode::point ? m_picked.has_value() : m_vertices.size() >= 3;
}

void MapPickerSheet::render()
{
    const bool polygon = m_config.mode == MapPickerMode::polygon;
    m_undo->setEnabled(!m_vertices.isEmpty());
    m_clear->setEnabled(!m_vertices.isEmpty());
    m_confirm->setEnabled(canConfirm());

    m_searchSpinner->setVisible(m_searching);
    m_searchClear->setVisible(!m_searching && !m_search->text().isEmpty());
    m_suggestionList->clear();
    for (const auto &[description, placeId] : m_suggestions) {
        auto *item = new QListWidgetItem(VandoIcons::icon(QStringLiteral("location_on"), QColor(0x75, 0x75, 0x75), 18),
                                         description, m_suggestionList);
        item->setToolTip(description);
        item->setData(Qt::UserRole, placeId);
    }
    m_suggestionList->setVisible(!m_suggestions.isEmpty());

    m_locate->setEnabled(!m_locating);
    m_locateSpinner->setVisible(m_locating);
    m_locate->setIcon(m_locating ? QIcon()
                                 : VandoIcons::icon(QStringLiteral("my_location"), QColor(0x44, 0x47, 0x4E), 22));

    if (!polygon)
        m_bannerText->setText(kPinPlaced.text());
    else if (m_vertices.size() >= 3)
        m_bannerText->setText(pointsBanner(int(m_vertices.size())));
    else
        m_bannerText->setText(kAddPoints.text());

    renderLayers();
    placeOverlays();
}

void MapPickerSheet::renderLayers()
{
    if (m_config.hintPolyline && !m_config.hintPolyline->isEmpty())
        m_map->setPolylines({MapPolyline{*m_config.hintPolyline, kLineBlue, 2.5}});
    else
        m_map->setPolylines({});
    if (m_config.mode == MapPickerMode::polygon && !m_vertices.isEmpty()) {
        QColor fill = kDeepPurple;
        fill.setAlphaF(0.25);
        m_map->setPolygons({MapPolygon{m_vertices, fill, kDeepPurple, 0}});
    } else {
        m_map->setPolygons({});
    }
    QList<MapMarker> markers;
    for (const MapHintMarker &hint : m_config.hintMarkers)
        markers << hintMarker(hint);
    if (m_config.mode == MapPickerMode::point) {
        if (m_picked)
            markers << pickedMarker(*m_picked);
    } else {
        for (int i = 0; i < m_vertices.size(); ++i)
            markers << vertexMarker(m_vertices[i], i + 1);
    }
    m_map->setMarkers(std::move(markers));
}

void MapPickerSheet::placeOverlays()
{
    const QRect area = m_mapArea->rect();
    m_map->setGeometry(area);
    const int width = std::max(0, area.width() - 24);
    const int listHeight = m_suggestions.isEmpty()
                               ? 0
                               : std::min(240, int(m_suggestions.size()) * (m_suggestionList->fontMetrics().lineSpacing() * 2 + 16));
    m_suggestionList->setFixedHeight(listHeight);
    m_searchPanel->setGeometry(12, 12, width, 48 + listHeight + (listHeight ? 4 : 0));
    m_locate->move(area.width() - 12 - m_locate->width(), area.height() - 76 - m_locate->height());
    const int bannerHeight = m_banner->sizeHint().height();
    m_banner->setGeometry(12, area.height() - 12 - bannerHeight, width, bannerHeight);
    m_map->setAttributionInset(bannerHeight + 12);
    m_searchPanel->raise();
    m_locate->raise();
    m_banner->raise();
}

void MapPickerSheet::setSearchText(const QString &text)
{
    if (m_search->text() != text)
        m_search->setText(text);
    m_debounce.stop();
    const QString query = text.trimmed();
    if (query.size() >= 3) {
        m_pendingQuery = query;
        m_debounce.start();
    } else if (!m_suggestions.isEmpty() || m_searching) {
        ++m_searchGeneration;
        m_suggestions.clear();
        m_searching = false;
    }
    render();
}

QCoro::Task<> MapPickerSheet::fetchSuggestions(QString query)
{
    QPointer<MapPickerSheet> self(this);
    const quint64 generation = ++m_searchGeneration;
    m_searching = true;
    render();
    ApiClient &api = m_api;
    QList<std::pair<QString, QString>> found;
    try {
        const QString path = QStringLiteral("/maps/autocomplete");
        const QueryParams params{{QStringLiteral("input"), query}};
        QCoro::Task<ApiResponse> call = api.get(path, params);
        const ApiResponse response = co_await std::move(call);
        if (response.body().is_array()) {
            for (const Json &entry : response.body()) {
                if (!entry.is_object())
                    continue;
                auto suggestion = suggestionOf(entry);
                if (!suggestion.first.isEmpty())
                    found.append(std::move(suggestion));
            }
        }
    } catch (...) {
        found.clear();
    }
    if (!self || self->m_closed)
        co_return;
    self->onSuggestions(generation, std::move(found));
}

void MapPickerSheet::onSuggestions(quint64 generation, QList<std::pair<QString, QString>> suggestions)
{
    // An answer overtaken by a newer search (or a cleared field) says nothing.
    if (generation != m_searchGeneration)
        return;
    m_suggestions = std::move(suggestions);
    m_searching = false;
    render();
}

void MapPickerSheet::chooseSuggestion(int index)
{
    if (index < 0 || index >= m_suggestions.size())
        return;
    const auto [description, placeId] = m_suggestions.at(index);
    ++m_searchGeneration;
    m_debounce.stop();
    m_searching = true;
    m_suggestions.clear();
    m_search->setText(description);
    render();
    resolveSuggestion(description, placeId);
}

QCoro::Task<> MapPickerSheet::resolveSuggestion(QString description, QString placeId)
{
    QPointer<MapPickerSheet> self(this);
    QCoro::Task<std::optional<GeoPoint>> lookup = resolvePlaceLocation(m_api, description, placeId);
    const std::optional<GeoPoint> point = co_await std::move(lookup);
    if (!self || self->m_closed)
        co_return;
    if (point) {
        self->m_map->moveTo(*point, 15);
        if (self->m_config.mode == MapPickerMode::point)
            self->m_picked = point;
    }
    self->m_searching = false;
    self->render();
}

void MapPickerSheet::tapMap(const GeoPoint &point)
{
    if (m_config.mode == MapPickerMode::point)
        m_picked = point;
    else
        m_vertices.append(point);
    render();
}

void MapPickerSheet::longPressMap(const GeoPoint &point)
{
    if (m_config.mode != MapPickerMode::point)
        return;
    m_picked = point;
    render();
}

void MapPickerSheet::tapHintMarker(int index)
{
    if (index < 0 || index >= m_config.hintMarkers.size())
        return;
    const MapHintMarker &hint = m_config.hintMarkers.at(index);
    const GeoPoint point{hint.lat, hint.lng};
    m_map->setCenter(point);
    if (m_config.mode == MapPickerMode::point) {
        m_picked = point;
        render();
    }
}

void MapPickerSheet::undoLastPoint()
{
    if (m_vertices.isEmpty())
        return;
    m_vertices.removeLast();
    render();
}

void MapPickerSheet::clearPolygon()
{
    if (m_vertices.isEmpty())
        return;
    m_vertices.clear();
    render();
}

void MapPickerSheet::useCurrentLocation()
{
    if (m_config.mode != MapPickerMode::point || m_locating)
        return;
    locate();
}

QCoro::Task<> MapPickerSheet::locate()
{
    QPointer<MapPickerSheet> self(this);
    m_locating = true;
    render();
    std::optional<GeoPoint> position;
    QString failure;
    try {
        QCoro::Task<GeoPoint> request = currentDevicePosition();
        position = co_await std::move(request);
    } catch (...) {
        failure = failureDescription(std::current_exception());
    }
    if (!self || self->m_closed)
        co_return;
    if (position) {
        self->m_map->moveTo(*position, 16);
        self->m_picked = position;
    } else {
        VandoSnack::info(self.data(), kLocationFailed.text() + failure);
    }
    self->m_locating = false;
    self->render();
}

void MapPickerSheet::confirm()
{
    if (!canConfirm() || m_confirming || m_closed)
        return;
    if (m_config.mode == MapPickerMode::point) {
        // The reverse geocoding may take a moment; a second press meanwhile does nothing.
        m_confirming = true;
        confirmPoint(*m_picked);
        return;
    }
    double lat = 0;
    double lng = 0;
    for (const GeoPoint &p : m_vertices) {
        lat += p.lat;
        lng += p.lng;
    }
    const double n = double(m_vertices.size());
    m_result = MapPickerResult{.latitude = lat / n, .longitude = lng / n, .formattedAddress = std::nullopt,
                               .points = m_vertices};
    done(QDialog::Accepted);
}

QCoro::Task<> MapPickerSheet::confirmPoint(GeoPoint point)
{
    QPointer<MapPickerSheet> self(this);
    ApiClient &api = m_api;
    std::optional<QString> address;
    try {
        const QString path = QStringLiteral("/maps/reverse-geocode");
        const Json body{{"lat", point.lat}, {"lng", point.lng}};
        QCoro::Task<ApiResponse> call = api.post(path, body);
        const ApiResponse response = co_await std::move(call);
        if (response.isSuccess() && response.body().is_object())
            if (const Json *formatted = json::find(response.body(), "formatted_address"))
                address = json::textForm(*formatted);
    } catch (...) {
        address.reset();
    }
    if (!self || self->m_closed)
        co_return;
    self->m_result = MapPickerResult{.latitude = point.lat, .longitude = point.lng, .formattedAddress = address,
                                     .points = {}};
    self->done(QDialog::Accepted);
}

void MapPickerSheet::done(int result)
{
    m_closed = true;
    m_debounce.stop();
    QDialog::done(result);
}

void MapPickerSheet::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_title) {
        retranslate();
        render();
    }
    QDialog::changeEvent(event);
}

bool MapPickerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mapArea && event->type() == QEvent::Resize)
        placeOverlays();
    else if (parentWidget() && watched == parentWidget()->window() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        followWindow();
    return QDialog::eventFilter(watched, event);
}

void MapPickerSheet::followWindow()
{
    if (QWidget *host = parentWidget() ? parentWidget()->window() : nullptr)
        setGeometry(QRect(host->mapToGlobal(QPoint(0, 0)), host->size()));
}

void MapPickerSheet::showEvent(QShowEvent *event)
{
    if (parentWidget()) {
        parentWidget()->window()->installEventFilter(this);
        followWindow();
    } else if (!testAttribute(Qt::WA_Resized)) {
        resize(1000, 700);
    }
    QDialog::showEvent(event);
    placeOverlays();
}

} // namespace vando
