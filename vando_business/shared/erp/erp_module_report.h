#pragma once

#include "vando_business/shared/erp/erp_panel.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QFrame>
#include <QHash>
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
class QVBoxLayout;

namespace vando {

namespace charts {
struct BarChartSpec;
struct LineChartSpec;
struct PieChartSpec;
} // namespace charts

class VandoPageHeader;
class VandoSnackHost;

enum class ReportChartType { bar, line, pie };

// "ReportChartType.bar", "ReportChartType.line", "ReportChartType.pie".
QString reportChartTypeName(ReportChartType type);

// One chart of a report, its rows read from "/" + module + "/" + endpoint for the date range.
struct ReportSection {
    Tr3 title;
    QString endpoint; // also the key of the loaded rows: sections may share one
    std::optional<QString> module; // another module's data on this report ("pos" on the hotel's)
    ReportChartType chartType = ReportChartType::bar;
    QString labelKey;
    QString valueKey;
    std::optional<QString> secondaryValueKey; // a second line (line charts only)
    std::optional<Tr3> valueLegend;           // none: valueKey
    std::optional<Tr3> secondaryLegend;       // none: secondaryValueKey
};

// One server-side export of the "Export Data" menu.
struct ExportType {
    Tr3 label;
    QString type; // the "type" query parameter
};

// A module's report page, described as data:
//     ErpModuleReport HrmReportPage::config()
//     {
//         return {.module = "hrm", .title = {"HR Reports", "Rapports RH", "Ripoti za HR"},
//                 .breadcrumbs = {{"HRM", "HRM", "HRM"}, {"Reports", "Rapports", "Ripoti"}},
//                 .sections = {{.title = {...}, .endpoint = "reports/headcount-by-department",
//                               .chartType = ReportChartType::bar, .labelKey = "department",
//                               .valueKey = "count"}},
//                 .exportTypes = {{.label = {"Employees", "Employés", "Wafanyakazi"}, .type = "employees"}}};
//     }
struct ErpModuleReport {
    QString module;
    Tr3 title;
    QList<Tr3> breadcrumbs;
    QList<ReportSection> sections;
    QList<ExportType> exportTypes; // empty: no "Export Data" menu
    ErpPanelFactory topPanel;
};

// One value of a downloaded table: its text form, empty where the row lacks the key. Numbers
// and booleans are marked so that a CSV writer never treats "-5" as a formula to neutralise.
struct ReportCell {
    QString text;
    bool present = false;
    bool isText = true;
    bool operator==(const ReportCell &) const = default;
};

// A section's rows as a table for download: the columns and one line per row.
struct ReportTable {
    QStringList columns;
    QList<QList<ReportCell>> lines;
};

// The card of one report section: its title, a download menu (CSV, Excel) and its rows drawn as
// bars, one or two lines, or a pie with its legend; "No data available" without rows.
class ReportChartCard : public QFrame {
    Q_OBJECT
public:
    ReportChartCard(ReportSection section, QList<Json> rows,
                    std::function<void(const QString &format)> onDownload, QWidget *parent = nullptr);

    const ReportSection &section() const { return m_section; }
    const QList<Json> &rows() const { return m_rows; }
    // The chart shown (a bar, line or pie chart view), nullptr without rows.
    QWidget *chart() const { return m_chart; }

    // A number is its value; anything else (a numeric text too, a missing value) is 0.
    static double toDouble(const Json *value);
    static charts::BarChartSpec barSpec(const ReportSection &section, const QList<Json> &rows);
    static charts::LineChartSpec lineSpec(const ReportSection &section, const QList<Json> &rows);
    static charts::PieChartSpec pieSpec(const ReportSection &section, const QList<Json> &rows);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    ReportSection m_section;
    QList<Json> m_rows;
    std::function<void(const QString &)> m_onDownload;
    QLabel *m_title = nullptr;
    QToolButton *m_download = nullptr;
    QWidget *m_legend = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_chart = nullptr;
};

// The report page every module shows at its report route: one chart card per section over a
// date range (this year so far by default), section downloads as CSV or XLSX and the module's
// server exports. Loading failures are not reported (a section shows no data); downloads say
// how they ended in a snack bar.
class ErpModuleReportPage : public QWidget {
    Q_OBJECT
public:
    explicit ErpModuleReportPage(ErpModuleReport config, QWidget *parent = nullptr);
    ~ErpModuleReportPage() override;

    const ErpModuleReport &config() const { return m_config; }
    bool isLoading() const { return m_loading; }
    const std::optional<TenantDateRange> &range() const { return m_range; }
    QList<Json> rowsFor(const QString &endpoint) const { return m_rowsByEndpoint.value(endpoint); }
    QList<ReportChartCard *> cards() const { return m_cards; }

    // "from" and "to" as yyyy-MM-dd while a range is set; nothing when cleared.
    QList<std::pair<QString, QString>> dateQuery() const;
    // Loads every section for the current range; only the latest load stores its rows.
    QCoro::Task<> reload();
    // Sets (or clears) the range and loads again, as the range button and "Clear" do.
    void setRange(std::optional<TenantDateRange> range);
    QCoro::Task<> pickRange();

    QCoro::Task<> downloadReport(QString type, QString format);
    QCoro::Task<> downloadChartData(int sectionIndex, QString format);

    // The endpoint without its first segment ("reports/pipeline-funnel" → "pipeline-funnel").
    static QString reportTypeFromEndpoint(const QString &endpoint);
    static ReportTable sectionTable(const ReportSection &section, const QList<Json> &rows);
    // The date range as its button shows it.
    QString rangeText() const;

Q_SIGNALS:
    void loaded();
    // A download ended with this message (tests and screenshots wait for it).
    void notified(const QString &message);

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void retranslate();
    void render();
    void rebuildExportMenu();
    void notify(const QPointer<VandoSnackHost> &host, const QString &message);

    ErpModuleReport m_config;
    QHash<QString, QList<Json>> m_rowsByEndpoint;
    bool m_loading = true;
    std::optional<TenantDateRange> m_range;
    quint64 m_generation = 0;

    VandoPageHeader *m_header = nullptr;
    QPushButton *m_rangeButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QToolButton *m_exportButton = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_sectionsHost = nullptr;
    QVBoxLayout *m_sectionsLayout = nullptr;
    QList<ReportChartCard *> m_cards;
};

} // namespace vando
