#include "vando_business/shared/erp/erp_module_dashboard.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/utils/tenant_currency.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/charts/chart_views.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/stat_card.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

namespace vando {

namespace {

const QString kDashNoValue = QStringLiteral("\u2014");

QLabel *dashSectionHeading(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    VandoTheme::setTextRole(label, VandoTextRole::titleMedium);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

// The "Overview" tiles: 4, 2 or 1 columns by the width, each tile as tall as its aspect ratio
// says, 14 pixels apart both ways. Part of the page's scroll, never scrolling by itself.
class DashTileGrid : public QWidget {
public:
    explicit DashTileGrid(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dashStatGrid"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void setTiles(QList<QWidget *> tiles)
    {
        m_tiles = std::move(tiles);
        updateGeometry();
        arrange();
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override
    {
        const int n = int(m_tiles.size());
        if (n == 0)
            return 0;
        const int columns = ErpModuleDashboardPage::tileColumnsFor(width);
        const int rows = (n + columns - 1) / columns;
        return rows * tileHeight(width) + (rows - 1) * kGap;
    }

    QSize sizeHint() const override { return {600, heightForWidth(600)}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(); }

private:
    static constexpr int kGap = 14;

    static double ratioFor(int width) { return width > 900 ? 1.6 : width > 600 ? 1.3 : 1.5; }

    static int tileWidth(int width)
    {
        const int columns = ErpModuleDashboardPage::tileColumnsFor(width);
        return std::max(1, (width - (columns - 1) * kGap) / columns);
    }

    static int tileHeight(int width) { return int(std::lround(tileWidth(width) / ratioFor(width))); }

    void arrange()
    {
        const int w = width();
        const int columns = ErpModuleDashboardPage::tileColumnsFor(w);
        const int tw = tileWidth(w);
        const int th = tileHeight(w);
        for (int i = 0; i < m_tiles.size(); ++i) {
            const int row = i / columns;
            const int col = i % columns;
            m_tiles[i]->setGeometry(col * (tw + kGap), row * (th + kGap), tw, th);
        }
    }

    QList<QWidget *> m_tiles;
};

// One line of the recent-records card; it opens the record when it has an id.
class DashRecentRow : public QWidget {
public:
    DashRecentRow(const QString &label, const QString &amount, QString route, QWidget *parent)
        : QWidget(parent)
        , m_route(std::move(route))
    {
        setObjectName(QStringLiteral("dashRecentRow"));
        setProperty("route", m_route);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(4, 6, 4, 6);
        row->setSpacing(8);
        auto *text = new ElidedLabel(label, 1, this);
        text->setObjectName(QStringLiteral("dashRecentLabel"));
        row->addWidget(text, 1);
        if (!amount.isEmpty()) {
            auto *value = new QLabel(amount, this);
            value->setObjectName(QStringLiteral("dashRecentAmount"));
            QFont font = value->font();
            font.setWeight(QFont::DemiBold);
            value->setFont(font);
            row->addWidget(value);
        }
        if (!m_route.isEmpty())
            setCursor(Qt::PointingHandCursor);
    }

    std::function<void(const QString &)> onOpen;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && !m_route.isEmpty() && rect().contains(event->pos())
            && onOpen)
            onOpen(m_route);
    }

private:
    QString m_route;
};

QFrame *dashCard(QWidget *parent, const QString &name)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    card->setProperty("vandoCard", true);
    return card;
}

const Json *dashFirstPresent(const Json &row, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys) {
        const Json *v = json::find(row, key);
        if (v && !v->is_null())
            return v;
    }
    return nullptr;
}

QString dashRowKey(const Json &row, std::initializer_list<std::string_view> keys)
{
    const Json *v = dashFirstPresent(row, keys);
    return v ? json::textForm(*v).value_or(QString()) : QString();
}

QCoro::Task<ApiResponse> dashGet(QString path, QueryParams query)
{
    QCoro::Task<ApiResponse> call = ApiClient::instance().get(std::move(path), std::move(query));
    co_return co_await std::move(call);
}

} // namespace

ErpModuleDashboardPage::ErpModuleDashboardPage(ErpModuleDashboard config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("erpModuleDashboard"));
    build();
    retranslate();
    render();
    refresh();
    loadCurrency();
}

ErpModuleDashboardPage::~ErpModuleDashboardPage() = default;

int ErpModuleDashboardPage::tileColumnsFor(int width)
{
    return width > 900 ? 4 : width > 600 ? 2 : 1;
}

bool ErpModuleDashboardPage::isChartBesideRecent(int width)
{
    return width > 600;
}

QString ErpModuleDashboardPage::reportsRoute() const
{
    return m_config.reportsRoute.value_or(QLatin1Char('/') + m_config.module + QStringLiteral("/reports"));
}

void ErpModuleDashboardPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dashScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    m_content = new QWidget(scroll);
    m_content->setObjectName(QStringLiteral("dashContent"));
    m_content->installEventFilter(this);
    scroll->setWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    m_refresh = new QToolButton(m_content);
    m_refresh->setObjectName(QStringLiteral("dashRefresh"));
    m_refresh->setIcon(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 20));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, &ErpModuleDashboardPage::refresh);
    auto *f5 = new QShortcut(QKeySequence::Refresh, this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] {
        if (m_refresh->isEnabled())
            refresh();
    });

    m_header = buildVandoPageHeader(QString(), {m_refresh}, QStringList(), std::nullopt, m_content);
    column->addWidget(m_header);
    column->addSpacing(8);

    auto *reportsRow = new QHBoxLayout;
    reportsRow->addStretch(1);
    m_reports = new QPushButton(m_content);
    m_reports->setObjectName(QStringLiteral("dashViewReports"));
    m_reports->setIcon(VandoIcons::icon(QStringLiteral("bar_chart"), VandoTheme::current().palette.primary, 16));
    VandoTheme::setStyleProperty(m_reports, "vandoVariant", QStringLiteral("outlined"));
    QFont small = m_reports->font();
    small.setPixelSize(12);
    m_reports->setFont(small);
    connect(m_reports, &QPushButton::clicked, this, [this] { openRoute(reportsRoute()); });
    reportsRow->addWidget(m_reports);
    column->addLayout(reportsRow);
    column->addSpacing(16);

    if (!m_config.quickActions.isEmpty()) {
        m_quickHeading = dashSectionHeading(m_content, QStringLiteral("dashQuickActionsHeading"));
        column->addWidget(m_quickHeading);
        column->addSpacing(10);
        auto *actions = new QWidget(m_content);
        actions->setObjectName(QStringLiteral("dashQuickActions"));
        auto *flow = new FlowLayout(actions, 10, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < m_config.quickActions.size(); ++i) {
            const DashAction &action = m_config.quickActions[i];
            auto *button = new QPushButton(actions);
            button->setObjectName(QStringLiteral("dashAction_%1").arg(i));
            button->setIcon(VandoIcons::icon(action.icon, erptone::onFilled(), 18));
            button->setIconSize(QSize(18, 18));
            const QString route = action.route;
            connect(button, &QPushButton::clicked, this, [this, route] { openRoute(route); });
            flow->addWidget(button);
            m_actionButtons.append(button);
        }
        column->addWidget(actions);
        column->addSpacing(20);
    }

    for (const ErpPanelFactory &panel : m_config.topPanels) {
        if (!panel)
            continue;
        if (QWidget *view = panel(m_content)) {
            column->addWidget(view);
            column->addSpacing(20);
        }
    }

    m_overviewHeading = dashSectionHeading(m_content, QStringLiteral("dashOverviewHeading"));
    column->addWidget(m_overviewHeading);
    column->addSpacing(10);

    auto *grid = new DashTileGrid(m_content);
    QList<QWidget *> tiles;
    for (int i = 0; i < m_config.stats.size(); ++i) {
        const DashStat &stat = m_config.stats[i];
        // The tones' pale squares are made for the light card; on the dark one the square is the
        // tone faint on the card, as the theme's chips, and the icon keeps clear of it.
        QColor tile = stat.background;
        QColor icon = stat.color;
        if (VandoTheme::current().isDark()) {
            tile = erptone::tintOnCard(stat.color, 56);
            icon = VandoTheme::readableOn(stat.color, tile, 3.0);
        }
        auto *card = new VandoStatCard({.label = stat.label.text(), .value = QString(), .icon = stat.icon,
                                        .iconColor = icon, .tileColor = tile},
                                       grid);
        card->setObjectName(QStringLiteral("dashStat_%1").arg(stat.key));
        m_statCards.append(card);
        tiles.append(card);
    }
    grid->setTiles(tiles);
    m_tiles = grid;
    column->addWidget(grid);
    column->addSpacing(20);

    // The chart card and the recent-records card: side by side (3 : 2) when wide, stacked else.
    auto *chartRowHost = new QWidget(m_content);
    chartRowHost->setObjectName(QStringLiteral("dashChartRow"));
    m_chartRow = new QBoxLayout(QBoxLayout::LeftToRight, chartRowHost);
    m_chartRow->setContentsMargins(0, 0, 0, 0);
    m_chartRow->setSpacing(14);

    m_chartCard = dashCard(chartRowHost, QStringLiteral("dashChartCard"));
    auto *chartColumn = new QVBoxLayout(m_chartCard);
    chartColumn->setContentsMargins(16, 16, 16, 16);
    chartColumn->setSpacing(16);
    m_chartTitle = new QLabel(m_chartCard);
    m_chartTitle->setObjectName(QStringLiteral("dashChartTitle"));
    VandoTheme::setTextRole(m_chartTitle, VandoTextRole::titleMedium);
    chartColumn->addWidget(m_chartTitle);
    m_chartStack = new QStackedWidget(m_chartCard);
    m_chartStack->setFixedHeight(200);
    m_chartEmpty = new QLabel(m_chartStack);
    m_chartEmpty->setObjectName(QStringLiteral("dashChartEmpty"));
    m_chartEmpty->setAlignment(Qt::AlignCenter);
    m_chartStack->addWidget(m_chartEmpty);
    m_chart = new charts::BarChartView(m_chartStack);
    m_chart->setObjectName(QStringLiteral("dashChart"));
    m_chartStack->addWidget(m_chart);
    chartColumn->addWidget(m_chartStack);
    chartColumn->addStretch(1);

    m_recentCard = dashCard(chartRowHost, QStringLiteral("dashRecentCard"));
    auto *recentColumn = new QVBoxLayout(m_recentCard);
    recentColumn->setContentsMargins(16, 16, 16, 16);
    recentColumn->setSpacing(8);
    m_recentTitle = new QLabel(m_recentCard);
    m_recentTitle->setObjectName(QStringLiteral("dashRecentTitle"));
    VandoTheme::setTextRole(m_recentTitle, VandoTextRole::titleMedium);
    recentColumn->addWidget(m_recentTitle);
    m_recentStack = new QStackedWidget(m_recentCard);
    auto *spinnerBox = new QWidget(m_recentStack);
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    auto *spinner = new VandoSpinner(28, 3, spinnerBox);
    spinner->setObjectName(QStringLiteral("dashRecentSpinner"));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_recentStack->addWidget(spinnerBox);
    m_recentEmpty = new QLabel(m_recentStack);
    m_recentEmpty->setObjectName(QStringLiteral("dashRecentEmpty"));
    m_recentEmpty->setAlignment(Qt::AlignCenter);
    m_recentStack->addWidget(m_recentEmpty);
    m_recentList = new QWidget(m_recentStack);
    m_recentList->setObjectName(QStringLiteral("dashRecentList"));
    m_recentRowsLayout = new QVBoxLayout(m_recentList);
    m_recentRowsLayout->setContentsMargins(0, 0, 0, 0);
    m_recentRowsLayout->setSpacing(0);
    m_recentStack->addWidget(m_recentList);
    recentColumn->addWidget(m_recentStack);
    recentColumn->addStretch(1);

    m_chartRow->addWidget(m_chartCard, 3, Qt::AlignTop);
    m_chartRow->addWidget(m_recentCard, 2, Qt::AlignTop);
    column->addWidget(chartRowHost);

    for (const ErpPanelFactory &panel : m_config.bottomPanels) {
        if (!panel)
            continue;
        if (QWidget *view = panel(m_content)) {
            column->addSpacing(16);
            column->addWidget(view);
        }
    }
    column->addStretch(1);

    m_chart->setSpecBuilder([this](int width) { return barData(width); });
}

void ErpModuleDashboardPage::retranslate()
{
    m_header->setTitle(m_config.title.text());
    QStringList crumbs;
    for (const Tr3 &crumb : m_config.breadcrumbs)
        crumbs.append(crumb.text());
    m_header->setBreadcrumbs(crumbs);
    m_refresh->setToolTip(tr3("Refresh", "Actualiser", "Onyesha upya"));
    m_reports->setText(tr3("View Reports", "Voir les rapports", "Angalia Ripoti"));
    if (m_quickHeading)
        m_quickHeading->setText(tr3("Quick Actions", "Actions rapides", "Vitendo vya Haraka"));
    for (int i = 0; i < m_actionButtons.size(); ++i)
        m_actionButtons[i]->setText(m_config.quickActions[i].label.text());
    m_overviewHeading->setText(QStringLiteral("Overview"));
    for (int i = 0; i < m_statCards.size(); ++i)
        m_statCards[i]->setLabel(m_config.stats[i].label.text());
    m_chartTitle->setText(m_config.chartTitle.text());
    m_chartEmpty->setText(tr3("No data", "Aucune donnée", "Hakuna data"));
    m_recentTitle->setText(m_config.recentTitle.text());
    m_recentEmpty->setText(tr3("No records", "Aucun enregistrement", "Hakuna rekodi"));
}

void ErpModuleDashboardPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

bool ErpModuleDashboardPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize) {
        const QMargins margins = m_content->layout()->contentsMargins();
        relayout(static_cast<QResizeEvent *>(event)->size().width() - margins.left() - margins.right());
    }
    return QWidget::eventFilter(watched, event);
}

void ErpModuleDashboardPage::relayout(int width)
{
    const QBoxLayout::Direction direction =
        isChartBesideRecent(width) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_chartRow->direction() != direction)
        m_chartRow->setDirection(direction);
}

void ErpModuleDashboardPage::render()
{
    m_refresh->setEnabled(!m_loading);
    renderTiles();
    renderChart();
    renderRecent();
}

void ErpModuleDashboardPage::renderTiles()
{
    for (int i = 0; i < m_statCards.size(); ++i)
        m_statCards[i]->setValue(statText(i));
}

void ErpModuleDashboardPage::renderChart()
{
    if (m_loading || m_chartRows.isEmpty()) {
        m_chartStack->setCurrentWidget(m_chartEmpty);
        return;
    }
    m_chart->setSpecBuilder([this](int width) { return barData(width); });
    m_chartStack->setCurrentWidget(m_chart);
}

void ErpModuleDashboardPage::renderRecent()
{
    if (m_loading) {
        m_recentStack->setCurrentIndex(0);
        return;
    }
    if (m_recentRows.isEmpty()) {
        m_recentStack->setCurrentWidget(m_recentEmpty);
        return;
    }
    while (QLayoutItem *item = m_recentRowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Json &row : m_recentRows) {
        QString amount;
        if (m_config.recentAmountKey) {
            const Json *value = json::find(row, m_config.recentAmountKey->toStdString());
            if (value && !value->is_null())
                amount = formatMoneyValue(*value);
        }
        QString route;
        if (const Json *id = json::find(row, "id"); id && !id->is_null()) {
            // An id that cannot stand as one path segment cannot be opened.
            const QString idText = json::textForm(*id).value_or(QString());
            if (isAddressableSegment(idText))
                route = m_config.recentRoute + QLatin1Char('/') + encodePathSegment(idText);
        }
        auto *line = new DashRecentRow(recentLabel(row, m_config.recentLabelKey), amount, route, m_recentList);
        line->onOpen = [this](const QString &target) { openRoute(target); };
        m_recentRowsLayout->addWidget(line);
    }
    m_recentStack->setCurrentWidget(m_recentList);
}

void ErpModuleDashboardPage::openRoute(const QString &route)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(route);
}

QString ErpModuleDashboardPage::statText(int index) const
{
    if (index < 0 || index >= m_config.stats.size())
        return {};
    if (m_loading)
        return QStringLiteral("\u2026");
    const DashStat &stat = m_config.stats[index];
    const Json *v = json::find(m_summary, stat.key.toStdString());
    if (!v || v->is_null())
        return kDashNoValue;
    if (!v->is_number())
        return json::textForm(*v).value_or(kDashNoValue);
    const QString s = v->is_number_integer() ? formatThousands(v->get<std::int64_t>())
                      : v->is_number_unsigned() ? formatThousands(v->get<std::uint64_t>())
                                                : formatThousands(v->get<double>());
    if (!stat.isCurrency)
        return s;
    QString code = json::text(m_summary, "currency").trimmed().toUpper();
    if (code.isEmpty())
        code = TenantCurrency::cachedCode();
    return code.isEmpty() ? s : code + QLatin1Char(' ') + s;
}

QList<Json> ErpModuleDashboardPage::listFrom(const Json &value)
{
    QList<Json> rows;
    const Json *list = nullptr;
    if (value.is_array()) {
        list = &value;
    } else if (value.is_object()) {
        if (const Json *data = json::find(value, "data"); data && data->is_array()) {
            list = data;
        } else {
            for (const auto &member : value.items()) {
                if (member.value().is_array()) {
                    list = &member.value();
                    break;
                }
            }
        }
    }
    if (list)
        for (const Json &row : *list)
            rows.append(row);
    return rows;
}

QString ErpModuleDashboardPage::recentLabel(const Json &row, const QString &labelKey)
{
    if (!row.is_object())
        return kDashNoValue;
    const Json *v = dashFirstPresent(row, {labelKey.toStdString(), "display_name"});
    if (!v) {
        const Json *party = dashFirstPresent(row, {"person", "organization"});
        if (party && party->is_object())
            v = dashFirstPresent(*party, {"full_name", "display_name"});
    }
    const QString text = v ? json::textForm(*v).value_or(QString()).trimmed() : QString();
    return text.isEmpty() ? kDashNoValue : text;
}

QList<Json> ErpModuleDashboardPage::orderedChartRows() const
{
    if (m_config.chartOrder.isEmpty())
        return m_chartRows;
    std::map<QString, int> rank;
    for (int i = 0; i < m_config.chartOrder.size(); ++i)
        rank[m_config.chartOrder[i]] = i; // a repeated text keeps its last position
    const int unranked = int(rank.size());
    struct Keyed {
        int rank;
        QString key;
        Json row;
    };
    QList<Keyed> keyed;
    for (const Json &row : m_chartRows) {
        const QString key = dashRowKey(row, {"status", "label", "month"});
        const auto it = rank.find(key);
        keyed.append({it == rank.end() ? unranked : it->second, key, row});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.key < b.key;
    });
    QList<Json> out;
    for (const Keyed &k : keyed)
        out.append(k.row);
    return out;
}

double ErpModuleDashboardPage::chartValue(const Json &row) const
{
    const Json *v = dashFirstPresent(row, {m_config.chartValueKey.toStdString(), "value", "count"});
    if (!v)
        return 0;
    if (v->is_number())
        return v->get<double>();
    bool ok = false;
    const double parsed = json::textForm(*v).value_or(QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(parsed) ? parsed : 0;
}

charts::BarChartSpec ErpModuleDashboardPage::barData(int width) const
{
    static const QRegularExpression monthYear(QStringLiteral("^([A-Za-z]{3})[A-Za-z]* (\\d{4})$"));
    const QList<Json> rows = orderedChartRows();
    const int n = std::max(1, int(rows.size()));
    const bool compact = width < 420;
    const int reserve = compact ? 36 : 48;
    const double slot = std::max(width - reserve, 1) / double(n);
    const int step = charts::labelStepForSpacing(slot, compact ? 30 : 56, n);

    charts::BarChartSpec spec;
    spec.colors = {QColor::fromRgba(0xFF5F63F2)};
    spec.barWidth = std::clamp(slot * 0.6, 4.0, 14.0);
    spec.radius = 4;
    spec.labelBoxWidth = slot * step;
    spec.axis.leftReserve = reserve;
    spec.axis.bottomReserve = 24;
    spec.axis.labelFontPx = 10;
    spec.axis.labelGap = 4;
    spec.axis.topValueLabel = false;
    for (int i = 0; i < rows.size(); ++i) {
        const double value = chartValue(rows[i]);
        QString label = dashRowKey(rows[i], {"status", "month", "label"});
        if (label.isEmpty() && !dashFirstPresent(rows[i], {"status", "month", "label"}))
            label = QString::number(i);
        spec.values.append(value);
        spec.tooltips.append(label + QStringLiteral(": ") + formatThousands(value));
        if (compact) {
            const QRegularExpressionMatch m = monthYear.match(label);
            if (m.hasMatch())
                label = m.captured(1);
        }
        spec.labels.append(charts::isLabelled(i, int(rows.size()), step, false) ? label : QString());
    }
    return spec;
}

void ErpModuleDashboardPage::refresh()
{
    reload();
}

QCoro::Task<> ErpModuleDashboardPage::reload()
{
    QPointer<ErpModuleDashboardPage> self(this);
    // Overlapping loads (a refresh during a load) would otherwise let an older answer land last.
    const quint64 generation = ++m_generation;
    const QString base = QLatin1Char('/') + m_config.module + QLatin1Char('/');
    const QString summaryPath = base + QStringLiteral("reports/summary");
    const QString chartPath = base + m_config.chartEndpoint;
    const QString recentPath = base + m_config.recentResource;
    try {
        const QueryParams none;
        const ApiResponse summary = co_await dashGet(summaryPath, none);
        const ApiResponse chart = co_await dashGet(chartPath, none);
        if (self && m_generation == generation) {
            m_summary = summary.body().is_object() ? summary.body() : Json::object();
            m_chartRows.clear();
            if (chart.body().is_array())
                for (const Json &row : chart.body())
                    m_chartRows.append(row);
        }
    } catch (...) {
        // No loading failure is reported: what did not load keeps its last contents.
    }
    try {
        QueryParams query{{QStringLiteral("limit"), QStringLiteral("6")},
                          {QStringLiteral("sort"), QStringLiteral("created_at")},
                          {QStringLiteral("order"), QStringLiteral("desc")}};
        const ApiResponse recent = co_await dashGet(recentPath, query);
        if (self && m_generation == generation)
            m_recentRows = listFrom(recent.body());
    } catch (...) {
    }
    if (!self || m_generation != generation)
        co_return;
    m_loading = false;
    render();
    Q_EMIT loaded();
}

QCoro::Task<> ErpModuleDashboardPage::loadCurrency()
{
    QPointer<ErpModuleDashboardPage> self(this);
    try {
        co_await TenantCurrency::load();
    } catch (...) {
    }
    if (self)
        renderTiles();
}

DashStat dashStat(Tr3 label, const char *key, const char *icon, const DashTone &tone, bool isCurrency)
{
    return {.label = std::move(label), .key = QString::fromLatin1(key), .icon = QString::fromLatin1(icon),
            .color = tone.color, .background = tone.background, .isCurrency = isCurrency};
}

} // namespace vando
