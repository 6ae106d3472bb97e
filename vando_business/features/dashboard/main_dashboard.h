#pragma once

#include "vando_core/src/json/json.h"

#include <QColor>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

class QGridLayout;
class QVBoxLayout;

namespace vando {
class PageRegistry;
}

namespace vando::dashboard {

struct DashboardModuleInfo {
    QString id; // the server path segment of the module's summary, and its key
    QString title;
    QString route;
    QString icon;
    QRgb color = 0;
    QRgb background = 0;
    QString metricKey;
    QString metricLabel;
    bool isMoney = false;
    QString permission;
};

// The 18 modules of the home page, titles in the active language.
QList<DashboardModuleInfo> allDashboardModules();

// Short text of a figure: 2.5M, 1.2K, 250, 12.50.
QString formatDashboardNumber(double x);
// A figure's text: "—" without value; the currency code before amounts when known.
QString formatDashboardValue(const Json *value, bool isMoney, const QString &currencyCode);
QString dashboardGreeting(const QTime &time);
int dashboardCardColumns(int width);
int dashboardChartWidth(int offered, int modules);

// The home page of the workspace: one figure per module the user may see, as cards, chips and a
// bar chart. The modules are asked at once; only the latest load applies its answers.
class MainDashboard : public QWidget {
    Q_OBJECT
public:
    explicit MainDashboard(QWidget *parent = nullptr);

    // Runs a new load; a load still under way is superseded.
    void load();

    bool isLoading() const { return m_loading; }
    const QList<DashboardModuleInfo> &modules() const { return m_modules; }
    const QMap<QString, Json> &summaries() const { return m_summaries; }
    // Failure texts by module title, in the order they arrived.
    const QList<QPair<QString, QString>> &errors() const { return m_errors; }
    int loadGeneration() const { return m_generation; }

    struct LoadOutcome {
        QMap<QString, Json> summaries;
        QList<QPair<QString, QString>> errors;
    };
    void applyLoad(int generation, LoadOutcome outcome);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void layoutCards();

    bool m_loading = true;
    int m_generation = 0;
    QList<DashboardModuleInfo> m_modules;
    QMap<QString, Json> m_summaries;
    QList<QPair<QString, QString>> m_errors;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QGridLayout *m_cardGrid = nullptr;
    QList<QWidget *> m_cards;
    int m_cardColumns = 0;
    QString m_lastPermissions;
    int m_themeDrawn = -1; // the theme generation the content was drawn with
};

void registerDashboardPages(PageRegistry &registry);

} // namespace vando::dashboard
