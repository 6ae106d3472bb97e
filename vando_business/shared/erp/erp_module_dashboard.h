#pragma once

#include "vando_business/shared/erp/erp_panel.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QBoxLayout;
class QVBoxLayout;

namespace vando {

namespace charts {
struct BarChartSpec;
class BarChartView;
} // namespace charts

class VandoPageHeader;
class VandoStatCard;

// One figure of the "Overview" grid, read from the module's summary under `key`.
struct DashStat {
    Tr3 label;
    QString key;
    QString icon; // Material icon name
    QColor color;
    QColor background;
    bool isCurrency = false;
};

// A stat tile's colours: the icon's and the square's behind it.
struct DashTone {
    QColor color;
    QColor background;
};
// A stat tile that reads `key` of the dashboard's figures.
DashStat dashStat(Tr3 label, const char *key, const char *icon, const DashTone &tone, bool isCurrency = false);

// One button of "Quick Actions".
struct DashAction {
    Tr3 label;
    QString route;
    QString icon;
};

// A module's dashboard, described as data:
//     ErpModuleDashboard CrmDashboardPage::config()
//     {
//         return {.module = "crm", .title = {"CRM Dashboard", "Tableau de bord CRM", "Dashibodi ya CRM"},
//                 .breadcrumbs = {{"CRM", "CRM", "CRM"}, {"Dashboard", "Tableau de bord", "Dashibodi"}},
//                 .stats = {{.label = {...}, .key = "total_customers", .icon = "people_outline",
//                            .color = QColor(0xFF5F63F2), .background = QColor(0xFFEEEEFF)}},
//                 .recentResource = "leads", .recentTitle = {...}, .recentLabelKey = "name",
//                 .recentRoute = "/crm/leads", .chartTitle = {...},
//                 .chartEndpoint = "reports/monthly", .chartValueKey = "count"};
//     }
struct ErpModuleDashboard {
    QString module; // first segment of every request
    Tr3 title;
    QList<Tr3> breadcrumbs;
    QList<DashStat> stats;
    QList<DashAction> quickActions; // empty: no "Quick Actions" section
    QString recentResource;
    Tr3 recentTitle;
    QString recentLabelKey;
    std::optional<QString> recentAmountKey;
    QString recentRoute; // a recent record opens recentRoute + "/" + its id
    Tr3 chartTitle;
    QString chartEndpoint; // below the module, e.g. "reports/monthly"
    QString chartValueKey;
    QStringList chartOrder; // labels in drawing order; empty keeps the server's order
    QList<ErpPanelFactory> bottomPanels;
    QList<ErpPanelFactory> topPanels;
    // The report page when the module's routes begin with another segment than its name
    // ("/pm/reports" for "project-management"); none: "/" + module + "/reports".
    std::optional<QString> reportsRoute;
};

// The dashboard page every module shows at its dashboard route: the summary's stat tiles, quick
// actions, a monthly bar chart and the latest records, from three requests made one after the
// other. Loading failures are not reported: what did not load stays empty.
class ErpModuleDashboardPage : public QWidget {
    Q_OBJECT
public:
    explicit ErpModuleDashboardPage(ErpModuleDashboard config, QWidget *parent = nullptr);
    ~ErpModuleDashboardPage() override;

    const ErpModuleDashboard &config() const { return m_config; }
    bool isLoading() const { return m_loading; }
    const Json &summary() const { return m_summary; }
    const QList<Json> &chartRows() const { return m_chartRows; }
    const QList<Json> &recentRows() const { return m_recentRows; }

    // Loads the summary, the chart and the recent records again (the refresh action and F5).
    QCoro::Task<> reload();
    void refresh();

    // The text of the tile of stats[index].
    QString statText(int index) const;
    QString reportsRoute() const;
    // The chart rows in drawing order (chartOrder first, the others after, by label).
    QList<Json> orderedChartRows() const;
    // The bars for the width available inside the chart card.
    charts::BarChartSpec barData(int width) const;
    // The number a chart row contributes.
    double chartValue(const Json &row) const;

    // A decoded answer as rows: a list; else the map's "data" list, else its first list member.
    static QList<Json> listFrom(const Json &value);
    // The label of a recent record (the label key, "display_name", the person's or
    // organisation's name), "—" when there is none.
    static QString recentLabel(const Json &row, const QString &labelKey);

    // How the width decides the layout.
    static int tileColumnsFor(int width);
    static bool isChartBesideRecent(int width);

Q_SIGNALS:
    // A load has stored its answers (tests and screenshots wait for it).
    void loaded();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderTiles();
    void renderChart();
    void renderRecent();
    void relayout(int width);
    void openRoute(const QString &route);
    QCoro::Task<> loadCurrency();

    ErpModuleDashboard m_config;
    Json m_summary = Json::object();
    QList<Json> m_chartRows;
    QList<Json> m_recentRows;
    bool m_loading = true;
    quint64 m_generation = 0;

    QWidget *m_content = nullptr;
    VandoPageHeader *m_header = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_reports = nullptr;
    QLabel *m_quickHeading = nullptr;
    QList<QPushButton *> m_actionButtons;
    QLabel *m_overviewHeading = nullptr;
    QWidget *m_tiles = nullptr;
    QList<VandoStatCard *> m_statCards;
    QBoxLayout *m_chartRow = nullptr;
    QWidget *m_chartCard = nullptr;
    QLabel *m_chartTitle = nullptr;
    QStackedWidget *m_chartStack = nullptr;
    QLabel *m_chartEmpty = nullptr;
    charts::BarChartView *m_chart = nullptr;
    QWidget *m_recentCard = nullptr;
    QLabel *m_recentTitle = nullptr;
    QStackedWidget *m_recentStack = nullptr;
    QLabel *m_recentEmpty = nullptr;
    QWidget *m_recentList = nullptr;
    QVBoxLayout *m_recentRowsLayout = nullptr;
};

} // namespace vando
