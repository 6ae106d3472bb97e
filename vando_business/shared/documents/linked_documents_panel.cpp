#include "vando_business/shared/documents/linked_documents_panel.h"

#include "vando_business/shared/documents/attach_dialog.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/documents/documents_api.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/erp/erp_fonts.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/media/image_gallery_grid.h"
#include "vando_business/shared/media/image_loader.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace vando {

namespace ldp_text {
const Tr3 heading{"Documents", "Documents", "Hati"};
const Tr3 attach{"Attach", "Joindre", "Ambatanisha"};
const Tr3 none{"No documents attached.", "Aucun document joint.", "Hakuna hati zilizohusishwa."};
const Tr3 error{"Error: %1", "Erreur : %1", "Kosa: %1"};
const Tr3 document{"Document", "Document", "Hati"};
const Tr3 download{"Download", "Télécharger", "Pakua"};
const Tr3 removeLink{"Remove link", "Retirer le lien", "Ondoa kiungo"};
const Tr3 removeTitle{"Remove document?", "Supprimer le document?", "Ondoa hati?"};
const Tr3 removeText{"Remove \"%1\" from this %2? The file will not be deleted.",
                     "Retirer « %1 » de ce %2 ? Le fichier ne sera pas supprimé.",
                     "Ondoa \"%1\" kutoka kwa %2 hii? Faili haitafutwa."};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 remove{"Remove", "Supprimer", "Ondoa"};
const Tr3 downloadError{"Download error: %1", "Erreur de téléchargement : %1", "Kosa la kupakua: %1"};
const Tr3 downloadFailed{"Download failed (%1)", "Échec du téléchargement (%1)", "Upakuaji umeshindwa (%1)"};
} // namespace ldp_text

namespace {

bool isImageRow(const Json &row)
{
    return json::text(row, "doc_mime_type").startsWith(QLatin1String("image/"));
}

} // namespace

LinkedDocumentsPanel::LinkedDocumentsPanel(LinkedDocumentsPanelConfig config, QWidget *parent)
    : QFrame(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("linkedDocumentsPanel"));
    setFrameShape(QFrame::StyledPanel);
    // A card of the theme among the page's other cards.
    VandoTheme::setStyleProperty(this, "vandoCard", true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 12, 16, 12);
    render();
    load();
    VandoTheme::onChange(this, [this] { render(); });
}

QString LinkedDocumentsPanel::rowTitle(const Json &row)
{
    const QString title = json::text(row, "doc_title");
    if (!title.isEmpty())
        return title;
    if (const std::optional<QString> name = json::optText(row, "doc_name"))
        return *name;
    return ldp_text::document.text();
}

QString LinkedDocumentsPanel::rowSummary(const Json &row)
{
    const QString title = rowTitle(row);
    QStringList parts;
    const QString typeName = json::text(row, "document_type_name");
    if (!typeName.isEmpty())
        parts.append(typeName);
    const QString name = json::text(row, "doc_name");
    if (!name.isEmpty() && name != title)
        parts.append(name);
    const Json *size = json::find(row, "doc_file_size");
    const QString sizeText = DocumentsApi::formatCompactSize(size ? DocumentsApi::sizeOf(*size) : 0);
    if (!sizeText.isEmpty())
        parts.append(sizeText);
    return parts.join(QStringLiteral("  •  "));
}

QCoro::Task<> LinkedDocumentsPanel::reload()
{
    return load();
}

QCoro::Task<> LinkedDocumentsPanel::load()
{
    QPointer<LinkedDocumentsPanel> self(this);
    m_loading = true;
    m_error.reset();
    render();
    std::optional<ApiResponse> response;
    QString failure;
    try {
        response = co_await DocumentsApi::links(m_config.linkedType, m_config.linkedId);
    } catch (...) {
        failure = DocumentsApi::failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (response && response->isSuccess()) {
        QList<Json> rows;
        for (const Json &row : response->list())
            if (row.is_object())
                rows.append(row);
        m_rows = rows;
    } else {
        m_error = response ? response->message() : failure;
    }
    m_loading = false;
    render();
    Q_EMIT loadFinished();
}

void LinkedDocumentsPanel::renderHeading()
{
    if (m_heading) {
        m_heading->hide();
        m_heading->deleteLater();
    }
    m_heading = new QWidget(this);
    auto *row = new QHBoxLayout(m_heading);
    row->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(m_heading);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("attach_file"), 20, palette().color(QPalette::Highlight)));
    row->addWidget(icon);
    auto *title = new QLabel(ldp_text::heading.text(), m_heading);
    QFont semi = fontSizedBy(title->font(), 1);
    semi.setWeight(QFont::DemiBold);
    title->setFont(semi);
    row->addWidget(title, 1);
    if (m_config.canAttach) {
        if (m_uploading) {
            auto *spinner = new QLabel(QStringLiteral("…"), m_heading);
            spinner->setObjectName(QStringLiteral("ldpUploading"));
            row->addWidget(spinner);
        } else {
            QAbstractButton *button = nullptr;
            if (m_compactHeading) {
                auto *tool = new QToolButton(m_heading);
                tool->setText(QStringLiteral("+"));
                tool->setToolTip(ldp_text::attach.text());
                button = tool;
            } else {
                auto *push = new QPushButton(QStringLiteral("+ ") + ldp_text::attach.text(), m_heading);
                push->setFlat(true);
                button = push;
            }
            button->setObjectName(QStringLiteral("ldpAttach"));
            connect(button, &QAbstractButton::clicked, this, [this] { attachDocument(); });
            row->addWidget(button);
        }
    }
    m_layout->insertWidget(0, m_heading);
}

void LinkedDocumentsPanel::render()
{
    renderHeading();
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("ldpBody"));
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 8, 0, 0);
    m_layout->addWidget(m_body);
    if (m_loading) {
        auto *spinner = new QLabel(QStringLiteral("…"), m_body);
        spinner->setObjectName(QStringLiteral("ldpLoading"));
        spinner->setAlignment(Qt::AlignCenter);
        column->addWidget(spinner);
        return;
    }
    if (m_error) {
        auto *error = new QLabel(ldp_text::error.text().arg(*m_error), m_body);
        error->setObjectName(QStringLiteral("ldpError"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name()));
        column->addWidget(error);
        return;
    }
    if (m_rows.isEmpty()) {
        auto *empty = new QLabel(ldp_text::none.text(), m_body);
        empty->setObjectName(QStringLiteral("ldpEmpty"));
        empty->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(erptone::hint().name()));
        column->addWidget(empty);
        return;
    }
    QList<ImageItem> images;
    QList<Json> files;
    for (const Json &row : m_rows) {
        if (isImageRow(row)) {
            QString caption = json::text(row, "doc_title");
            if (caption.isEmpty())
                caption = json::text(row, "doc_name");
            // A row naming no usable document keeps its tile, as an image that cannot load.
            images.append({DocumentsApi::mediaUrl(json::text(row, "document_id")).value_or(QString()), caption});
        } else {
            files.append(row);
        }
    }
    if (!images.isEmpty()) {
        column->addWidget(new ImageGalleryGrid(images, m_body));
        if (!files.isEmpty())
            column->addSpacing(8);
    }
    for (int i = 0; i < files.size(); ++i) {
        if (i > 0) {
            auto *line = new QFrame(m_body);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::border().name()));
            column->addWidget(line);
        }
        column->addWidget(buildDocTile(files[i]));
    }
}

QWidget *LinkedDocumentsPanel::buildDocTile(const Json &row)
{
    auto *tile = new QWidget(m_body);
    const QString linkId = json::text(row, "id");
    tile->setObjectName(QStringLiteral("ldpRow_") + linkId);
    auto *h = new QHBoxLayout(tile);
    h->setContentsMargins(0, 4, 0, 4);
    auto *icon = new QLabel(tile);
    icon->setPixmap(VandoIcons::pixmap(DocumentsApi::linkedMimeIcon(json::text(row, "doc_mime_type")), 20,
                                       palette().color(QPalette::Highlight)));
    h->addWidget(icon);
    auto *texts = new QVBoxLayout;
    const QString title = rowTitle(row);
    auto *titleLabel = new QLabel(title, tile);
    titleLabel->setObjectName(QStringLiteral("ldpTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    QFont medium = titleLabel->font();
    medium.setWeight(QFont::Medium);
    titleLabel->setFont(medium);
    texts->addWidget(titleLabel);
    const QString summary = rowSummary(row);
    auto *summaryLabel = new QLabel(summary, tile);
    summaryLabel->setObjectName(QStringLiteral("ldpSummary"));
    summaryLabel->setTextFormat(Qt::PlainText);
    summaryLabel->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    summaryLabel->setVisible(!summary.isEmpty());
    texts->addWidget(summaryLabel);
    h->addLayout(texts, 1);
    auto *download = new QToolButton(tile);
    download->setObjectName(QStringLiteral("ldpDownload"));
    download->setIcon(VandoIcons::icon(QStringLiteral("download"), palette().color(QPalette::Text)));
    download->setToolTip(ldp_text::download.text());
    connect(download, &QToolButton::clicked, this, [this, row] { downloadDoc(row); });
    h->addWidget(download);
    if (m_config.canUnlink) {
        auto *unlink = new QToolButton(tile);
        unlink->setObjectName(QStringLiteral("ldpUnlink"));
        unlink->setIcon(VandoIcons::icon(QStringLiteral("link_off"), erptone::error()));
        unlink->setToolTip(ldp_text::removeLink.text());
        connect(unlink, &QToolButton::clicked, this, [this, linkId, title] { unlinkDocument(linkId, title); });
        h->addWidget(unlink);
    }
    return tile;
}

QCoro::Task<> LinkedDocumentsPanel::downloadDoc(Json row)
{
    QPointer<LinkedDocumentsPanel> self(this);
    const QString documentId = json::text(row, "document_id");
    QString name = json::text(row, "doc_name");
    if (name.isEmpty())
        name = QStringLiteral("document");
    try {
        std::optional<QByteArray> bytes;
        // The address the server hands out is fetched like any other record address: http(s)
        // only, with the session headers only on the gateway's own origin.
        const ApiResponse address = co_await DocumentsApi::downloadUrl(documentId);
        if (address.isSuccess()) {
            const QString url = json::text(address.body(), "url");
            if (!url.isEmpty())
                bytes = co_await ImageLoader::fetch(url);
        }
        if (!bytes) {
            const RawResponse raw = co_await DocumentsApi::download(documentId);
            if (raw.statusCode >= 400) {
                if (self)
                    VandoSnack::error(self, ldp_text::downloadFailed.text().arg(raw.statusCode));
                co_return;
            }
            bytes = raw.body;
        }
        const QString fileName = plainFileName(name);
        co_await saveOrShareBytes(*bytes, fileName);
    } catch (...) {
        if (self)
            VandoSnack::error(self, ldp_text::downloadError.text().arg(DocumentsApi::failureText(std::current_exception())));
    }
}

QCoro::Task<> LinkedDocumentsPanel::unlinkDocument(QString linkId, QString title)
{
    QPointer<LinkedDocumentsPanel> self(this);
    const QString heading = ldp_text::removeTitle.text();
    const QString question = ldp_text::removeText.text().arg(title, m_config.linkedType);
    const QString cancel = ldp_text::cancel.text();
    const QString confirm = ldp_text::remove.text();
    const bool yes = co_await askConfirmation(this, heading, question, cancel, confirm);
    if (!yes || !self)
        co_return;
    try {
        co_await DocumentsApi::unlink(linkId);
    } catch (...) {
        if (self)
            VandoSnack::error(self, ldp_text::error.text().arg(DocumentsApi::failureText(std::current_exception())));
        co_return;
    }
    if (self)
        co_await self->load();
}

QCoro::Task<> LinkedDocumentsPanel::attachDocument()
{
    QPointer<LinkedDocumentsPanel> self(this);
    const FilePickRequest request{.multiple = false};
    const std::optional<QList<PickedFile>> picked = co_await FilePicker::pick(this, request);
    if (!self || !picked || picked->isEmpty())
        co_return;
    const PickedFile file = picked->first();
    const std::optional<QByteArray> content = file.content();
    if (!content)
        co_return;
    QList<Json> offered;
    for (const Json &type : m_config.documentTypes) {
        const Json *can = json::find(type, "employee_can_upload");
        if (can && can->is_boolean() && can->get<bool>())
            offered.append(type);
    }
    auto *dialog = new AttachDialog(file.name, offered, this);
    QPointer<AttachDialog> dialogGuard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!self || !dialogGuard || result != QDialog::Accepted) {
        if (dialogGuard)
            dialogGuard->deleteLater();
        co_return;
    }
    const QMap<QString, QString> answer = dialogGuard->answer();
    dialogGuard->deleteLater();

    DocumentsApi::Upload upload{.fileName = file.name,
                                .content = *content,
                                .title = answer.value(QStringLiteral("title")),
                                .description = answer.value(QStringLiteral("description")),
                                .tags = answer.value(QStringLiteral("document_type_name"))};
    const Json body = DocumentsApi::uploadBody(upload, DocumentsApi::currentUsername());
    m_uploading = true;
    renderHeading();
    const QString linkedType = m_config.linkedType;
    const QString linkedId = m_config.linkedId;
    try {
        const ApiResponse uploaded = co_await DocumentsApi::upload(body);
        if (!uploaded.isSuccess())
            throw std::runtime_error(uploaded.message().toStdString());
        const QString documentId = DocumentsApi::newDocumentId(uploaded);
        if (documentId.isEmpty())
            throw std::runtime_error("Upload returned no document ID");
        Json extra = Json::object();
        if (!answer.value(QStringLiteral("document_type_id")).isEmpty())
            extra["document_type_id"] = answer.value(QStringLiteral("document_type_id"));
        if (!answer.value(QStringLiteral("document_type_name")).isEmpty())
            extra["document_type_name"] = answer.value(QStringLiteral("document_type_name"));
        const ApiResponse linked = co_await DocumentsApi::link(documentId, linkedType, linkedId, std::move(extra));
        if (!linked.isSuccess())
            throw std::runtime_error(linked.message().toStdString());
        if (self)
            co_await self->load();
    } catch (...) {
        if (self)
            VandoSnack::error(self, ldp_text::error.text().arg(DocumentsApi::failureText(std::current_exception())));
    }
    if (self) {
        m_uploading = false;
        renderHeading();
    }
}

void LinkedDocumentsPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const bool compact = width() - 32 < 220;
    if (compact != m_compactHeading) {
        m_compactHeading = compact;
        renderHeading();
    }
}

void LinkedDocumentsPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace vando
