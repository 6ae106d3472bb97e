#include "vando_business/features/dashboard/main_dashboard.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/core/utils/tenant_currency.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/charts/chart_views.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace vando::dashboard {

namespace {

struct DashboardModuleRow {
    const char *id;
    Tr3 title;
    const char *route;
    const char *permission;
    const char *icon;
    const char *metricKey;
    const char *metricLabel;
    bool isMoney;
    QRgb color;
    QRgb background;
};

const QList<DashboardModuleRow> &dashboardModuleRows()
{
    static const QList<DashboardModuleRow> rows = {
        {"hrm", {"HR", "HR", "HR"}, "/hrm/dashboard", "employee.read", "people_outline", "total_employees", "Employees", false, 0xFF5F63F2, 0xFFEEEEFF},
        {"crm", {"CRM", "CRM", "CRM"}, "/crm/dashboard", "customer.read", "handshake", "total_customers", "Customers", false, 0xFF10B981, 0xFFD1FAE5},
        {"sales", {"Sales", "Ventes", "Mauzo"}, "/sales/dashboard", "sales_order.read", "shopping_bag", "mtd_revenue", "MTD Revenue", true, 0xFF20C997, 0xFFE6FFF8},
        {"accounting", {"Finance", "Finance", "Fedha"}, "/accounting/dashboard", "account.read", "account_balance", "accounts_receivable", "Receivables", true, 0xFF8B5CF6, 0xFFF5F3FF},
        {"scm", {"Supply Chain", "Chaîne d'approvisionnement", "Mnyororo wa Ugavi"}, "/scm/dashboard", "purchase_order.read", "inventory_2", "open_pos", "Open POs", false, 0xFFFFCD3C, 0xFFFFFBEB},
        {"manufacturing", {"Manufacturing", "Fabrication", "Utengenezaji"}, "/manufacturing/dashboard", "production_order.read", "precision_manufacturing", "active_work_orders", "Work Orders", false, 0xFFEF4444, 0xFFFEF2F2},
        {"logistics", {"Logistics", "Logistique", "Usafirishaji"}, "/logistics/dashboard", "shipment.read", "local_shipping", "active_shipments", "Active Shipments", false, 0xFF2FC6F6, 0xFFE6F9FF},
        {"pos", {"POS", "POS", "POS"}, "/pos/dashboard", "sale.read", "point_of_sale", "sales_today", "Sales Today", true, 0xFF10B981, 0xFFD1FAE5},
        {"lms", {"LMS", "LMS", "LMS"}, "/lms/dashboard", "student.read", "school", "total_students", "Students", false, 0xFF5F63F2, 0xFFEEEEFF},
        {"project-management", {"Projects", "Projets", "Miradi"}, "/pm/dashboard", "project.read", "folder_open", "active_projects", "Active Projects", false, 0xFF8B5CF6, 0xFFF5F3FF},
        {"ngo", {"NGO", "ONG", "NGO"}, "/ngo/dashboard", "program.read", "volunteer_activism", "active_programs", "Programs", false, 0xFF20C997, 0xFFE6FFF8},
        {"marketing", {"Marketing", "Marketing", "Masoko"}, "/marketing/dashboard", "campaign.read", "campaign", "active_campaigns", "Campaigns", false, 0xFFFFCD3C, 0xFFFFFBEB},
        {"agriculture", {"Agriculture", "Agriculture", "Kilimo"}, "/agriculture/dashboard", "farm.read", "grass", "active_farms", "Active Farms", false, 0xFF10B981, 0xFFD1FAE5},
        {"compliance", {"Compliance", "Conformité", "Uzingatiaji"}, "/compliance/dashboard", "policy.read", "verified_user", "active_policies", "Active Policies", false, 0xFF2FC6F6, 0xFFE6F9FF},
        {"construction", {"Construction", "Construction", "Ujenzi"}, "/construction/dashboard", "project.read", "construction", "active_projects", "Active Projects", false, 0xFFFFCD3C, 0xFFFFFBEB},
        {"healthcare", {"Healthcare", "Santé", "Huduma za Afya"}, "/healthcare/dashboard", "patient.read", "local_hospital", "total_patients", "Patients", false, 0xFFEF4444, 0xFFFEF2F2},
        {"ecommerce", {"Ecommerce", "E-commerce", "Biashara mtandaoni"}, "/ecommerce/dashboard", "storefront.read", "storefront", "total_orders", "Total Orders", false, 0xFF20C997, 0xFFE6FFF8},
        {"payment-gateway", {"Payments", "Paiements", "Malipo"}, "/payment-gateway/dashboard", "payment_intent.read", "payment", "mtd_volume", "MTD Volume", true, 0xFF8B5CF6, 0xFFF5F3FF},
    };
    return rows;
}

void dashboardGo(const QString &route)
{
    if (auto *router = AppServices::find<AppRouter>())
        router->go(route);
}

struct DashboardLoad {
    int generation = 0;
    int pending = 0;
    MainDashboard::LoadOutcome outcome;
};

void dashboardFinishOne(QPointer<MainDashboard> page, std::shared_ptr<DashboardLoad> load)
{
    if (--load->pending > 0)
        return;
    // A page that is gone, or a newer load, owns nothing of these answers.
    if (page)
        page->applyLoad(load->generation, std::move(load->outcome));
}

QCoro::Task<> dashboardFetchSummary(QPointer<MainDashboard> page, std::shared_ptr<DashboardLoad> load,
                                    DashboardModuleInfo module)
{
    try {
        const QString path = QStringLiteral("/") + module.id + QStringLiteral("/reports/summary");
        const ApiResponse response = co_await ApiClient::instance().get(path);
        const Json &body = response.body();
        const Json &data = response.data();
        if (response.isSuccess() && body.is_object()) {
            load->outcome.summaries.insert(module.id, body);
        } else if (data.is_object() && data.contains("error_code") && data["error_code"].is_string()
                   && QString::fromStdString(data["error_code"].get<std::string>()).endsWith(QLatin1String("_setup_required"))) {
            // A module not set up on the server yet: shown without figures, not as a failure.
            load->outcome.summaries.insert(module.id, Json::object());
        } else if (!response.isSuccess()) {
            load->outcome.errors.append({module.title, QStringLiteral("HTTP %1: %2").arg(response.statusCode()).arg(response.message())});
        } else {
            load->outcome.errors.append({module.title, QStringLiteral("Invalid summary response")});
        }
    } catch (const std::exception &e) {
        load->outcome.errors.append({module.title, QString::fromUtf8(e.what())});
    }
    dashboardFinishOne(page, load);
}

QCoro::Task<> dashboardLoadCurrency(QPointer<MainDashboard> page)
{
    const QString code = co_await TenantCurrency::load();
    if (page && !code.isEmpty() && !page->isLoading())
        page->applyLoad(page->loadGeneration(), {page->summaries(), page->errors()});
}

class DashboardStatCard : public QFrame {
public:
    DashboardStatCard(const DashboardModuleInfo &m, const QString &value, QWidget *parent) : QFrame(parent), m_route(m.route)
    {
        setObjectName(QStringLiteral("dashboardCard_") + m.id);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
        const auto &pal = VandoTheme::current().palette;
        setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                          .arg(objectName(), pal.card.name(), pal.border.name()));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(0);
        auto *top = new QHBoxLayout;
        top->setSpacing(12);
        auto *badge = new QLabel(this);
        badge->setFixedSize(40, 40);
        badge->setAlignment(Qt::AlignCenter);
        // The module's pale tint on a light card, its colour faint on a dark one.
        QColor tint(m.color);
        tint.setAlphaF(0.18f);
        badge->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 10px;")
                                 .arg(pal.dark ? QStringLiteral("rgba(%1,%2,%3,0.18)").arg(tint.red()).arg(tint.green()).arg(tint.blue())
                                               : QColor(m.background).name()));
        badge->setPixmap(VandoIcons::pixmap(m.icon, 20, QColor(m.color), devicePixelRatioF()));
        top->addWidget(badge);
        auto *title = new ElidedLabel(m.title, 1, this);
        title->setObjectName(QStringLiteral("dashboardCardTitle"));
        QFont tf = VandoTheme::current().textStyle(VandoTextRole::titleSmall).font();
        tf.setWeight(QFont::DemiBold);
        title->setFont(tf);
        top->addWidget(title, 1);
        auto *arrow = new QLabel(this);
        arrow->setPixmap(VandoIcons::pixmap(QStringLiteral("arrow_forward_ios"), 14, pal.dark ? pal.textSecondary : QColor(0xFFBDBDBD)));
        arrow->setStyleSheet(QStringLiteral("border: none;"));
        top->addWidget(arrow);
        column->addLayout(top);
        column->addStretch(1);
        auto *valueLabel = new QLabel(value, this);
        valueLabel->setObjectName(QStringLiteral("dashboardCardValue"));
        valueLabel->setTextFormat(Qt::PlainText);
        valueLabel->setStyleSheet(QStringLiteral("border: none;"));
        QFont vf = VandoTheme::current().textStyle(VandoTextRole::headlineSmall).font();
        vf.setWeight(QFont::Bold);
        valueLabel->setFont(vf);
        column->addWidget(valueLabel);
        column->addSpacing(2);
        auto *label = new QLabel(m.metricLabel, this);
        label->setObjectName(QStringLiteral("dashboardCardLabel"));
        label->setStyleSheet(QStringLiteral("border: none;"));
        VandoTheme::setTextRole(label, VandoTextRole::bodySmall);
        column->addWidget(label);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QFrame::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            dashboardGo(m_route);
    }

private:
    QString m_route;
};

QLabel *dashboardSectionTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dashboardSection"));
    QFont f = VandoTheme::current().textStyle(VandoTextRole::titleMedium).font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

} // namespace

QList<DashboardModuleInfo> allDashboardModules()
{
    QList<DashboardModuleInfo> modules;
    for (const auto &r : dashboardModuleRows()) {
        modules.append({QString::fromLatin1(r.id), r.title.text(), QString::fromLatin1(r.route),
                        QString::fromLatin1(r.icon), r.color, r.background, QString::fromLatin1(r.metricKey),
                        QString::fromLatin1(r.metricLabel), r.isMoney, QString::fromLatin1(r.permission)});
    }
    return modules;
}

QString formatDashboardNumber(double x)
{
    if (x >= 1000000)
        return QString::number(x / 1000000, 'f', 1) + QLatin1Char('M');
    if (x >= 1000)
        return QString::number(x / 1000, 'f', 1) + QLatin1Char('K');
    if (x == std::floor(x))
        return QString::number(x, 'f', 0);
    return QString::number(x, 'f', 2);
}

QString formatDashboardValue(const Json *value, bool isMoney, const QString &currencyCode)
{
    if (!value || value->is_null())
        return QStringLiteral("—");
    if (isMoney && value->is_number()) {
        const QString t = formatDashboardNumber(value->get<double>());
        return currencyCode.isEmpty() ? t : currencyCode + QLatin1Char(' ') + t;
    }
    if (value->is_number_float())
        return QString::number(std::llround(value->get<double>()));
    if (value->is_number())
        return formatDashboardNumber(value->get<double>());
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    if (value->is_boolean())
        return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(value->dump());
}

QString dashboardGreeting(const QTime &time)
{
    if (time.hour() < 12)
        return QStringLiteral("Good morning");
    if (time.hour() < 17)
        return QStringLiteral("Good afternoon");
    return QStringLiteral("Good evening");
}

int dashboardCardColumns(int width)
{
    if (width > 1100)
        return 4;
    if (width > 750)
        return 3;
    if (width > 500)
        return 2;
    return 1;
}

int dashboardChartWidth(int offered, int modules)
{
    return std::max(offered, 80 * modules);
}

MainDashboard::MainDashboard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainDashboard"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    if (auto *auth = AppServices::find<VandoAuthController>()) {
        m_lastPermissions = auth->permissions().join(QLatin1Char('\n'));
        connect(auth, &VandoAuthController::changed, this, [this, auth] {
            // A role switch loads another permission list: the modules shown follow it.
            const QString now = auth->permissions().join(QLatin1Char('\n'));
            if (now != m_lastPermissions) {
                m_lastPermissions = now;
                load();
            }
        });
    }
    dashboardLoadCurrency(this);
    load();
}

void MainDashboard::load()
{
    const int generation = ++m_generation;
    m_loading = true;
    m_errors.clear();
    m_summaries.clear();
    m_modules.clear();
    const auto *auth = AppServices::find<VandoAuthController>();
    for (const DashboardModuleInfo &m : allDashboardModules()) {
        if (auth && auth->hasPermission(m.permission))
            m_modules.append(m);
    }
    render();
    auto state = std::make_shared<DashboardLoad>();
    state->generation = generation;
    state->pending = m_modules.size();
    if (m_modules.isEmpty()) {
        applyLoad(generation, {});
        return;
    }
    // All requests are under way before the first answer can be handled.
    state->pending += 1;
    for (const DashboardModuleInfo &m : std::as_const(m_modules))
        dashboardFetchSummary(this, state, m);
    dashboardFinishOne(this, state);
}

void MainDashboard::applyLoad(int generation, LoadOutcome outcome)
{
    if (generation != m_generation)
        return;
    m_summaries = std::move(outcome.summaries);
    m_errors = std::move(outcome.errors);
    m_loading = false;
    render();
}

void MainDashboard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        load();
    // Cards, chart and texts take their colours when drawn: a new theme draws them again from
    // what was loaded.
    if (event->type() == QEvent::PaletteChange && m_content && m_themeDrawn != VandoTheme::generation())
        render();
}

void MainDashboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

void MainDashboard::layoutCards()
{
    if (!m_cardGrid)
        return;
    const int offered = std::max(0, width() - 32);
    const int columns = dashboardCardColumns(offered);
    const int cardWidth = (offered - 14 * (columns - 1)) / std::max(1, columns);
    const int cardHeight = std::max(110, int(cardWidth / 1.8));
    if (columns != m_cardColumns) {
        m_cardColumns = columns;
        for (int i = 0; i < m_cards.size(); ++i) {
            m_cardGrid->removeWidget(m_cards[i]);
            m_cardGrid->addWidget(m_cards[i], i / columns, i % columns);
        }
        for (int c = 0; c < 4; ++c)
            m_cardGrid->setColumnStretch(c, c < columns ? 1 : 0);
    }
    for (QWidget *card : std::as_const(m_cards))
        card->setFixedHeight(cardHeight);
}

void MainDashboard::render()
{
    m_themeDrawn = VandoTheme::generation();
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_cards.clear();
    m_cardGrid = nullptr;
    m_cardColumns = 0;
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = scroll;
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    const QString title = tr3(QStringLiteral("Dashboard"), QStringLiteral("Tableau de bord"), QStringLiteral("Dashibodi"));
    const auto *auth = AppServices::find<VandoAuthController>();
    auto *apps = new QToolButton(body);
    apps->setObjectName(QStringLiteral("dashboardAppLauncher"));
    apps->setAutoRaise(true);
    apps->setIcon(VandoIcons::icon(QStringLiteral("apps"), VandoTheme::current().palette.textMain, 22));
    apps->setIconSize(QSize(22, 22));
    apps->setToolTip(tr3(QStringLiteral("App launcher"), QStringLiteral("Lanceur d'applications"), QStringLiteral("Kizindua programu")));
    connect(apps, &QToolButton::clicked, this, [] { dashboardGo(QStringLiteral("/apps")); });
    const QString subtitle = dashboardGreeting(QTime::currentTime()) + QStringLiteral(", ")
        + (auth ? auth->displayName() : QString()) + QLatin1Char('!');
    column->addWidget(buildVandoPageHeader(title, {apps}, QStringList{title}, subtitle, body));
    column->addSpacing(8);

    if (!m_errors.isEmpty()) {
        auto *block = new QWidget(body);
        block->setObjectName(QStringLiteral("dashboardErrors"));
        auto *bl = new QVBoxLayout(block);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->addWidget(new QLabel(tr3(QStringLiteral("Some module summaries could not be loaded."),
                                     QStringLiteral("Certains résumés de modules n'ont pas pu être chargés."),
                                     QStringLiteral("Baadhi ya muhtasari wa moduli haukuweza kupakiwa.")), block));
        for (const auto &[module, text] : std::as_const(m_errors)) {
            auto *line = new QLabel(module + QStringLiteral(": ") + text, block);
            line->setObjectName(QStringLiteral("dashboardErrorLine"));
            line->setTextFormat(Qt::PlainText);
            line->setWordWrap(true);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.error.name()));
            bl->addWidget(line);
        }
        auto *retry = new QPushButton(VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primary, 18),
                                      tr3(QStringLiteral("Retry"), QStringLiteral("Réessayer"), QStringLiteral("Jaribu tena")), block);
        retry->setObjectName(QStringLiteral("dashboardRetry"));
        VandoTheme::setStyleProperty(retry, "vandoVariant", QStringLiteral("text"));
        connect(retry, &QPushButton::clicked, this, &MainDashboard::load);
        bl->addWidget(retry, 0, Qt::AlignLeft);
        column->addWidget(block);
        column->addSpacing(12);
    }

    if (m_loading) {
        column->addSpacing(48);
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(QStringLiteral("dashboardLoading"));
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        column->addSpacing(48);
    } else if (!m_modules.isEmpty()) {
        const QString currency = TenantCurrency::cachedCode();
        column->addWidget(dashboardSectionTitle(QStringLiteral("Module Overview"), body));
        column->addSpacing(10);
        auto *gridHost = new QWidget(body);
        m_cardGrid = new QGridLayout(gridHost);
        m_cardGrid->setContentsMargins(0, 0, 0, 0);
        m_cardGrid->setSpacing(14);
        QList<double> values;
        for (const DashboardModuleInfo &m : std::as_const(m_modules)) {
            const auto it = m_summaries.constFind(m.id);
            const Json *value = nullptr;
            if (it != m_summaries.constEnd() && it->is_object() && it->contains(m.metricKey.toStdString()))
                value = &(*it)[m.metricKey.toStdString()];
            values << (value && value->is_number() ? value->get<double>() : 0.0);
            m_cards << new DashboardStatCard(m, formatDashboardValue(value, m.isMoney, currency), gridHost);
        }
        column->addWidget(gridHost);
        column->addSpacing(24);

        column->addWidget(dashboardSectionTitle(QStringLiteral("Quick Navigation"), body));
        column->addSpacing(10);
        auto *chips = new QWidget(body);
        chips->setObjectName(QStringLiteral("dashboardChips"));
        auto *flow = new FlowLayout(chips, 10, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const DashboardModuleInfo &m : std::as_const(m_modules)) {
            auto *chip = new QPushButton(VandoIcons::icon(m.icon, QColor(m.color), 18), m.title, chips);
            chip->setObjectName(QStringLiteral("dashboardChip_") + m.id);
            chip->setCursor(Qt::PointingHandCursor);
            VandoTheme::setStyleProperty(chip, "vandoVariant", QStringLiteral("outlined"));
            const QString route = m.route;
            connect(chip, &QPushButton::clicked, this, [route] { dashboardGo(route); });
            flow->addWidget(chip);
        }
        column->addWidget(chips);
        column->addSpacing(24);

        column->addWidget(dashboardSectionTitle(QStringLiteral("Module Activity"), body));
        column->addSpacing(10);
        auto *card = new QFrame(body);
        card->setObjectName(QStringLiteral("dashboardChartCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QStringLiteral("QFrame#dashboardChartCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                                .arg(VandoTheme::current().palette.card.name(), VandoTheme::current().palette.border.name()));
        auto *cl = new QVBoxLayout(card);
        cl->setContentsMargins(16, 16, 16, 16);
        auto *chartScroll = new QScrollArea(card);
        chartScroll->setObjectName(QStringLiteral("dashboardChartScroll"));
        chartScroll->setFrameShape(QFrame::NoFrame);
        chartScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chartScroll->setFixedHeight(236);
        chartScroll->setStyleSheet(QStringLiteral("background: transparent;"));
        // One value axis for every bar: counts and amounts are drawn on the same scale.
        auto *chart = new charts::BarChartView(chartScroll);
        chart->setObjectName(QStringLiteral("dashboardChart"));
        charts::BarChartSpec spec;
        spec.values = values;
        for (const DashboardModuleInfo &m : std::as_const(m_modules)) {
            spec.labels << m.title;
            spec.colors << QColor(m.color);
        }
        spec.barWidth = 18;
        spec.radius = 4;
        spec.labelBoxWidth = 70;
        spec.axis.leftReserve = 50;
        spec.axis.bottomReserve = 56;
        spec.axis.labelAngle = -0.5;
        spec.axis.labelGap = 8;
        spec.axis.labelFontPx = 10;
        spec.axis.topValueLabel = false;
        spec.animationMs = 150;
        chart->setSpec(std::move(spec));
        chart->setFixedHeight(220);
        const int offered = std::max(300, width() - 32 - 34);
        chart->setFixedWidth(dashboardChartWidth(offered, m_modules.size()));
        chartScroll->setWidget(chart);
        cl->addWidget(chartScroll);
        column->addWidget(card);
    } else {
        column->addSpacing(48);
        auto *empty = new QLabel(QStringLiteral("No modules available. Contact your administrator."), body);
        empty->setObjectName(QStringLiteral("dashboardEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        QFont f = empty->font();
        f.setPointSize(16);
        empty->setFont(f);
        column->addWidget(empty);
        column->addSpacing(48);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    m_column->addWidget(scroll);
    layoutCards();
}

void registerDashboardPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("shell/MainDashboard"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new MainDashboard(parent); });
}

} // namespace vando::dashboard
