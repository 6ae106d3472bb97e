#include "vando_business/shared/eam/eam_lifecycle_panel.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/erp/erp_fonts.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando {

namespace eam_text {
const Tr3 title{"Asset Management", "Gestion des actifs", "Usimamizi wa Mali"};
const Tr3 open{"Open", "Ouvrir", "Fungua"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 criticality{"Criticality", "Criticité", "Muhimu"};
const Tr3 workOrders{"Active work orders", "Ordres de travail actifs", "Maagizo ya kazi yanayoendelea"};
const Tr3 schedules{"PM schedules", "Programmes de maintenance préventive", "Ratiba za matengenezo kinga"};
const Tr3 downtime{"Downtime events", "Événements d'arrêt", "Matukio ya kusimama"};
} // namespace eam_text

namespace {

QList<Json> listAt(const std::optional<ApiResponse> &response)
{
    QList<Json> rows;
    if (!response || !response->isSuccess())
        return rows;
    const Json &payload = response->body();
    const Json *data = json::find(payload, "data");
    const Json &source = data && data->is_array() ? *data : response->list();
    for (const Json &row : source)
        rows.append(row);
    return rows;
}

QCoro::Task<std::optional<ApiResponse>> tryGet(QString path, QueryParams query)
{
    try {
        co_return co_await ApiClient::instance().get(path, query);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

EamLifecyclePanel::EamLifecyclePanel(QString assetId, QWidget *parent) : QFrame(parent), m_assetId(std::move(assetId))
{
    setObjectName(QStringLiteral("eamLifecyclePanel"));
    setFrameShape(QFrame::StyledPanel);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 12, 16, 12);
    render();
    load();
}

QString EamLifecyclePanel::label(const QString &value)
{
    QStringList words;
    for (QString piece : value.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
        piece[0] = piece[0].toUpper();
        words.append(piece);
    }
    return words.join(QLatin1Char(' '));
}

QCoro::Task<> EamLifecyclePanel::load()
{
    QPointer<EamLifecyclePanel> self(this);
    const QString id = m_assetId;
    const QueryParams byAsset{{QStringLiteral("asset_id"), id}};
    // The four reads run side by side; a transport failure counts as an empty answer, so the
    // panel never stays on its spinner.
    QCoro::Task<std::optional<ApiResponse>> assetTask = tryGet(pathWithId(QStringLiteral("/eam/assets"), id), {});
    QCoro::Task<std::optional<ApiResponse>> ordersTask = tryGet(QStringLiteral("/eam/work-orders"), byAsset);
    QCoro::Task<std::optional<ApiResponse>> schedulesTask = tryGet(QStringLiteral("/eam/pm-schedules"), byAsset);
    QCoro::Task<std::optional<ApiResponse>> downtimeTask = tryGet(QStringLiteral("/eam/downtime"), byAsset);
    const std::optional<ApiResponse> asset = co_await std::move(assetTask);
    const std::optional<ApiResponse> orders = co_await std::move(ordersTask);
    const std::optional<ApiResponse> schedules = co_await std::move(schedulesTask);
    const std::optional<ApiResponse> downtime = co_await std::move(downtimeTask);
    if (!self)
        co_return;
    m_asset.reset();
    if (asset && asset->isSuccess()) {
        const Json &payload = asset->body();
        const Json *inner = json::find(payload, "data");
        if (inner && inner->is_object())
            m_asset = *inner;
        else if (payload.is_object())
            m_asset = payload;
    }
    int active = 0;
    for (const Json &row : listAt(orders)) {
        const QString status = json::textForm(row.is_object() && row.contains("status") ? row["status"] : Json()).value_or(QString());
        if (status != QLatin1String("completed") && status != QLatin1String("cancelled"))
            ++active;
    }
    m_activeWorkOrders = active;
    m_pmSchedules = int(listAt(schedules).size());
    m_downtimeEvents = int(listAt(downtime).size());
    m_loading = false;
    render();
    Q_EMIT loadFinished();
}

void EamLifecyclePanel::render()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_content);
    if (m_loading) {
        setVisible(true);
        auto *spinner = new QLabel(QStringLiteral("…"), m_content);
        spinner->setObjectName(QStringLiteral("eamLoading"));
        spinner->setAlignment(Qt::AlignCenter);
        column->addWidget(spinner);
        return;
    }
    if (!m_asset) {
        setVisible(false);
        return;
    }
    setVisible(true);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(m_content);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("build_circle"), 20, palette().color(QPalette::Highlight)));
    header->addWidget(icon);
    auto *title = new QLabel(eam_text::title.text(), m_content);
    QFont semi = title->font();
    semi.setWeight(QFont::DemiBold);
    title->setFont(semi);
    header->addWidget(title, 1);
    auto *open = new QPushButton(eam_text::open.text(), m_content);
    open->setObjectName(QStringLiteral("eamOpen"));
    open->setFlat(true);
    open->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), palette().color(QPalette::Highlight), 16));
    const QString target = QStringLiteral("/eam/assets/") + encodePathSegment(m_assetId);
    connect(open, &QPushButton::clicked, this, [target] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(target);
    });
    header->addWidget(open);
    column->addLayout(header);

    const QString status = json::text(*m_asset, "status", QStringLiteral("unknown"));
    const QString criticality = json::text(*m_asset, "criticality", QStringLiteral("medium"));
    const QList<QPair<QString, QString>> metrics{
        {eam_text::status.text(), label(status)},
        {eam_text::criticality.text(), label(criticality)},
        {eam_text::workOrders.text(), QString::number(m_activeWorkOrders)},
        {eam_text::schedules.text(), QString::number(m_pmSchedules)},
        {eam_text::downtime.text(), QString::number(m_downtimeEvents)},
    };
    auto *figures = new QWidget(m_content);
    auto *flow = new FlowLayout(figures, 24, 10);
    flow->setContentsMargins(0, 8, 0, 0);
    int index = 0;
    for (const auto &[name, value] : metrics) {
        auto *metric = new QWidget(figures);
        metric->setObjectName(QStringLiteral("eamMetric_%1").arg(index++));
        metric->setFixedWidth(130);
        auto *v = new QVBoxLayout(metric);
        v->setContentsMargins(0, 0, 0, 0);
        auto *l = new QLabel(name, metric);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        auto *val = new QLabel(value, metric);
        val->setObjectName(QStringLiteral("eamValue"));
        val->setTextFormat(Qt::PlainText);
        QFont big = fontSizedBy(val->font(), 3);
        big.setWeight(QFont::DemiBold);
        val->setFont(big);
        v->addWidget(l);
        v->addWidget(val);
        flow->addWidget(metric);
    }
    column->addWidget(figures);
}

void EamLifecyclePanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace vando
