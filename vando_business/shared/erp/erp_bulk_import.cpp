#include "vando_business/shared/erp/erp_bulk_import.h"

#include "vando_business/shared/custom_fields/custom_field_def.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando {

namespace {

const QColor kAccent(0x5F, 0x63, 0xF2);
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kRed(0xD3, 0x2F, 0x2F);
constexpr int kShownErrors = 20;

QString bulkFailureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// A loaded answer of the wrong shape is a failure of the same kind as a transport one.
struct BulkShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString modeLabel(const QString &mode)
{
    if (mode == QLatin1String("skip"))
        return tr3(QStringLiteral("Skip"), QStringLiteral("Ignorer"), QStringLiteral("Ruka"));
    if (mode == QLatin1String("update"))
        return tr3(QStringLiteral("Update existing"), QStringLiteral("Mettre à jour l'existant"),
                   QStringLiteral("Sasisha iliyopo"));
    return tr3(QStringLiteral("Reject as error"), QStringLiteral("Rejeter comme erreur"),
               QStringLiteral("Kataa kama hitilafu"));
}

QString kbText(qint64 bytes)
{
    return QString::number(double(bytes) / 1024.0, 'f', 1);
}

qint64 countOf(const Json &result, const char *key)
{
    return json::integer(result, key).value_or(0);
}

QLabel *iconLabel(const QString &name, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(VandoIcons::pixmap(name, size, color));
    label->setFixedSize(size, size);
    return label;
}

// Record lists with their import flag on show this button in their header. The list only knows
// the factory, so that it builds without the dialog; the library installs it when it loads.
const bool kListImportButtonInstalled = [] {
    ErpListPage::setImportButtonFactory([](const ErpBulkImportButtonArgs &args, QWidget *parent) -> QWidget * {
        return new ErpBulkImportButton(ErpBulkImportOptions{.module = args.module,
                                                            .resource = args.resource,
                                                            .title = Tr3{args.title, args.title, args.title},
                                                            .onDone = args.onDone,
                                                            .conflictModes = args.conflictModes},
                                       parent);
    });
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------------------------

ErpBulkImportButton::ErpBulkImportButton(ErpBulkImportOptions options, QWidget *parent)
    : QPushButton(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("erpBulkImportButton"));
    setIcon(VandoIcons::icon(QStringLiteral("upload_file"), kAccent, 18));
    setIconSize(QSize(18, 18));
    setCursor(Qt::PointingHandCursor);
    VandoTheme::setStyleProperty(this, "vandoVariant", QStringLiteral("outlined"));
    retranslate();
    connect(this, &QPushButton::clicked, this, [this] { openDialog(); });
}

void ErpBulkImportButton::retranslate()
{
    setText(tr3(QStringLiteral("Import"), QStringLiteral("Importer"), QStringLiteral("Ingiza")));
}

void ErpBulkImportButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QPushButton::changeEvent(event);
}

QCoro::Task<bool> ErpBulkImportButton::openDialog()
{
    // A second press while the dialog is up (it is modal, so only a programmatic one) opens nothing.
    if (m_open)
        co_return false;
    m_open = true;
    QPointer<ErpBulkImportButton> self(this);
    QPointer<ErpBulkImportDialog> dialog = new ErpBulkImportDialog(m_options, window());
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog)
        dialog->deleteLater();
    if (!self)
        co_return false;
    m_open = false;
    if (result != QDialog::Accepted)
        co_return false;
    if (m_options.onDone)
        m_options.onDone();
    co_return true;
}

// ---------------------------------------------------------------------------------------------

ErpBulkImportDialog::ErpBulkImportDialog(ErpBulkImportOptions options, QWidget *parent)
    : QDialog(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("erpBulkImportDialog"));
    setModal(true);
    if (m_options.conflictModes.isEmpty())
        m_options.conflictModes = {QStringLiteral("skip")};
    m_conflictMode = m_options.conflictModes.first();
    m_defaultConflictMode = m_conflictMode;
    const QWidget *host = parent ? parent->window() : nullptr;
    const int screenWidth = host ? host->width() : (screen() ? screen()->availableGeometry().width() : 1024);
    m_compact = screenWidth < 600;
    build();
    const int contentWidth = screenWidth >= 640 ? 640 : screenWidth - (m_compact ? 32 : 80);
    setFixedWidth(contentWidth + 48);
    retranslate();
    render();
    loadSpec();
}

QString ErpBulkImportDialog::basePath() const
{
    return QLatin1Char('/') + m_options.module + QLatin1Char('/') + m_options.resource;
}

QString ErpBulkImportDialog::encodeQueryComponent(const QString &text)
{
    // Unreserved characters stay, a space becomes "+", everything else is percent-encoded UTF-8.
    QByteArray encoded = QUrl::toPercentEncoding(text, QByteArray(" "));
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString ErpBulkImportDialog::entityTypeParam() const
{
    return QStringLiteral("entity_type=") + encodeQueryComponent(customFieldEntityType(m_options.module, m_options.resource));
}

QStringList ErpBulkImportDialog::offeredModes() const
{
    QStringList modes;
    for (const QString &mode : {QStringLiteral("skip"), QStringLiteral("update"), QStringLiteral("error")})
        if (m_options.conflictModes.contains(mode))
            modes << mode;
    return modes;
}

void ErpBulkImportDialog::chooseConflictMode(const QString &mode)
{
    m_conflictMode = mode.isEmpty() ? m_defaultConflictMode : mode;
    render();
}

QString ErpBulkImportDialog::fieldNotes(const Json &field)
{
    const QString description = json::text(field, "description");
    const Json *values = json::find(field, "enum_values");
    if (values && values->is_array() && !values->empty()) {
        QStringList texts;
        for (const Json &value : *values)
            texts << json::textForm(value).value_or(QString());
        QString notes = QStringLiteral("One of: ") + texts.join(QStringLiteral(", "));
        if (!description.isEmpty())
            notes += QStringLiteral(" · ") + description;
        return notes;
    }
    return description;
}

// ---------------------------------------------------------------------------------------------

QWidget *ErpBulkImportDialog::stepRow(const QString &icon, QLabel *label, QList<QWidget *> controls)
{
    auto *row = new QWidget;
    auto *iconView = iconLabel(icon, QColor(0x75, 0x75, 0x75), 18, row);
    if (!m_compact) {
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(iconView);
        line->addWidget(label);
        for (QWidget *control : controls)
            line->addWidget(control);
        line->addStretch(1);
        return row;
    }
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(iconView);
    top->addWidget(label, 1);
    column->addLayout(top);
    auto *below = new QHBoxLayout;
    // The icon's width and its gap, so the controls line up under the label.
    below->setContentsMargins(26, 0, 0, 0);
    for (QWidget *control : controls)
        below->addWidget(control);
    below->addStretch(1);
    column->addLayout(below);
    return row;
}

void ErpBulkImportDialog::build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->addWidget(iconLabel(QStringLiteral("upload_file"), kAccent, 22, this));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("bulkImportHeading"));
    m_heading->setTextFormat(Qt::PlainText);
    QFont headFont = m_heading->font();
    headFont.setPixelSize(18);
    headFont.setBold(true);
    m_heading->setFont(headFont);
    m_heading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(m_heading, 1);
    layout->addLayout(head);

    m_specSpinner = new VandoSpinner(32, 3, this);
    m_specSpinner->setObjectName(QStringLiteral("bulkImportSpecSpinner"));
    layout->addWidget(m_specSpinner, 0, Qt::AlignHCenter);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("bulkImportBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);

    m_step1 = new QLabel(content);
    auto *csv = new QPushButton(QStringLiteral("CSV"), content);
    csv->setObjectName(QStringLiteral("bulkImportTemplateCsv"));
    VandoTheme::setStyleProperty(csv, "vandoVariant", QStringLiteral("text"));
    auto *xlsx = new QPushButton(QStringLiteral("XLSX"), content);
    xlsx->setObjectName(QStringLiteral("bulkImportTemplateXlsx"));
    VandoTheme::setStyleProperty(xlsx, "vandoVariant", QStringLiteral("text"));
    connect(csv, &QPushButton::clicked, this, [this] { downloadTemplate(QStringLiteral("csv")); });
    connect(xlsx, &QPushButton::clicked, this, [this] { downloadTemplate(QStringLiteral("xlsx")); });
    body->addWidget(stepRow(QStringLiteral("download"), m_step1, {csv, xlsx}));

    m_step2 = new QLabel(content);
    m_chooseFile = new QPushButton(content);
    m_chooseFile->setObjectName(QStringLiteral("bulkImportChooseFile"));
    m_chooseFile->setIcon(VandoIcons::icon(QStringLiteral("folder_open"), kAccent, 18));
    VandoTheme::setStyleProperty(m_chooseFile, "vandoVariant", QStringLiteral("outlined"));
    m_fileLabel = new QLabel(content);
    m_fileLabel->setObjectName(QStringLiteral("bulkImportFileName"));
    m_fileLabel->setTextFormat(Qt::PlainText);
    m_fileLabel->setMaximumWidth(240);
    connect(m_chooseFile, &QPushButton::clicked, this, [this] { pickFile(); });
    body->addWidget(stepRow(QStringLiteral("attach_file"), m_step2, {m_chooseFile, m_fileLabel}));

    m_step3 = new QLabel(content);
    m_mode = new QComboBox(content);
    m_mode->setObjectName(QStringLiteral("bulk-import-conflict-mode"));
    m_mode->setFixedWidth(m_compact ? std::max(160, width() - 26) : 240);
    for (const QString &mode : offeredModes())
        m_mode->addItem(modeLabel(mode), mode);
    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        chooseConflictMode(index < 0 ? QString() : m_mode->itemData(index).toString());
    });
    body->addWidget(stepRow(QStringLiteral("rule"), m_step3, {m_mode}));

    m_errorBanner = new QFrame(content);
    m_errorBanner->setObjectName(QStringLiteral("bulkImportErrorBanner"));
    m_errorBanner->setStyleSheet(QStringLiteral("QFrame#bulkImportErrorBanner { background: #FFEBEE; border: 1px solid #E57373;"
                                                " border-radius: 6px; }"));
    auto *bannerLine = new QHBoxLayout(m_errorBanner);
    bannerLine->addWidget(iconLabel(QStringLiteral("error_outline"), kRed, 18, m_errorBanner), 0, Qt::AlignTop);
    m_errorLabel = new QLabel(m_errorBanner);
    m_errorLabel->setObjectName(QStringLiteral("bulkImportError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(erptone::error().name()));
    bannerLine->addWidget(m_errorLabel, 1);
    body->addWidget(m_errorBanner);

    m_resultPanel = new QFrame(content);
    m_resultPanel->setObjectName(QStringLiteral("bulkImportResult"));
    auto *resultBox = new QVBoxLayout(m_resultPanel);
    m_resultHeading = new QLabel(m_resultPanel);
    m_resultHeading->setObjectName(QStringLiteral("bulkImportResultHeading"));
    QFont bold = m_resultHeading->font();
    bold.setBold(true);
    m_resultHeading->setFont(bold);
    resultBox->addWidget(m_resultHeading);
    m_resultStats = new QLabel(m_resultPanel);
    m_resultStats->setObjectName(QStringLiteral("bulkImportStats"));
    m_resultStats->setTextFormat(Qt::RichText);
    m_resultStats->setWordWrap(true);
    resultBox->addWidget(m_resultStats);
    m_firstErrors = new QLabel(m_resultPanel);
    m_firstErrors->setFont(bold);
    resultBox->addWidget(m_firstErrors);
    m_errorList = new QListWidget(m_resultPanel);
    m_errorList->setObjectName(QStringLiteral("bulkImportErrorList"));
    m_errorList->setMaximumHeight(180);
    m_errorList->setFrameShape(QFrame::NoFrame);
    m_errorList->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    resultBox->addWidget(m_errorList);
    m_moreErrors = new QLabel(m_resultPanel);
    m_moreErrors->setObjectName(QStringLiteral("bulkImportMoreErrors"));
    m_moreErrors->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
    resultBox->addWidget(m_moreErrors);
    body->addWidget(m_resultPanel);

    m_fieldsHint = new QWidget(content);
    m_fieldsHint->setObjectName(QStringLiteral("bulkImportFieldsHint"));
    auto *hintBox = new QVBoxLayout(m_fieldsHint);
    hintBox->setContentsMargins(0, 0, 0, 0);
    m_fieldsToggle = new QToolButton(m_fieldsHint);
    m_fieldsToggle->setObjectName(QStringLiteral("bulkImportFieldsToggle"));
    m_fieldsToggle->setCheckable(true);
    m_fieldsToggle->setChecked(false);
    m_fieldsToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_fieldsToggle->setArrowType(Qt::RightArrow);
    m_fieldsToggle->setAutoRaise(true);
    hintBox->addWidget(m_fieldsToggle);
    m_fieldsBody = new QWidget(m_fieldsHint);
    m_fieldsBody->setObjectName(QStringLiteral("bulkImportFieldsBody"));
    m_fieldsBody->setVisible(false);
    new QVBoxLayout(m_fieldsBody);
    m_fieldsBody->layout()->setContentsMargins(0, 0, 0, 0);
    hintBox->addWidget(m_fieldsBody);
    connect(m_fieldsToggle, &QToolButton::toggled, this, [this](bool open) {
        m_fieldsToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_fieldsBody->setVisible(open);
    });
    body->addWidget(m_fieldsHint);
    body->addStretch(1);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("bulkImportClose"));
    VandoTheme::setStyleProperty(m_close, "vandoVariant", QStringLiteral("text"));
    m_dryRun = new QPushButton(this);
    m_dryRun->setObjectName(QStringLiteral("bulkImportDryRun"));
    m_dryRun->setIcon(VandoIcons::icon(QStringLiteral("visibility"), kAccent, 18));
    VandoTheme::setStyleProperty(m_dryRun, "vandoVariant", QStringLiteral("text"));
    m_import = new QPushButton(this);
    m_import->setObjectName(QStringLiteral("bulkImportRun"));
    m_import->setIcon(VandoIcons::icon(QStringLiteral("check"), Qt::white, 18));
    m_importSpinner = new VandoSpinner(18, 2, this);
    m_importSpinner->setObjectName(QStringLiteral("bulkImportRunSpinner"));
    actions->addWidget(m_close);
    actions->addWidget(m_dryRun);
    actions->addWidget(m_import);
    actions->addWidget(m_importSpinner);
    layout->addLayout(actions);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_dryRun, &QPushButton::clicked, this, [this] { runImport(true); });
    connect(m_import, &QPushButton::clicked, this, [this] { importAndMaybeClose(); });
    resize(width(), 560);
}

void ErpBulkImportDialog::retranslate()
{
    const QString title = m_options.title.text();
    m_headingText = tr3(QStringLiteral("Import "), QStringLiteral("Importer "), QStringLiteral("Ingiza ")) + title;
    m_heading->setToolTip(m_headingText);
    setWindowTitle(m_headingText);
    elideHeading();
    m_step1->setText(tr3(QStringLiteral("Step 1 — Download template:"), QStringLiteral("Étape 1 — Télécharger le modèle:"),
                         QStringLiteral("Hatua ya 1 — Pakua kiolezo:")));
    m_step2->setText(tr3(QStringLiteral("Step 2 — Pick a filled file:"), QStringLiteral("Étape 2 — Choisir un fichier rempli:"),
                         QStringLiteral("Hatua ya 2 — Chagua faili iliyojazwa:")));
    m_step3->setText(tr3(QStringLiteral("Step 3 — On duplicate:"), QStringLiteral("Étape 3 — En cas de doublon:"),
                         QStringLiteral("Hatua ya 3 — Kwa nakala:")));
    m_chooseFile->setText(tr3(QStringLiteral("Choose file"), QStringLiteral("Choisir un fichier"), QStringLiteral("Chagua faili")));
    for (int i = 0; i < m_mode->count(); ++i)
        m_mode->setItemText(i, modeLabel(m_mode->itemData(i).toString()));
    m_fieldsToggle->setText(tr3(QStringLiteral("Expected columns"), QStringLiteral("Colonnes attendues"),
                                QStringLiteral("Safu wima zinazotarajiwa")));
    m_firstErrors->setText(tr3(QStringLiteral("First errors:"), QStringLiteral("Premières erreurs:"), QStringLiteral("Makosa ya kwanza:")));
    m_close->setText(tr3(QStringLiteral("Close"), QStringLiteral("Fermer"), QStringLiteral("Funga")));
    m_dryRun->setText(tr3(QStringLiteral("Dry run"), QStringLiteral("Simulation"), QStringLiteral("Mazoezi")));
    m_import->setText(tr3(QStringLiteral("Import"), QStringLiteral("Importer"), QStringLiteral("Ingiza")));
}

void ErpBulkImportDialog::elideHeading()
{
    // One line: a long title is cut with an ellipsis rather than widening the dialog.
    const int room = std::max(80, m_heading->width());
    m_heading->setText(m_heading->fontMetrics().elidedText(m_headingText, Qt::ElideRight, room));
}

void ErpBulkImportDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_heading)
        elideHeading();
}

void ErpBulkImportDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_heading) {
        retranslate();
        render();
    }
    QDialog::changeEvent(event);
}

void ErpBulkImportDialog::render()
{
    m_specSpinner->setVisible(m_loadingSpec);
    m_scroll->setVisible(!m_loadingSpec);

    if (m_file) {
        const QString text = m_file->name + QStringLiteral(" · ") + kbText(m_fileBytes ? m_fileBytes->size() : m_file->size)
                             + QStringLiteral(" KB");
        m_fileLabel->setText(m_fileLabel->fontMetrics().elidedText(text, Qt::ElideRight, 240));
        m_fileLabel->setToolTip(text);
    }
    m_fileLabel->setVisible(m_file.has_value());

    const int modeIndex = m_mode->findData(m_conflictMode);
    m_mode->setCurrentIndex(modeIndex);

    m_errorBanner->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));

    renderResult();
    renderFieldsHint();

    m_close->setEnabled(!m_running);
    const bool canRun = !m_running && !m_specFields.isEmpty() && m_file.has_value();
    m_dryRun->setEnabled(canRun);
    m_import->setEnabled(canRun);
    m_import->setVisible(!m_running);
    m_importSpinner->setVisible(m_running);
}

void ErpBulkImportDialog::renderResult()
{
    m_resultPanel->setVisible(m_result.has_value());
    if (!m_result)
        return;
    const Json &result = *m_result;
    const bool clean = countOf(result, "failed") == 0;
    m_resultPanel->setStyleSheet(
        clean ? QStringLiteral("QFrame#bulkImportResult { background: #E8F5E9; border: 1px solid #81C784; border-radius: 6px; }")
              : QStringLiteral("QFrame#bulkImportResult { background: #FFF3E0; border: 1px solid #FFB74D; border-radius: 6px; }"));
    m_resultPanel->setProperty("tone", clean ? QStringLiteral("green") : QStringLiteral("orange"));
    m_resultHeading->setText(m_lastRunWasDry ? QStringLiteral("Dry run preview") : QStringLiteral("Import result"));
    struct Stat {
        const char *key;
        const char *label;
        const char *colour;
    };
    static const Stat stats[] = {
        {"total", "Total", "#212121"},     {"imported", "Imported", "#2E7D32"}, {"updated", "Updated", "#1565C0"},
        {"skipped", "Skipped", "#757575"}, {"failed", "Failed", "#D32F2F"},
    };
    QStringList parts;
    for (const Stat &stat : stats)
        parts << QStringLiteral("<span style='color:#757575'>%1: </span><b style='color:%2'>%3</b>")
                     .arg(QLatin1String(stat.label), QLatin1String(stat.colour))
                     .arg(countOf(result, stat.key));
    m_resultStats->setTextFormat(Qt::RichText);
    m_resultStats->setText(parts.join(QStringLiteral("&nbsp;&nbsp;&nbsp; ")));

    const Json *errors = json::find(result, "errors");
    const int errorCount = errors && errors->is_array() ? int(errors->size()) : 0;
    m_errorList->clear();
    m_firstErrors->setVisible(errorCount > 0);
    m_errorList->setVisible(errorCount > 0);
    for (int i = 0; i < std::min(errorCount, kShownErrors); ++i) {
        const Json &error = (*errors)[std::size_t(i)];
        const QString row = json::textForm(json::find(error, "row") ? *json::find(error, "row") : Json()).value_or(QString());
        const std::optional<QString> column =
            json::find(error, "column") ? json::textForm(*json::find(error, "column")) : std::nullopt;
        const QString columnPart = column ? QStringLiteral(" [") + *column + QLatin1Char(']') : QString();
        const QString message = json::text(error, "message");
        m_errorList->addItem(tr3(QStringLiteral("• Row %1%2: %3"), QStringLiteral("• Ligne %1%2 : %3"),
                                 QStringLiteral("• Mstari %1%2: %3"))
                                 .arg(row, columnPart, message));
    }
    m_errorList->setFixedHeight(std::min(180, std::max(1, m_errorList->count()) * (fontMetrics().height() + 4) + 4));
    m_moreErrors->setVisible(errorCount > kShownErrors);
    m_moreErrors->setText(tr3(QStringLiteral("… and %1 more"), QStringLiteral("… et %1 autres"), QStringLiteral("… na mengine %1"))
                              .arg(errorCount - kShownErrors));
}

void ErpBulkImportDialog::renderFieldsHint()
{
    m_fieldsHint->setVisible(!m_specFields.isEmpty());
    if (m_specFields.isEmpty() || m_fieldsBody->property("built").toBool())
        return;
    m_fieldsBody->setProperty("built", true);
    auto *box = static_cast<QVBoxLayout *>(m_fieldsBody->layout());
    const QString yes = tr3(QStringLiteral("yes"), QStringLiteral("oui"), QStringLiteral("ndiyo"));
    const QString no = tr3(QStringLiteral("no"), QStringLiteral("non"), QStringLiteral("hapana"));
    if (!m_compact) {
        auto *table = new QTableWidget(int(m_specFields.size()), 4, m_fieldsBody);
        table->setObjectName(QStringLiteral("bulkImportFieldsTable"));
        table->setHorizontalHeaderLabels({tr3(QStringLiteral("Column"), QStringLiteral("Colonne"), QStringLiteral("Safu wima")),
                                          tr3(QStringLiteral("Type"), QStringLiteral("Type"), QStringLiteral("Aina")),
                                          tr3(QStringLiteral("Required"), QStringLiteral("Requis"), QStringLiteral("Inahitajika")),
                                          tr3(QStringLiteral("Notes"), QStringLiteral("Notes"), QStringLiteral("Maelezo"))});
        table->verticalHeader()->setVisible(false);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::NoSelection);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        table->setWordWrap(true);
        for (int row = 0; row < m_specFields.size(); ++row) {
            const Json &field = m_specFields[row];
            const Json *required = json::find(field, "required");
            const bool isRequired = required && required->is_boolean() && required->get<bool>();
            table->setItem(row, 0, new QTableWidgetItem(json::text(field, "header")));
            table->setItem(row, 1, new QTableWidgetItem(json::text(field, "type")));
            table->setItem(row, 2, new QTableWidgetItem(isRequired ? yes : no));
            table->setItem(row, 3, new QTableWidgetItem(fieldNotes(field)));
        }
        table->resizeColumnsToContents();
        table->setColumnWidth(3, std::min(260, std::max(120, table->columnWidth(3))));
        table->resizeRowsToContents();
        table->setMinimumHeight(std::min(320, table->horizontalHeader()->height() + 4
                                                  + int(m_specFields.size()) * (table->rowHeight(0) + 1)));
        box->addWidget(table);
        return;
    }
    for (const Json &field : m_specFields) {
        auto *entry = new QWidget(m_fieldsBody);
        entry->setObjectName(QStringLiteral("bulkImportFieldEntry"));
        auto *lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 4, 0, 4);
        auto *top = new QHBoxLayout;
        auto *header = new QLabel(json::text(field, "header"), entry);
        header->setTextFormat(Qt::PlainText);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        top->addWidget(header);
        const Json *required = json::find(field, "required");
        if (required && required->is_boolean() && required->get<bool>()) {
            auto *tag = new QLabel(tr3(QStringLiteral("Required"), QStringLiteral("Requis"), QStringLiteral("Inahitajika")), entry);
            tag->setStyleSheet(QStringLiteral("color: #D32F2F; font-size: 10px; border: 1px solid #D32F2F; border-radius: 3px;"
                                              " padding: 0 3px;"));
            top->addWidget(tag);
        }
        top->addStretch(1);
        lines->addLayout(top);
        auto *type = new QLabel(json::text(field, "type"), entry);
        type->setTextFormat(Qt::PlainText);
        type->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
        lines->addWidget(type);
        const QString notes = fieldNotes(field);
        if (!notes.isEmpty()) {
            auto *note = new QLabel(notes, entry);
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            note->setStyleSheet(QStringLiteral("font-size: 11px;"));
            lines->addWidget(note);
        }
        auto *divider = new QFrame(entry);
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
        lines->addWidget(divider);
        box->addWidget(entry);
    }
}

void ErpBulkImportDialog::showPlainSnack(const QString &message)
{
    VandoSnackHost *host = VandoSnackHost::of(this);
    if (!host)
        host = VandoSnackHost::appHost();
    if (!host)
        return;
    host->showBar(SnackBarSpec{.tone = SnackTone::info,
                               .message = message,
                               .background = QColor(0x32, 0x32, 0x32),
                               .foreground = QColor(Qt::white),
                               .icon = QString()});
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<> ErpBulkImportDialog::loadSpec()
{
    QPointer<ErpBulkImportDialog> self(this);
    const QString path = basePath() + QStringLiteral("/import/spec?") + entityTypeParam();
    const QStringList allowed = m_options.conflictModes;
    QList<Json> fields;
    QString defaultMode;
    std::optional<QString> failure;
    try {
        QueryParams noQuery;
        const ApiResponse answer = co_await ApiClient::instance().get(path, std::move(noQuery));
        if (!answer.isSuccess())
            throw BulkShapeError("Bad state: " + answer.message().toStdString());
        const Json &whole = answer.data();
        const Json *data = whole.is_object() ? json::find(whole, "data") : nullptr;
        if (data && !data->is_null() && !data->is_object())
            throw BulkShapeError("Expected a map of import data");
        const Json *list = data && data->is_object() ? json::find(*data, "fields") : nullptr;
        if (list && !list->is_null() && !list->is_array())
            throw BulkShapeError("Expected a list of import fields");
        if (list && list->is_array()) {
            for (const Json &field : *list) {
                if (!field.is_object())
                    throw BulkShapeError("Expected a map for every import field");
                fields.append(field);
            }
        }
        const Json *mode = data && data->is_object() ? json::find(*data, "default_conflict_mode") : nullptr;
        if (mode && !mode->is_null() && !mode->is_string())
            throw BulkShapeError("Expected a text for the default conflict mode");
        defaultMode = mode && mode->is_string() ? QString::fromStdString(mode->get<std::string>()) : QStringLiteral("skip");
        if (!allowed.contains(defaultMode))
            defaultMode = allowed.first();
    } catch (...) {
        failure = bulkFailureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        m_error = tr3(QStringLiteral("Could not load import spec: "),
                      QStringLiteral("Impossible de charger la spécification d'importation : "),
                      QStringLiteral("Imeshindwa kupakia maelekezo ya uingizaji: "))
                  + *failure;
    } else {
        m_specFields = fields;
        m_defaultConflictMode = defaultMode;
        m_conflictMode = defaultMode;
    }
    m_loadingSpec = false;
    render();
    Q_EMIT specLoaded();
}

QCoro::Task<> ErpBulkImportDialog::downloadTemplate(QString format)
{
    QPointer<ErpBulkImportDialog> self(this);
    const QString path = basePath() + QStringLiteral("/import/template?format=") + format + QLatin1Char('&') + entityTypeParam();
    const QString fileName = m_options.resource + QStringLiteral("_template.") + format;
    std::optional<QString> message;
    try {
        const RawResponse answer = co_await ApiClient::instance().getRaw(path);
        if (!self)
            co_return;
        if (answer.statusCode != 200) {
            message = tr3(QStringLiteral("Template download failed (%1)"), QStringLiteral("Échec du téléchargement du modèle (%1)"),
                          QStringLiteral("Upakuaji wa kiolezo umeshindwa (%1)"))
                          .arg(answer.statusCode);
        } else {
            const QString size = kbText(answer.body.size());
            const QString saved = co_await saveOrShareBytes(answer.body, fileName);
            if (!self)
                co_return;
            message = saved.isEmpty()
                ? tr3(QStringLiteral("Template ready (%1 KB)."), QStringLiteral("Modèle prêt (%1 Ko)."),
                      QStringLiteral("Kiolezo kiko tayari (%1 KB)."))
                      .arg(size)
                : tr3(QStringLiteral("Template saved (%1 KB) → %2"), QStringLiteral("Modèle enregistré (%1 Ko) → %2"),
                      QStringLiteral("Kiolezo kimehifadhiwa (%1 KB) → %2"))
                      .arg(size, saved);
        }
    } catch (...) {
        message = tr3(QStringLiteral("Template download failed: %1"), QStringLiteral("Échec du téléchargement du modèle : %1"),
                      QStringLiteral("Upakuaji wa kiolezo umeshindwa: %1"))
                      .arg(bulkFailureText(std::current_exception()));
    }
    if (!self)
        co_return;
    showPlainSnack(*message);
    Q_EMIT templateFinished();
}

QCoro::Task<> ErpBulkImportDialog::pickFile()
{
    QPointer<ErpBulkImportDialog> self(this);
    FilePickRequest request{.multiple = false, .imagesOnly = false, .extensions = {QStringLiteral("csv"), QStringLiteral("xlsx")}};
    const std::optional<QList<PickedFile>> files = co_await FilePicker::pick(this, std::move(request));
    if (!self || !files || files->isEmpty())
        co_return;
    m_file = files->first();
    m_fileBytes = m_file->content();
    m_result.reset();
    render();
}

QCoro::Task<bool> ErpBulkImportDialog::runImport(bool dryRun)
{
    if (m_running)
        co_return false;
    if (!m_file || !m_fileBytes) {
        showPlainSnack(tr3(QStringLiteral("Pick a CSV or XLSX file first"), QStringLiteral("Sélectionnez d'abord un fichier CSV ou XLSX"),
                           QStringLiteral("Chagua faili ya CSV au XLSX kwanza")));
        co_return false;
    }
    QPointer<ErpBulkImportDialog> self(this);
    m_running = true;
    m_error.reset();
    render();
    const QString path = basePath() + QStringLiteral("/import?dry_run=") + (dryRun ? QStringLiteral("true") : QStringLiteral("false"))
                         + QStringLiteral("&on_conflict=") + encodeQueryComponent(m_conflictMode) + QLatin1Char('&')
                         + entityTypeParam();
    const QByteArray bytes = *m_fileBytes;
    const QString fileName = m_file->name;
    std::optional<Json> data;
    std::optional<QString> failure;
    int status = 0;
    Json whole;
    try {
        const ApiResponse answer = co_await ApiClient::instance().uploadFile(path, bytes, fileName);
        status = answer.statusCode();
        whole = answer.data();
        const Json *found = whole.is_object() ? json::find(whole, "data") : nullptr;
        if (found && !found->is_null()) {
            if (!found->is_object())
                throw BulkShapeError("Expected a map of import results");
            data = *found;
        }
    } catch (...) {
        failure = bulkFailureText(std::current_exception());
    }
    if (!self)
        co_return false;
    m_running = false;
    if (failure) {
        m_error = tr3(QStringLiteral("Import failed: %1"), QStringLiteral("Échec de l'importation : %1"),
                      QStringLiteral("Uingizaji umeshindwa: %1"))
                      .arg(*failure);
    } else {
        m_lastRunWasDry = dryRun;
        m_result = data;
        if (status >= 400 && !data) {
            const Json *message = whole.is_object() ? json::find(whole, "message") : nullptr;
            const std::optional<QString> text = message ? json::textForm(*message) : std::nullopt;
            m_error = text ? *text
                           : tr3(QStringLiteral("Import failed (HTTP %1)"), QStringLiteral("Échec de l'importation (HTTP %1)"),
                                 QStringLiteral("Uingizaji umeshindwa (HTTP %1)"))
                                 .arg(status);
        }
    }
    render();
    Q_EMIT runFinished();
    co_return true;
}

QCoro::Task<> ErpBulkImportDialog::importAndMaybeClose()
{
    QPointer<ErpBulkImportDialog> self(this);
    const bool ran = co_await runImport(false);
    if (!ran || !self || !isVisible() || !m_result)
        co_return;
    if (countOf(*m_result, "failed") == 0)
        accept();
}

} // namespace vando
