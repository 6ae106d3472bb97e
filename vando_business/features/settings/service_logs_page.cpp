#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/settings/service_logs_page.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/settings/settings_kit.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/export/csv.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAction>
#include <QEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vando::settings {

namespace logs_text {
const Tr3 logs{"Logs", "Journaux", "Kumbukumbu"};
const Tr3 subtitle{"Review, filter, and export service activity.", "Consulter, filtrer et exporter l'activité du service.",
                   "Kagua, chuja na uhamishe shughuli za huduma."};
const Tr3 exportLogs{"Export logs", "Exporter les journaux", "Hamisha kumbukumbu"};
const Tr3 exportCsv{"Export CSV", "Exporter en CSV", "Hamisha CSV"};
const Tr3 exportJson{"Export JSON", "Exporter en JSON", "Hamisha JSON"};
const Tr3 exportJsonl{"Export JSONL", "Exporter en JSONL", "Hamisha JSONL"};
const Tr3 service{"Service", "Service", "Huduma"};
const Tr3 level{"Level", "Niveau", "Kiwango"};
const Tr3 allLevels{"All levels", "Tous les niveaux", "Viwango vyote"};
const Tr3 error{"Error", "Erreur", "Hitilafu"};
const Tr3 warning{"Warning", "Avertissement", "Onyo"};
const Tr3 info{"Info", "Info", "Maelezo"};
const Tr3 debug{"Debug", "Débogage", "Utatuzi wa hitilafu"};
const Tr3 method{"Method", "Methode", "Njia"};
const Tr3 allMethods{"All methods", "Toutes les méthodes", "Njia zote"};
const Tr3 post{"Post", "Publier", "Chapisha"};
const Tr3 deleteText{"Delete", "Supprimer", "Futa"};
const Tr3 clear{"Clear", "Effacer", "Futa"};
const Tr3 apply{"Apply", "Appliquer", "Tekeleza"};
const Tr3 loadMore{"Load More", "Charger plus", "Pakia Zaidi"};
const Tr3 none{"No %1 found.", "Aucun élément trouvé : %1.", "Hakuna %1 zilizopatikana."};
const Tr3 couldNot{"Could not load logs: %1", "Impossible de charger les journaux : %1", "Imeshindwa kupakia kumbukumbu: %1"};
const Tr3 chooseRange{"Choose a date range before exporting.", "Choisissez une période avant l'exportation.",
                      "Chagua kipindi cha tarehe kabla ya kuhamisha."};
const Tr3 exporting{"Exporting… %1 records", "Exportation… %1 enregistrements", "Inahamisha… kumbukumbu %1"};
const Tr3 cancelled{"Export cancelled; no file was kept.", "Exportation annulée ; aucun fichier conservé.",
                    "Uhamishaji umesitishwa; hakuna faili lililohifadhiwa."};
} // namespace logs_text

namespace {

constexpr int kLogPage = 50;
constexpr int kExportPage = 500;
constexpr int kExportCap = 20000;

struct LogFilters {
    QString serviceName;
    std::optional<std::pair<QDate, QDate>> range;
    std::optional<QString> level;
    std::optional<QString> method;
};

QString logDate(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString logText(const Json &record, std::string_view key)
{
    const Json *value = json::find(record, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QueryParams logQuery(ServiceLogKind kind, const LogFilters &filters, int page, int limit)
{
    QueryParams query{{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("limit"), QString::number(limit)}};
    if (!filters.serviceName.isEmpty())
        query.append({QStringLiteral("service_name"), filters.serviceName});
    if (filters.range) {
        query.append({QStringLiteral("start_date"), logDate(filters.range->first)});
        query.append({QStringLiteral("end_date"), logDate(filters.range->second)});
    }
    if (kind == ServiceLogKind::application && filters.level)
        query.append({QStringLiteral("level"), *filters.level});
    if (kind == ServiceLogKind::gateway && filters.method)
        query.append({QStringLiteral("request_method"), *filters.method});
    return query;
}

QString logEndpoint(ServiceLogKind kind)
{
    return kind == ServiceLogKind::application ? QStringLiteral("/logs/app-logs") : QStringLiteral("/logs/gateway-logs");
}

QString logTitle(ServiceLogKind kind)
{
    return kind == ServiceLogKind::application ? QStringLiteral("Application Logs") : QStringLiteral("Gateway Logs");
}

QColor levelColour(const QString &status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("ERROR") || upper == QLatin1String("FATAL"))
        return palette::red;
    if (upper == QLatin1String("WARN") || upper == QLatin1String("WARNING"))
        return palette::orange;
    if (upper == QLatin1String("INFO") || upper == QLatin1String("200") || upper == QLatin1String("201"))
        return palette::green;
    return QColor(0x5F, 0x63, 0xF2);
}

QList<Json> logRows(const ApiResponse &response)
{
    QList<Json> rows;
    for (const Json &row : response.list())
        if (row.is_object())
            rows.append(row);
    return rows;
}

class ServiceLogsWidget : public QWidget {
public:
    ServiceLogsWidget(ServiceLogKind kind, QWidget *parent) : QWidget(parent), m_kind(kind)
    {
        setObjectName(QStringLiteral("serviceLogsPage"));
        QVBoxLayout *column = makeScrollColumn(this);
        m_refresh = makeRefreshButton(this);
        m_texts.custom(m_refresh, [this] { m_refresh->setToolTip(kit_text::refresh.text()); });
        connect(m_refresh, &QToolButton::clicked, this, [this] { load(false); });
        m_export = new QToolButton(this);
        m_export->setObjectName(QStringLiteral("exportMenu"));
        VandoTheme::follow(m_export, [this] { renderExportIcon(); });
        m_texts.custom(m_export, [this] { m_export->setToolTip(logs_text::exportLogs.text()); });
        m_export->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(m_export);
        const struct {
            const char *format;
            const Tr3 *label;
        } formats[] = {{"csv", &logs_text::exportCsv}, {"json", &logs_text::exportJson}, {"jsonl", &logs_text::exportJsonl}};
        for (const auto &f : formats) {
            QAction *entry = menu->addAction(f.label->text());
            entry->setObjectName(QStringLiteral("export_") + QString::fromLatin1(f.format));
            const QString format = QString::fromLatin1(f.format);
            connect(entry, &QAction::triggered, this, [this, format] { exportLogs(format); });
        }
        m_export->setMenu(menu);
        auto *pageHeader = buildVandoPageHeader(QString(), {m_refresh, m_export}, QStringList{}, QString(), this);
        m_texts.custom(pageHeader, [pageHeader, kind] {
            pageHeader->setTitle(logTitle(kind));
            pageHeader->setSubtitle(logs_text::subtitle.text());
            pageHeader->setBreadcrumbs(QStringList{logs_text::logs.text(), logTitle(kind)});
        });
        column->addWidget(pageHeader);
        buildFilters(column);
        m_progress = makeCard(this, 8);
        m_progress->setObjectName(QStringLiteral("exportProgress"));
        auto *progressLine = new QHBoxLayout(m_progress);
        auto *bar = new QProgressBar(m_progress);
        bar->setRange(0, 0);
        bar->setMaximumWidth(160);
        progressLine->addWidget(bar);
        m_progressText = new QLabel(m_progress);
        m_progressText->setObjectName(QStringLiteral("exportProgressText"));
        progressLine->addWidget(m_progressText, 1);
        auto *cancel = m_texts.text(new QPushButton(m_progress), kit_text::cancel);
        cancel->setObjectName(QStringLiteral("cancelExport"));
        connect(cancel, &QPushButton::clicked, this, [this] { m_cancelExport = true; });
        progressLine->addWidget(cancel);
        column->addWidget(m_progress);
        m_banner = new StatusBox(this);
        m_banner->setObjectName(QStringLiteral("errorBanner"));
        column->addWidget(m_banner);
        m_spinner = new VandoSpinner(36, 4, this);
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
        m_empty = new QLabel(this);
        m_empty->setObjectName(QStringLiteral("emptyState"));
        m_empty->setAlignment(Qt::AlignCenter);
        styleHint(m_empty, QStringLiteral("padding:24px;"));
        column->addWidget(m_empty);
        m_list = makeCard(this, 8);
        m_list->setObjectName(QStringLiteral("logList"));
        m_rows = new QVBoxLayout(m_list);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
        column->addWidget(m_list);
        m_loadMore = m_texts.text(new QPushButton(VandoIcons::icon(QStringLiteral("expand_more"), Qt::white, 18), QString(), this), logs_text::loadMore);
        m_loadMore->setObjectName(QStringLiteral("loadMore"));
        connect(m_loadMore, &QPushButton::clicked, this, [this] { loadMore(); });
        column->addWidget(m_loadMore, 0, Qt::AlignHCenter);
        column->addStretch(1);
        render();
        load(false);
    }

protected:
    // A new language re-renders the texts in place; what the user typed stays.
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange) {
            m_texts.apply();
            render();
        }
    }

public:

private:
    void buildFilters(QVBoxLayout *column)
    {
        QFrame *bar = makeCard(this, 8);
        auto *line = new QHBoxLayout(bar);
        m_service = new QLineEdit(bar);
        m_service->setObjectName(QStringLiteral("serviceFilter"));
        m_service->setPlaceholderText(logs_text::service.text());
        QAction *searchIcon = m_service->addAction(QIcon(), QLineEdit::LeadingPosition);
        VandoTheme::follow(m_service, [searchIcon] { searchIcon->setIcon(VandoIcons::icon(QStringLiteral("search"), erptone::hint(), 18)); });
        connect(m_service, &QLineEdit::returnPressed, this, [this] { applyFilters(); });
        connect(m_service, &QLineEdit::textChanged, this, [this] { render(); });
        line->addWidget(m_service, 1);
        m_choice = new QComboBox(bar);
        m_choice->setObjectName(QStringLiteral("extraFilter"));
        m_choice->setToolTip(m_kind == ServiceLogKind::application ? logs_text::level.text() : logs_text::method.text());
        if (m_kind == ServiceLogKind::application) {
            m_choice->addItem(logs_text::allLevels.text(), QString());
            m_choice->addItem(logs_text::error.text(), QStringLiteral("ERROR"));
            m_choice->addItem(logs_text::warning.text(), QStringLiteral("WARN"));
            m_choice->addItem(logs_text::info.text(), QStringLiteral("INFO"));
            m_choice->addItem(logs_text::debug.text(), QStringLiteral("DEBUG"));
        } else {
            m_choice->addItem(logs_text::allMethods.text(), QString());
            m_choice->addItem(QStringLiteral("GET"), QStringLiteral("GET"));
            m_choice->addItem(logs_text::post.text(), QStringLiteral("POST"));
            m_choice->addItem(QStringLiteral("PUT"), QStringLiteral("PUT"));
            m_choice->addItem(QStringLiteral("PATCH"), QStringLiteral("PATCH"));
            m_choice->addItem(logs_text::deleteText.text(), QStringLiteral("DELETE"));
        }
        connect(m_choice, &QComboBox::activated, this, [this](int index) {
            const QString value = m_choice->itemData(index).toString();
            std::optional<QString> chosen = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
            (m_kind == ServiceLogKind::application ? m_filters.level : m_filters.method) = chosen;
            applyFilters();
        });
        line->addWidget(m_choice);
        m_rangeButton = new QPushButton(VandoIcons::icon(QStringLiteral("calendar_today"), Qt::white, 18), QString(), bar);
        m_rangeButton->setObjectName(QStringLiteral("rangeButton"));
        connect(m_rangeButton, &QPushButton::clicked, this, [this] { pickRange(); });
        line->addWidget(m_rangeButton);
        m_clear = new QPushButton(logs_text::clear.text(), bar);
        m_clear->setObjectName(QStringLiteral("clearFilters"));
        connect(m_clear, &QPushButton::clicked, this, [this] {
            m_service->clear();
            m_filters.range.reset();
            m_filters.level.reset();
            m_filters.method.reset();
            applyFilters();
        });
        line->addWidget(m_clear);
        m_apply = new QPushButton(VandoIcons::icon(QStringLiteral("filter_alt"), Qt::white, 18), logs_text::apply.text(), bar);
        m_apply->setObjectName(QStringLiteral("applyFilters"));
        connect(m_apply, &QPushButton::clicked, this, [this] { applyFilters(); });
        line->addWidget(m_apply);
        column->addWidget(bar);
    }

    void applyFilters()
    {
        m_filters.serviceName = m_service->text().trimmed();
        m_page = 1;
        load(false);
    }

    void loadMore()
    {
        // One page at a time, so rows are never appended twice or out of order.
        if (m_loading || m_pageLoading)
            return;
        ++m_page;
        load(true);
    }

    QCoro::Task<> load(bool append)
    {
        QPointer<ServiceLogsWidget> self(this);
        const quint64 generation = ++m_generation;
        if (!append) {
            m_page = 1;
            m_loading = true;
            m_error.reset();
        }
        m_pageLoading = true;
        render();
        const int page = m_page;
        const QueryParams query = logQuery(m_kind, m_filters, page, kLogPage);
        std::optional<ApiResponse> response;
        QString failure;
        try {
            const QString endpoint = logEndpoint(m_kind);
            response = co_await ApiClient::instance().get(endpoint, query);
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self || self->m_generation != generation)
            co_return;
        self->applyPage(append, page, response, failure);
    }

    void applyPage(bool append, int page, const std::optional<ApiResponse> &response, const QString &failure)
    {
        m_loading = false;
        m_pageLoading = false;
        if (!response || !response->isSuccess()) {
            m_error = response ? QStringLiteral("Exception: ") + response->message() : failure;
            // The page asked for did not come: the next Load More asks for it again.
            if (append)
                m_page = page - 1;
            render();
            return;
        }
        const QList<Json> rows = logRows(*response);
        if (append)
            m_logs.append(rows);
        else
            m_logs = rows;
        m_hasMore = rows.size() == kLogPage;
        rebuildRows();
        render();
    }

    QCoro::Task<> pickRange()
    {
        QPointer<ServiceLogsWidget> self(this);
        const QDate today = QDate::currentDate();
        const TenantDateRange initial = m_filters.range ? TenantDateRange{m_filters.range->first, m_filters.range->second}
                                                        : TenantDateRange{today.addDays(-30), today};
        const std::optional<TenantDateRange> picked = co_await showTenantDateRangePicker(this, initial);
        if (!self || !picked)
            co_return;
        self->m_filters.range = std::make_pair(picked->start, picked->end);
        self->render();
    }

    void rebuildRows()
    {
        while (QLayoutItem *item = m_rows->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int i = 0; i < m_logs.size(); ++i)
            m_rows->addWidget(tile(m_logs[i], i > 0));
    }

    QWidget *tile(const Json &record, bool divider)
    {
        const bool app = m_kind == ServiceLogKind::application;
        QString status = logText(record, app ? "level" : "response_status");
        if (!json::has(record, app ? "level" : "response_status"))
            status = app ? QStringLiteral("LOG") : QStringLiteral("REQUEST");
        const QColor colour = levelColour(status);
        auto *row = new QPushButton(m_list);
        row->setObjectName(QStringLiteral("logTile"));
        row->setFlat(true);
        row->setMinimumHeight(60);
        if (divider)
            setThemedStyleSheet(row, [] { return QStringLiteral("QPushButton#logTile{border-top:1px solid %1;}").arg(erptone::border().name()); });
        auto *line = new QHBoxLayout(row);
        auto *icon = new QLabel(row);
        icon->setFixedSize(36, 36);
        icon->setAlignment(Qt::AlignCenter);
        VandoTheme::follow(icon, [icon, colour, app] {
            const VandoTheme::ChipColors tones = VandoTheme::chipColors(colour);
            icon->setStyleSheet(QStringLiteral("background:%1;border-radius:18px;").arg(tones.fill.name(QColor::HexArgb)));
            icon->setPixmap(VandoIcons::pixmap(app ? QStringLiteral("article") : QStringLiteral("swap_horiz"), 18, tones.text, icon->devicePixelRatioF()));
        });
        line->addWidget(icon);
        auto *texts = new QVBoxLayout;
        QString summary;
        if (app) {
            summary = json::has(record, "message") ? logText(record, "message") : QStringLiteral("—");
        } else {
            summary = logText(record, "request_method") + QLatin1Char(' ') + logText(record, "request_url");
            if (summary.trimmed().isEmpty())
                summary = QStringLiteral("Gateway request");
        }
        auto *title = new QLabel(summary, row);
        title->setObjectName(QStringLiteral("logTitle"));
        title->setWordWrap(true);
        texts->addWidget(title);
        const QString serviceName = json::has(record, "service_name") ? logText(record, "service_name") : QStringLiteral("Unknown service");
        const QString stamp = logText(record, "timestamp");
        const QString formatted = formatDateTime(DateValue(stamp));
        const QString time = formatted.isEmpty() ? stamp : formatted;
        QString subtitle;
        if (app)
            subtitle = serviceName + QStringLiteral(" · ")
                       + (json::has(record, "user_identifier") ? logText(record, "user_identifier") : QStringLiteral("System"))
                       + QStringLiteral(" · ") + time;
        else
            subtitle = serviceName + QStringLiteral(" · ")
                       + (json::has(record, "duration_ms") ? logText(record, "duration_ms") : QStringLiteral("0")) + QStringLiteral(" ms · ")
                       + time;
        auto *sub = makeHint(row);
        sub->setObjectName(QStringLiteral("logSubtitle"));
        sub->setText(subtitle);
        texts->addWidget(sub);
        line->addLayout(texts, 1);
        auto *badge = new QLabel(status, row);
        badge->setObjectName(QStringLiteral("logStatus"));
        styleToneChip(badge, colour, 6, 11);
        line->addWidget(badge, 0, Qt::AlignVCenter);
        connect(row, &QPushButton::clicked, this, [this, record] { showDetail(record); });
        return row;
    }

    void showDetail(const Json &record)
    {
        const bool app = m_kind == ServiceLogKind::application;
        auto *dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("logDetail"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(app ? QStringLiteral("Application log") : QStringLiteral("Gateway request"));
        dialog->resize(640, 560);
        auto *outer = new QVBoxLayout(dialog);
        auto *scroll = new QScrollArea(dialog);
        scroll->setWidgetResizable(true);
        auto *body = new QWidget(scroll);
        scroll->setWidget(body);
        auto *rows = new QVBoxLayout(body);
        const QStringList fields = app ? QStringList{"timestamp", "service_name", "level", "user_identifier", "message", "stack_trace", "extra_data"}
                                       : QStringList{"timestamp", "service_name", "user_identifier", "client_ip", "request_method",
                                                     "request_url", "response_status", "duration_ms", "request_headers", "request_body",
                                                     "response_body"};
        for (const QString &field : fields) {
            const Json *value = json::find(record, field.toStdString());
            if (!value)
                continue;
            const QString text = value->is_structured() ? QString::fromStdString(value->dump(2)) : json::textForm(*value).value_or(QString());
            if (text.isEmpty())
                continue;
            auto *label = new QLabel(QString(field).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper(), body);
            styleHint(label, QStringLiteral("font-weight:bold;font-size:11px;"));
            rows->addWidget(label);
            auto *shown = new QLabel(text, body);
            shown->setObjectName(QStringLiteral("detail_") + field);
            shown->setWordWrap(true);
            shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
            if (value->is_structured())
                shown->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            rows->addWidget(shown);
        }
        rows->addStretch(1);
        outer->addWidget(scroll, 1);
        auto *close = new QPushButton(kit_text::close.text(), dialog);
        connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
        outer->addWidget(close, 0, Qt::AlignRight);
        dialog->open();
    }

    void renderExportIcon()
    {
        m_export->setIcon(VandoIcons::icon(m_exporting ? QStringLiteral("hourglass_top") : QStringLiteral("download"), erptone::hint()));
    }

    void render()
    {
        m_refresh->setEnabled(!m_loading);
        m_apply->setEnabled(!m_loading);
        m_export->setEnabled(!m_exporting);
        renderExportIcon();
        m_progress->setVisible(m_exporting);
        m_progressText->setText(logs_text::exporting.text().arg(m_exported));
        m_rangeButton->setText(m_filters.range ? logDate(m_filters.range->first) + QStringLiteral(" – ") + logDate(m_filters.range->second)
                                               : QStringLiteral("Any date"));
        {
            const QSignalBlocker block(m_choice);
            const std::optional<QString> &current = m_kind == ServiceLogKind::application ? m_filters.level : m_filters.method;
            m_choice->setCurrentIndex(std::max(0, m_choice->findData(current.value_or(QString()))));
        }
        m_clear->setEnabled(m_filters.range || !m_service->text().isEmpty() || !m_filters.serviceName.isEmpty() || m_filters.level
                            || m_filters.method);
        m_banner->showMessage(m_error ? std::optional<QString>(logs_text::couldNot.text().arg(*m_error)) : std::nullopt, true);
        m_spinner->setVisible(m_loading && m_logs.isEmpty());
        m_list->setVisible(!m_logs.isEmpty());
        m_empty->setVisible(!(m_loading && m_logs.isEmpty()) && m_logs.isEmpty());
        m_empty->setText(logs_text::none.text().arg(logTitle(m_kind).toLower()));
        m_loadMore->setVisible(!m_loading && m_hasMore && !m_logs.isEmpty());
        m_loadMore->setEnabled(!m_pageLoading);
    }

    // Fetches 500 records a page with the filters as they stood when the export began, and writes
    // each page to the file as it arrives; a cancel or a failure leaves no file behind.
    QCoro::Task<> exportLogs(QString format)
    {
        if (m_exporting)
            co_return;
        if (!m_filters.range) {
            VandoSnack::info(this, logs_text::chooseRange.text());
            co_return;
        }
        QPointer<ServiceLogsWidget> self(this);
        const LogFilters filters = m_filters;
        const ServiceLogKind kind = m_kind;
        const QString extension = format == QLatin1String("json") || format == QLatin1String("jsonl") ? format : QStringLiteral("csv");
        const QString fileName = QString(kind == ServiceLogKind::application ? "application-logs" : "gateway-logs") + QLatin1Char('_')
                                 + logDate(filters.range->first) + QStringLiteral("_to_") + logDate(filters.range->second)
                                 + QLatin1Char('.') + extension;
        m_exporting = true;
        m_cancelExport = false;
        m_exported = 0;
        m_error.reset();
        render();
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + plainFileName(fileName);
        auto file = std::make_unique<QSaveFile>(path);
        ServiceLogExportWriter writer(extension, ServiceLogsPage::exportColumns(kind));
        QString failure;
        bool cancelled = false;
        bool capped = false;
        if (!file->open(QIODevice::WriteOnly)) {
            failure = QStringLiteral("Could not save %1: %2").arg(path, file->errorString());
        } else {
            file->write(writer.begin());
            try {
                const QString endpoint = logEndpoint(kind);
                for (int page = 1; writer.count() < kExportCap; ++page) {
                    const QueryParams query = logQuery(kind, filters, page, kExportPage);
                    const ApiResponse response = co_await ApiClient::instance().get(endpoint, query);
                    if (self && self->m_cancelExport) {
                        cancelled = true;
                        break;
                    }
                    if (!response.isSuccess())
                        throw std::runtime_error(QString(QStringLiteral("Exception: ") + response.message()).toStdString());
                    QList<Json> rows = logRows(response);
                    const int fetched = int(rows.size());
                    if (writer.count() + rows.size() >= kExportCap) {
                        capped = true;
                        rows = rows.mid(0, kExportCap - writer.count());
                    }
                    file->write(writer.add(rows));
                    if (self) {
                        self->m_exported = writer.count();
                        self->render();
                    }
                    if (fetched < kExportPage)
                        break;
                }
                if (!cancelled && writer.count() == 0)
                    throw std::runtime_error("Exception: No log records match these filters.");
            } catch (const std::exception &error) {
                failure = QString::fromUtf8(error.what());
            }
            if (!cancelled && failure.isEmpty()) {
                file->write(writer.finish());
                if (!file->commit())
                    failure = QStringLiteral("Could not save %1: %2").arg(path, file->errorString());
            } else {
                file->cancelWriting();
            }
        }
        if (!self)
            co_return;
        self->m_exporting = false;
        if (cancelled)
            VandoSnack::info(self, logs_text::cancelled.text());
        else if (!failure.isEmpty())
            self->m_error = failure;
        else
            VandoSnack::success(self, QString(capped ? "Export capped at " : "Exported ") + QString::number(writer.count())
                                          + QStringLiteral(" records to ") + path + QLatin1Char('.'));
        self->render();
    }

    ServiceLogKind m_kind;
    LogFilters m_filters;
    QList<Json> m_logs;
    int m_page = 1;
    bool m_loading = true;
    bool m_pageLoading = false;
    bool m_hasMore = true;
    bool m_exporting = false;
    bool m_cancelExport = false;
    int m_exported = 0;
    quint64 m_generation = 0;
    std::optional<QString> m_error;
    QToolButton *m_refresh = nullptr, *m_export = nullptr;
    QLineEdit *m_service = nullptr;
    QComboBox *m_choice = nullptr;
    QPushButton *m_rangeButton = nullptr, *m_clear = nullptr, *m_apply = nullptr, *m_loadMore = nullptr;
    QFrame *m_progress = nullptr, *m_list = nullptr;
    QLabel *m_progressText = nullptr, *m_empty = nullptr;
    StatusBox *m_banner = nullptr;
    VandoSpinner *m_spinner = nullptr;
    QVBoxLayout *m_rows = nullptr;

private:
    TextBinder m_texts;
};

} // namespace

QWidget *ServiceLogsPage::create(ServiceLogKind kind, QWidget *parent)
{
    return new ServiceLogsWidget(kind, parent);
}

QStringList ServiceLogsPage::exportColumns(ServiceLogKind kind)
{
    if (kind == ServiceLogKind::application)
        return {"timestamp", "service_name", "level", "user_identifier", "message", "stack_trace", "extra_data"};
    return {"timestamp", "service_name", "request_method", "request_url", "response_status", "duration_ms", "client_ip", "user_identifier"};
}

ServiceLogExportWriter::ServiceLogExportWriter(QString format, QStringList columns) : m_format(std::move(format)), m_columns(std::move(columns))
{
}

QByteArray ServiceLogExportWriter::begin()
{
    if (m_format == QLatin1String("json"))
        return "[";
    if (m_format == QLatin1String("jsonl"))
        return {};
    CsvWriter csv;
    csv.addRow(m_columns);
    return csv.bytes();
}

QByteArray ServiceLogExportWriter::add(const QList<Json> &records)
{
    QByteArray out;
    if (m_format == QLatin1String("json") || m_format == QLatin1String("jsonl")) {
        for (const Json &record : records) {
            if (m_format == QLatin1String("jsonl")) {
                if (m_count > 0)
                    out += '\n';
                out += json::dump(record);
            } else {
                out += m_count > 0 ? ",\n  " : "\n  ";
                // Each record indented one level inside the array.
                out += QByteArray::fromStdString(record.dump(2, ' ', false, Json::error_handler_t::replace)).replace("\n", "\n  ");
            }
            ++m_count;
        }
        return out;
    }
    CsvWriter csv;
    for (const Json &record : records) {
        QStringList cells;
        for (const QString &column : std::as_const(m_columns)) {
            const Json *value = json::find(record, column.toStdString());
            if (!value || value->is_null())
                cells.append(QString());
            else if (value->is_structured())
                cells.append(QString::fromUtf8(json::dump(*value)));
            else
                cells.append(json::textForm(*value).value_or(QString()));
        }
        csv.addRow(cells);
        ++m_count;
    }
    // The shared writer separates rows but ends none; pieces written one after the other need
    // the separator between them.
    return csv.bytes().isEmpty() ? QByteArray() : QByteArray("\r\n") + csv.bytes();
}

QByteArray ServiceLogExportWriter::finish()
{
    if (m_format == QLatin1String("json"))
        return m_count > 0 ? "\n]" : "]";
    return {};
}

} // namespace vando::settings
