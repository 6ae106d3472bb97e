#include "vando_business/shared/erp/erp_module_report.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/erp/erp_report_files.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_ui/src/charts/chart_views.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>

#include <cmath>
#include <exception>

namespace vando {

namespace {

const QList<QRgb> kReportBarColors = {0xFF5F63F2, 0xFF20C997, 0xFFFFCD3C, 0xFF2FC6F6};
const QList<QRgb> kReportPieColors = {0xFF5F63F2, 0xFF20C997, 0xFFFFCD3C, 0xFF2FC6F6,
                                      0xFF8B5CF6, 0xFFEC4899, 0xFF10B981};
constexpr QRgb kReportPrimaryLine = 0xFF5F63F2;
constexpr QRgb kReportPrimaryFill = 0xFFEEEEFF;
constexpr QRgb kReportSecondaryLine = 0xFFFF4D4F;

const Json *reportMember(const Json &row, const QString &key)
{
    const Json *v = json::find(row, key.toStdString());
    return v && !v->is_null() ? v : nullptr;
}

QString reportLabel(const Json &row, const QString &key)
{
    const Json *v = reportMember(row, key);
    return v ? json::textForm(*v).value_or(QString()) : QString();
}

// Bottom labels of bar and line charts: about eight, the last row always labelled.
QStringList reportBottomLabels(const QStringList &all)
{
    const int n = int(all.size());
    const int step = charts::labelStepForCount(n, 8);
    QStringList shown;
    for (int i = 0; i < n; ++i)
        shown.append(charts::isLabelled(i, n, step, true) ? all[i] : QString());
    return shown;
}

charts::AxisStyle reportAxis()
{
    charts::AxisStyle axis;
    axis.leftReserve = 44;
    axis.bottomReserve = 56;
    axis.labelAngle = -0.5;
    axis.labelFontPx = 10;
    axis.valueFontPx = 11;
    axis.labelGap = 8;
    return axis;
}

QString reportSizeKb(qsizetype bytes)
{
    return QString::number(double(bytes) / 1024.0, 'f', 1);
}

QString reportErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString reportSavedMessage(const QString &what, const QString &kb, const QString &path)
{
    return tr3(what + QStringLiteral(" saved (") + kb + QStringLiteral(" KB) \u2192 ") + path,
               what + QStringLiteral(" enregistré (") + kb + QStringLiteral(" Ko) \u2192 ") + path,
               what + QStringLiteral(" imehifadhiwa (") + kb + QStringLiteral(" KB) \u2192 ") + path);
}

QString reportNoPathMessage(const QString &what, const QString &kb)
{
    return tr3(what + QStringLiteral(" ready (") + kb
                   + QStringLiteral(" KB) but this platform does not support saving downloads."),
               what + QStringLiteral(" prêt (") + kb
                   + QStringLiteral(" Ko) mais cette plateforme ne prend pas en charge l'enregistrement des "
                                    "téléchargements."),
               what + QStringLiteral(" tayari (") + kb
                   + QStringLiteral(" KB) lakini jukwaa hili halisaidii kuhifadhi vipakuliwa."));
}

QString reportFailedMessage(const QString &what, const QString &detail)
{
    return tr3(QStringLiteral("Download failed (") + what + QStringLiteral("): ") + detail,
               QStringLiteral("Échec du téléchargement (") + what + QStringLiteral(") : ") + detail,
               QStringLiteral("Upakuaji umeshindikana (") + what + QStringLiteral("): ") + detail);
}

QCoro::Task<ApiResponse> reportGet(QString path, QueryParams query)
{
    QCoro::Task<ApiResponse> call = ApiClient::instance().get(std::move(path), std::move(query));
    co_return co_await std::move(call);
}

QCoro::Task<RawResponse> reportGetRaw(QString pathAndQuery)
{
    QCoro::Task<RawResponse> call = ApiClient::instance().getRaw(std::move(pathAndQuery));
    co_return co_await std::move(call);
}

QCoro::Task<QString> reportSave(QByteArray bytes, QString fileName)
{
    QCoro::Task<QString> call = saveOrShareBytes(std::move(bytes), std::move(fileName));
    co_return co_await std::move(call);
}

} // namespace

QString reportChartTypeName(ReportChartType type)
{
    switch (type) {
    case ReportChartType::bar:
        return QStringLiteral("ReportChartType.bar");
    case ReportChartType::line:
        return QStringLiteral("ReportChartType.line");
    case ReportChartType::pie:
        return QStringLiteral("ReportChartType.pie");
    }
    return {};
}

// ---- the chart card

ReportChartCard::ReportChartCard(ReportSection section, QList<Json> rows,
                                 std::function<void(const QString &)> onDownload, QWidget *parent)
    : QFrame(parent)
    , m_section(std::move(section))
    , m_rows(std::move(rows))
    , m_onDownload(std::move(onDownload))
{
    setObjectName(QStringLiteral("reportChartCard"));
    setProperty("vandoCard", true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *top = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("reportCardTitle"));
    VandoTheme::setTextRole(m_title, VandoTextRole::titleMedium);
    top->addWidget(m_title, 1);
    m_download = new QToolButton(this);
    m_download->setObjectName(QStringLiteral("reportCardDownload"));
    m_download->setIcon(VandoIcons::icon(QStringLiteral("download"), VandoTheme::current().palette.textSecondary, 20));
    m_download->setAutoRaise(true);
    m_download->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_download);
    menu->setObjectName(QStringLiteral("reportCardDownloadMenu"));
    QAction *csv = menu->addAction(QString());
    csv->setObjectName(QStringLiteral("reportDownloadCsv"));
    QAction *xlsx = menu->addAction(QString());
    xlsx->setObjectName(QStringLiteral("reportDownloadXlsx"));
    connect(csv, &QAction::triggered, this, [this] {
        if (m_onDownload)
            m_onDownload(QStringLiteral("csv"));
    });
    connect(xlsx, &QAction::triggered, this, [this] {
        if (m_onDownload)
            m_onDownload(QStringLiteral("xlsx"));
    });
    m_download->setMenu(menu);
    top->addWidget(m_download);
    column->addLayout(top);

    if (m_section.chartType == ReportChartType::line && m_section.secondaryValueKey) {
        m_legend = new QWidget(this);
        m_legend->setObjectName(QStringLiteral("reportCardLegend"));
        auto *flow = new FlowLayout(m_legend, 16, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_legend);
    }

    auto *box = new QWidget(this);
    box->setFixedHeight(280);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    if (m_rows.isEmpty()) {
        m_empty = new QLabel(box);
        m_empty->setObjectName(QStringLiteral("reportCardEmpty"));
        m_empty->setAlignment(Qt::AlignCenter);
        boxLayout->addWidget(m_empty);
    } else if (m_section.chartType == ReportChartType::pie) {
        auto *pie = new charts::PieChartView(box);
        pie->setSpec(pieSpec(m_section, m_rows));
        m_chart = pie;
    } else if (m_section.chartType == ReportChartType::line) {
        auto *line = new charts::LineChartView(box);
        line->setSpec(lineSpec(m_section, m_rows));
        m_chart = line;
    } else {
        auto *bar = new charts::BarChartView(box);
        bar->setSpec(barSpec(m_section, m_rows));
        m_chart = bar;
    }
    if (m_chart)
        boxLayout->addWidget(m_chart);
    column->addWidget(box);
    retranslate();
}

void ReportChartCard::retranslate()
{
    m_title->setText(m_section.title.text());
    m_download->setToolTip(tr3("Download", "Télécharger", "Pakua"));
    const QList<QAction *> actions = m_download->menu()->actions();
    actions[0]->setText(tr3("Download CSV", "Télécharger CSV", "Pakua CSV"));
    actions[1]->setText(tr3("Download Excel", "Télécharger Excel", "Pakua Excel"));
    if (m_empty)
        m_empty->setText(tr3("No data available", "Aucune donnée disponible", "Hakuna data inayopatikana"));
    if (m_legend) {
        qDeleteAll(m_legend->findChildren<charts::ChartLegendItem *>(Qt::FindDirectChildrenOnly));
        const QString first = m_section.valueLegend ? m_section.valueLegend->text() : m_section.valueKey;
        const QString second =
            m_section.secondaryLegend ? m_section.secondaryLegend->text() : m_section.secondaryValueKey.value_or(QString());
        m_legend->layout()->addWidget(new charts::ChartLegendItem(
            charts::ChartLegendItem::Mark::bar, QColor::fromRgba(kReportPrimaryLine), first, {}, m_legend));
        m_legend->layout()->addWidget(new charts::ChartLegendItem(
            charts::ChartLegendItem::Mark::bar, QColor::fromRgba(kReportSecondaryLine), second, {}, m_legend));
    }
}

void ReportChartCard::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

double ReportChartCard::toDouble(const Json *value)
{
    if (!value || !value->is_number())
        return 0;
    const double v = value->get<double>();
    return std::isfinite(v) ? v : 0;
}

charts::BarChartSpec ReportChartCard::barSpec(const ReportSection &section, const QList<Json> &rows)
{
    charts::BarChartSpec spec;
    spec.axis = reportAxis();
    spec.barWidth = 16;
    spec.radius = 4;
    for (QRgb c : kReportBarColors)
        spec.colors.append(QColor::fromRgba(c));
    QStringList labels;
    for (int i = 0; i < rows.size(); ++i) {
        const double v = toDouble(json::find(rows[i], section.valueKey.toStdString()));
        const Json *label = reportMember(rows[i], section.labelKey);
        labels.append(label ? json::textForm(*label).value_or(QString()) : QString::number(i));
        spec.values.append(v);
    }
    for (int i = 0; i < labels.size(); ++i)
        spec.tooltips.append(labels[i] + QStringLiteral(": ") + charts::shortValue(spec.values[i]));
    spec.labels = reportBottomLabels(labels);
    return spec;
}

charts::LineChartSpec ReportChartCard::lineSpec(const ReportSection &section, const QList<Json> &rows)
{
    charts::LineChartSpec spec;
    spec.axis = reportAxis();
    charts::LineSeries first;
    first.name = section.valueLegend ? section.valueLegend->text() : section.valueKey;
    first.color = QColor::fromRgba(kReportPrimaryLine);
    first.fill = QColor::fromRgba(kReportPrimaryFill);
    charts::LineSeries second;
    if (section.secondaryValueKey) {
        second.name = section.secondaryLegend ? section.secondaryLegend->text() : *section.secondaryValueKey;
        second.color = QColor::fromRgba(kReportSecondaryLine);
    }
    QStringList labels;
    for (const Json &row : rows) {
        first.values.append(toDouble(json::find(row, section.valueKey.toStdString())));
        if (section.secondaryValueKey)
            second.values.append(toDouble(json::find(row, section.secondaryValueKey->toStdString())));
        labels.append(reportLabel(row, section.labelKey));
    }
    spec.series.append(first);
    if (section.secondaryValueKey)
        spec.series.append(second);
    spec.labels = reportBottomLabels(labels);
    return spec;
}

charts::PieChartSpec ReportChartCard::pieSpec(const ReportSection &section, const QList<Json> &rows)
{
    charts::PieChartSpec spec;
    spec.radius = 80;
    spec.holeRadius = 30;
    spec.gap = 2;
    spec.titleMinPercent = 5;
    spec.legendMinWidth = 480;
    spec.legendWidth = 220;
    for (int i = 0; i < rows.size(); ++i) {
        spec.slices.append({.label = reportLabel(rows[i], section.labelKey),
                            .value = toDouble(json::find(rows[i], section.valueKey.toStdString())),
                            .color = QColor::fromRgba(kReportPieColors[i % kReportPieColors.size()])});
    }
    return spec;
}

// ---- the page

ErpModuleReportPage::ErpModuleReportPage(ErpModuleReport config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("erpModuleReport"));
    const QDate today = QDate::currentDate();
    m_range = TenantDateRange{QDate(today.year(), 1, 1), today};
    build();
    retranslate();
    render();
    reload();
}

ErpModuleReportPage::~ErpModuleReportPage() = default;

QString ErpModuleReportPage::reportTypeFromEndpoint(const QString &endpoint)
{
    const int slash = int(endpoint.indexOf(QLatin1Char('/')));
    return slash < 0 ? endpoint : endpoint.mid(slash + 1);
}

QList<std::pair<QString, QString>> ErpModuleReportPage::dateQuery() const
{
    if (!m_range)
        return {};
    return {{QStringLiteral("from"), m_range->start.toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("to"), m_range->end.toString(QStringLiteral("yyyy-MM-dd"))}};
}

QString ErpModuleReportPage::rangeText() const
{
    if (!m_range)
        return tr3("Date range (YTD)", "Plage de dates (année en cours)", "Kipindi cha tarehe (YTD)");
    const AppDateFormat &format = AppDateFormat::instance();
    return format.formatDate(QDateTime(m_range->start, QTime(0, 0))) + QStringLiteral(" \u2192 ")
           + format.formatDate(QDateTime(m_range->end, QTime(0, 0)));
}

void ErpModuleReportPage::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reportScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("reportContent"));
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    m_header = buildVandoPageHeader(QString(), {}, QStringList(), std::nullopt, content);
    column->addWidget(m_header);
    column->addSpacing(8);
    if (m_config.topPanel) {
        if (QWidget *panel = m_config.topPanel(content)) {
            column->addWidget(panel);
            column->addSpacing(12);
        }
    }

    auto *controls = new QWidget(content);
    controls->setObjectName(QStringLiteral("reportControls"));
    auto *controlsRow = new QHBoxLayout(controls);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    controlsRow->addStretch(1);
    auto *flowHost = new QWidget(controls);
    auto *flow = new FlowLayout(flowHost, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    const QColor primary = VandoTheme::current().palette.primary;
    m_rangeButton = new QPushButton(flowHost);
    m_rangeButton->setObjectName(QStringLiteral("reportRange"));
    m_rangeButton->setIcon(VandoIcons::icon(QStringLiteral("calendar_today"), primary, 16));
    VandoTheme::setStyleProperty(m_rangeButton, "vandoVariant", QStringLiteral("outlined"));
    connect(m_rangeButton, &QPushButton::clicked, this, [this] { pickRange(); });
    flow->addWidget(m_rangeButton);
    m_clearButton = new QPushButton(flowHost);
    m_clearButton->setObjectName(QStringLiteral("reportClearRange"));
    m_clearButton->setIcon(VandoIcons::icon(QStringLiteral("clear"), primary, 16));
    VandoTheme::setStyleProperty(m_clearButton, "vandoVariant", QStringLiteral("text"));
    connect(m_clearButton, &QPushButton::clicked, this, [this] { setRange(std::nullopt); });
    flow->addWidget(m_clearButton);
    if (!m_config.exportTypes.isEmpty()) {
        m_exportButton = new QToolButton(flowHost);
        m_exportButton->setObjectName(QStringLiteral("reportExport"));
        m_exportButton->setIcon(VandoIcons::icon(QStringLiteral("download"), primary, 20));
        m_exportButton->setAutoRaise(true);
        m_exportButton->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(m_exportButton);
        menu->setObjectName(QStringLiteral("reportExportMenu"));
        m_exportButton->setMenu(menu);
        flow->addWidget(m_exportButton);
    }
    controlsRow->addWidget(flowHost);
    column->addWidget(controls);
    column->addSpacing(16);

    m_body = new QStackedWidget(content);
    auto *spinnerBox = new QWidget(m_body);
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->setContentsMargins(0, 48, 0, 48);
    auto *spinner = new VandoSpinner(36, 4, spinnerBox);
    spinner->setObjectName(QStringLiteral("reportSpinner"));
    spinnerLayout->addWidget(spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    spinnerLayout->addStretch(1);
    m_body->addWidget(spinnerBox);
    m_sectionsHost = new QWidget(m_body);
    m_sectionsHost->setObjectName(QStringLiteral("reportSections"));
    m_sectionsLayout = new QVBoxLayout(m_sectionsHost);
    m_sectionsLayout->setContentsMargins(0, 0, 0, 0);
    m_sectionsLayout->setSpacing(20);
    m_body->addWidget(m_sectionsHost);
    column->addWidget(m_body);
    column->addStretch(1);
}

void ErpModuleReportPage::rebuildExportMenu()
{
    if (!m_exportButton)
        return;
    QMenu *menu = m_exportButton->menu();
    menu->clear();
    for (const ExportType &type : m_config.exportTypes) {
        const QString label = type.label.text();
        const QString key = type.type;
        QAction *csv = menu->addAction(label + QStringLiteral(" (CSV)"));
        csv->setObjectName(QStringLiteral("reportExport_%1_csv").arg(key));
        connect(csv, &QAction::triggered, this, [this, key] { downloadReport(key, QStringLiteral("csv")); });
        QAction *xlsx = menu->addAction(label + QStringLiteral(" (Excel)"));
        xlsx->setObjectName(QStringLiteral("reportExport_%1_xlsx").arg(key));
        connect(xlsx, &QAction::triggered, this, [this, key] { downloadReport(key, QStringLiteral("xlsx")); });
    }
}

void ErpModuleReportPage::retranslate()
{
    m_header->setTitle(m_config.title.text());
    QStringList crumbs;
    for (const Tr3 &crumb : m_config.breadcrumbs)
        crumbs.append(crumb.text());
    m_header->setBreadcrumbs(crumbs);
    m_rangeButton->setText(rangeText());
    m_clearButton->setText(tr3("Clear", "Effacer", "Futa"));
    if (m_exportButton)
        m_exportButton->setToolTip(tr3("Export Data", "Exporter les données", "Hamisha Data"));
    rebuildExportMenu();
}

void ErpModuleReportPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ErpModuleReportPage::render()
{
    m_rangeButton->setText(rangeText());
    m_clearButton->setVisible(m_range.has_value());
    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    qDeleteAll(m_cards);
    m_cards.clear();
    for (int i = 0; i < m_config.sections.size(); ++i) {
        const ReportSection &section = m_config.sections[i];
        auto *card = new ReportChartCard(section, m_rowsByEndpoint.value(section.endpoint),
                                         [this, i](const QString &format) { downloadChartData(i, format); },
                                         m_sectionsHost);
        card->setObjectName(QStringLiteral("reportChartCard_%1").arg(i));
        m_sectionsLayout->addWidget(card);
        m_cards.append(card);
    }
    m_body->setCurrentWidget(m_sectionsHost);
}

void ErpModuleReportPage::setRange(std::optional<TenantDateRange> range)
{
    m_range = range;
    reload();
}

QCoro::Task<> ErpModuleReportPage::pickRange()
{
    QPointer<ErpModuleReportPage> self(this);
    const std::optional<TenantDateRange> current = m_range;
    const std::optional<TenantDateRange> picked = co_await showTenantDateRangePicker(this, current);
    if (!self || !picked)
        co_return;
    setRange(picked);
}

QCoro::Task<> ErpModuleReportPage::reload()
{
    QPointer<ErpModuleReportPage> self(this);
    // Only the latest load may store rows: an older range's answers arriving late would
    // otherwise replace the rows of the range now shown.
    const quint64 generation = ++m_generation;
    m_loading = true;
    render();
    const QueryParams query = dateQuery();
    const QList<ReportSection> sections = m_config.sections;
    const QString pageModule = m_config.module;
    QHash<QString, QList<Json>> loaded;
    for (const ReportSection &section : sections) {
        const QString path = QLatin1Char('/') + section.module.value_or(pageModule) + QLatin1Char('/') + section.endpoint;
        QList<Json> rows;
        try {
            const ApiResponse answer = co_await reportGet(path, query);
            if (answer.body().is_array())
                for (const Json &row : answer.body())
                    rows.append(row);
        } catch (...) {
            // A section that cannot be read shows no data; loading failures are not reported.
        }
        if (!self || m_generation != generation)
            co_return;
        loaded.insert(section.endpoint, rows);
    }
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        m_rowsByEndpoint.insert(it.key(), it.value());
    m_loading = false;
    render();
    Q_EMIT this->loaded();
}

void ErpModuleReportPage::notify(const QPointer<VandoSnackHost> &host, const QString &message)
{
    // A plain bar: the neutral dark one, without a tone's icon.
    if (host)
        host->showBar(SnackBarSpec{.tone = SnackTone::info,
                                   .message = message,
                                   .background = QColor(0x32, 0x32, 0x32),
                                   .foreground = QColor(Qt::white),
                                   .icon = QString()});
    Q_EMIT notified(message);
}

QCoro::Task<> ErpModuleReportPage::downloadReport(QString type, QString format)
{
    QPointer<ErpModuleReportPage> self(this);
    const QPointer<VandoSnackHost> host = VandoSnackHost::of(this);
    const QString extension = format == QLatin1String("xlsx") ? QStringLiteral("xlsx") : QStringLiteral("csv");
    QString path = QLatin1Char('/') + m_config.module + QStringLiteral("/reports/export?type=")
                   + QString::fromLatin1(QUrl::toPercentEncoding(type)) + QStringLiteral("&format=")
                   + QString::fromLatin1(QUrl::toPercentEncoding(format));
    for (const auto &[key, value] : dateQuery())
        path += QLatin1Char('&') + key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    const QString fileName = m_config.module + QLatin1Char('-') + type + QLatin1Char('.') + extension;
    QString message;
    try {
        const RawResponse raw = co_await reportGetRaw(path);
        if (raw.statusCode != 200) {
            message = tr3(QStringLiteral("Download failed (") + type + QStringLiteral("): HTTP ")
                              + QString::number(raw.statusCode),
                          QStringLiteral("Échec du téléchargement (") + type + QStringLiteral(") : HTTP ")
                              + QString::number(raw.statusCode),
                          QStringLiteral("Upakuaji umeshindikana (") + type + QStringLiteral("): HTTP ")
                              + QString::number(raw.statusCode));
        } else {
            const QString kb = reportSizeKb(raw.body.size());
            const QString saved = co_await reportSave(raw.body, fileName);
            message = saved.isEmpty() ? reportNoPathMessage(type, kb) : reportSavedMessage(type, kb, saved);
        }
    } catch (...) {
        message = reportFailedMessage(type, reportErrorText(std::current_exception()));
    }
    if (self)
        notify(host, message);
}

ReportTable ErpModuleReportPage::sectionTable(const ReportSection &section, const QList<Json> &rows)
{
    ReportTable table;
    for (const Json &row : rows) {
        if (!row.is_object())
            continue;
        for (const auto &member : row.items()) {
            const QString key = json::toQString(member.key());
            if (!table.columns.contains(key))
                table.columns.append(key);
        }
    }
    if (table.columns.isEmpty()) {
        table.columns.append(section.labelKey);
        if (section.valueKey != section.labelKey)
            table.columns.append(section.valueKey);
    }
    for (const Json &row : rows) {
        if (!row.is_object())
            continue;
        QList<ReportCell> line;
        for (const QString &column : table.columns) {
            ReportCell cell;
            if (const Json *v = reportMember(row, column)) {
                cell.present = true;
                cell.text = json::textForm(*v).value_or(QString());
                cell.isText = v->is_string() || v->is_object() || v->is_array();
            }
            line.append(cell);
        }
        table.lines.append(line);
    }
    return table;
}

QCoro::Task<> ErpModuleReportPage::downloadChartData(int sectionIndex, QString format)
{
    if (sectionIndex < 0 || sectionIndex >= m_config.sections.size())
        co_return;
    QPointer<ErpModuleReportPage> self(this);
    const QPointer<VandoSnackHost> host = VandoSnackHost::of(this);
    const ReportSection section = m_config.sections[sectionIndex];
    const QString reportType = reportTypeFromEndpoint(section.endpoint).replace(QLatin1Char('/'), QLatin1Char('-'));
    const ReportTable table = sectionTable(section, m_rowsByEndpoint.value(section.endpoint));
    const bool xlsx = format == QLatin1String("xlsx");
    const QString fileName = section.module.value_or(m_config.module) + QLatin1Char('-') + reportType
                             + QLatin1Char('.') + (xlsx ? QStringLiteral("xlsx") : QStringLiteral("csv"));
    const QString title = section.title.text();
    QString message;
    try {
        const std::optional<QByteArray> bytes = xlsx ? reportXlsxBytes(table) : reportCsvBytes(table);
        if (!bytes) {
            message = reportFailedMessage(reportType, QStringLiteral("XLSX encoding failed"));
        } else {
            const QByteArray encoded = *bytes;
            const QString kb = reportSizeKb(encoded.size());
            const QString saved = co_await reportSave(encoded, fileName);
            message = saved.isEmpty() ? reportNoPathMessage(title, kb) : reportSavedMessage(title, kb, saved);
        }
    } catch (...) {
        message = reportFailedMessage(title, reportErrorText(std::current_exception()));
    }
    if (self)
        notify(host, message);
}

} // namespace vando
