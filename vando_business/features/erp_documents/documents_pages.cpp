#include "vando_business/features/erp_documents/documents_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/custom_fields/custom_fields_detail_card.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/documents/documents_api.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/file_saving.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::documents {

namespace doc_text {
const Tr3 documents{"Documents", "Documents", "Nyaraka"};
const Tr3 upload{"Upload", "Téléverser", "Pakia"};
const Tr3 name{"Name", "Nom", "Jina"};
const Tr3 type{"Type", "Type", "Aina"};
const Tr3 size{"Size", "Taille", "Ukubwa"};
const Tr3 storage{"Storage", "Stockage", "Hifadhi"};
const Tr3 actions{"Actions", "Actions", "Vitendo"};
const Tr3 view{"View", "Voir", "Tazama"};
const Tr3 download{"Download", "Télécharger", "Pakua"};
const Tr3 deleteText{"Delete", "Supprimer", "Futa"};
const Tr3 deleteTitle{"Delete Document", "Supprimer le document", "Futa Hati"};
const Tr3 deleteQuestion{"Delete \"%1\"? This cannot be undone.", "Supprimer « %1 » ? Cette action est irréversible.",
                         "Futa \"%1\"? Kitendo hiki hakiwezi kutenduliwa."};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 noDocuments{"No documents yet", "Aucun document pour le moment", "Bado hakuna hati"};
const Tr3 uploadFirst{"Upload your first document", "Téléchargez votre premier document", "Pakia hati yako ya kwanza"};
const Tr3 downloadFailed{"Download failed (%1)", "Échec du téléchargement (%1)", "Upakuaji umeshindwa (%1)"};
const Tr3 downloadError{"Download error: %1", "Erreur de téléchargement : %1", "Hitilafu ya upakuaji: %1"};
const Tr3 details{"Document Details", "Détails du document", "Maelezo ya Hati"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 unexpected{"Unexpected response format", "Format de réponse inattendu", "Muundo wa jibu usiotarajiwa"};
const Tr3 fileName{"File Name", "Nom du fichier", "Jina la Faili"};
const Tr3 mimeType{"MIME Type", "MIME Type", "MIME Type"};
const Tr3 uploadedBy{"Uploaded By", "Téléversé par", "Imepakiwa na"};
const Tr3 uploadedAt{"Uploaded At", "Téléversé le", "Imepakiwa tarehe"};
const Tr3 lastUpdated{"Last Updated", "Dernière mise à jour", "Iliyosasishwa Mwisho"};
const Tr3 documentId{"Document ID", "ID du document", "Kitambulisho cha Hati"};
const Tr3 uploadDocuments{"Upload Documents", "Téléverser les documents", "Pakia hati"};
const Tr3 noFiles{"No files selected yet", "Aucun fichier sélectionné pour le moment", "Bado hakuna faili zilizochaguliwa"};
const Tr3 oneSelected{"1 file selected", "1 fichier sélectionné", "Faili 1 imechaguliwa"};
const Tr3 manySelected{"%1 files selected", "%1 fichiers sélectionnés", "Faili %1 zimechaguliwa"};
const Tr3 browse{"Browse files", "Parcourir les fichiers", "Vinjari faili"};
const Tr3 addMoreFiles{"Add more files", "Ajouter d'autres fichiers", "Ongeza faili zaidi"};
const Tr3 failedCount{"%1 file(s) failed. Fix and retry or remove them.",
                      "%1 fichier(s) en échec. Corrigez et réessayez, ou retirez-les.",
                      "Faili %1 zimeshindwa. Rekebisha na ujaribu tena au uziondoe."};
const Tr3 uploadOne{"Upload 1 Document", "Téléverser 1 document", "Pakia Hati 1"};
const Tr3 uploadMany{"Upload %1 Documents", "Téléverser %1 documents", "Pakia Hati %1"};
const Tr3 uploadingNow{"Uploading…", "Chargement…", "Inapakia…"};
const Tr3 addMore{"Add More", "Ajouter plus", "Ongeza Zaidi"};
const Tr3 titleOptional{"Title (optional)", "Titre (optionnel)", "Kichwa (hiari)"};
const Tr3 descriptionOptional{"Description (optional)", "Description (facultatif)", "Maelezo (hiari)"};
const Tr3 selectOne{"Please select at least one file.", "Veuillez sélectionner au moins un fichier.",
                    "Tafadhali chagua angalau faili moja."};
const Tr3 success{"Document uploaded successfully!", "Document téléchargé avec succès !", "Hati imepakiwa kwa mafanikio!"};
const Tr3 uploadAnother{"Upload Another", "Télécharger un autre", "Pakia Nyingine"};
const Tr3 viewAll{"View All Documents", "Voir tous les documents", "Tazama Hati Zote"};
} // namespace doc_text

namespace {

// Every page of the library scrolls with a 24-pixel margin.
QVBoxLayout *scrollingPage(QWidget *page, QWidget **content)
{
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    *content = nullptr;
    return layout;
}

QWidget *freshContent(QVBoxLayout *layout, QWidget *&content)
{
    if (content) {
        content->hide();
        content->deleteLater();
    }
    content = new QWidget(layout->parentWidget());
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(16);
    layout->insertWidget(0, content);
    return content;
}

QColor documentsHint()
{
    return VandoTheme::current().palette.textSecondary;
}

// A colour of the pages' design (an error's red, a success's green) as text on the theme's cards.
QColor documentsInk(const QColor &tone)
{
    return VandoTheme::readableOn(tone, VandoTheme::current().palette.card);
}

QWidget *errorBanner(const QString &message, QWidget *parent, const QString &name = QStringLiteral("errorBanner"))
{
    auto *banner = new QLabel(QStringLiteral("⚠  ") + message, parent);
    banner->setObjectName(name);
    banner->setTextFormat(Qt::PlainText);
    banner->setWordWrap(true);
    const VandoTheme::ChipColors colours = VandoTheme::chipColors(QColor(0xC6, 0x28, 0x28));
    banner->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid #f5c2c0; border-radius: 8px; padding: 10px;")
                              .arg(colours.fill.name(QColor::HexArgb), colours.text.name()));
    return banner;
}

void goBack(QWidget *page, const QString &fallback)
{
    Q_UNUSED(page);
    if (AppRouter *router = AppServices::find<AppRouter>()) {
        if (router->canPop())
            router->pop();
        else
            router->go(fallback);
    }
}

QString storageIcon(const QString &backend)
{
    if (backend == QLatin1String("s3"))
        return QStringLiteral("cloud");
    if (backend == QLatin1String("gcs"))
        return QStringLiteral("cloud_circle");
    if (backend == QLatin1String("azure"))
        return QStringLiteral("cloud_queue");
    return QStringLiteral("folder");
}

QPushButton *iconButton(const QString &icon, const QString &text, QWidget *parent, const QColor &color = QColor())
{
    auto *button = new QPushButton(text, parent);
    // The application draws push buttons filled, with white text.
    button->setIcon(VandoIcons::icon(icon, color.isValid() ? color : QColor(Qt::white), 18));
    return button;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// List

DocumentsListPage::DocumentsListPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentsListPage"));
    m_layout = scrollingPage(this, &m_content);
    m_layout->addStretch(1);
    render();
    load();
}

QCoro::Task<> DocumentsListPage::reload()
{
    return load();
}

QString DocumentsListPage::downloadName(const Json &row)
{
    const QString name = json::text(row, "name");
    return plainFileName(name.isEmpty() ? QStringLiteral("—") : name);
}

QCoro::Task<> DocumentsListPage::load()
{
    QPointer<DocumentsListPage> self(this);
    m_loading = true;
    m_error.reset();
    render();
    std::optional<ApiResponse> response;
    QString failure;
    try {
        response = co_await ApiClient::instance().get(DocumentsApi::kDocumentsPath);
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

QCoro::Task<> DocumentsListPage::openUpload()
{
    QPointer<DocumentsListPage> self(this);
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return;
    co_await router->push(QStringLiteral("/documents/upload"));
    if (self)
        co_await self->load();
}

QCoro::Task<> DocumentsListPage::remove(QString id, QString name)
{
    QPointer<DocumentsListPage> self(this);
    const QString title = doc_text::deleteTitle.text();
    const QString question = doc_text::deleteQuestion.text().arg(name);
    const QString cancel = doc_text::cancel.text();
    const QString confirm = doc_text::deleteText.text();
    const bool yes = co_await askConfirmation(this, title, question, cancel, confirm);
    if (!yes || !self)
        co_return;
    try {
        const QString path = pathWithId(QStringLiteral("/documents/documents"), id);
        const ApiResponse response = co_await ApiClient::instance().del(path);
        if (!self)
            co_return;
        if (response.isSuccess())
            co_await self->load();
        else
            VandoSnack::error(self, response.message());
    } catch (...) {
        if (self)
            VandoSnack::error(self, DocumentsApi::failureText(std::current_exception()));
    }
}

QCoro::Task<> DocumentsListPage::download(QString id, QString name)
{
    QPointer<DocumentsListPage> self(this);
    try {
        const RawResponse raw = co_await DocumentsApi::download(id);
        if (raw.statusCode >= 400) {
            if (self)
                VandoSnack::error(self, doc_text::downloadFailed.text().arg(raw.statusCode));
            co_return;
        }
        co_await saveOrShareBytes(raw.body, name);
    } catch (...) {
        if (self)
            VandoSnack::error(self, doc_text::downloadError.text().arg(DocumentsApi::failureText(std::current_exception())));
    }
}

void DocumentsListPage::render()
{
    m_builtDark = VandoTheme::current().isDark();
    QWidget *content = freshContent(m_layout, m_content);
    auto *v = static_cast<QVBoxLayout *>(content->layout());
    auto *uploadButton = iconButton(QStringLiteral("upload_file"), doc_text::upload.text(), content);
    uploadButton->setObjectName(QStringLiteral("docsUpload"));
    connect(uploadButton, &QPushButton::clicked, this, [this] { openUpload(); });
    v->addWidget(buildVandoPageHeader(doc_text::documents.text(), {uploadButton}, QStringList{doc_text::documents.text()},
                                      std::nullopt, content));
    if (m_error)
        v->addWidget(errorBanner(*m_error, content));
    if (m_loading) {
        v->addWidget(new VandoSpinner(36, 4, content), 0, Qt::AlignHCenter);
        return;
    }
    if (!m_rows.isEmpty()) {
        v->addWidget(buildTable());
        return;
    }
    auto *empty = new QWidget(content);
    empty->setObjectName(QStringLiteral("docsEmpty"));
    auto *e = new QVBoxLayout(empty);
    auto *icon = new QLabel(empty);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("upload_file"), 64, documentsHint()));
    icon->setAlignment(Qt::AlignCenter);
    auto *label = new QLabel(doc_text::noDocuments.text(), empty);
    label->setAlignment(Qt::AlignCenter);
    auto *first = new QPushButton(doc_text::uploadFirst.text(), empty);
    first->setObjectName(QStringLiteral("docsUploadFirst"));
    connect(first, &QPushButton::clicked, this, [this] { openUpload(); });
    e->addWidget(icon);
    e->addWidget(label);
    e->addWidget(first, 0, Qt::AlignHCenter);
    v->addWidget(empty);
}

QWidget *DocumentsListPage::buildTable()
{
    auto *scroll = new QScrollArea(m_content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(false);
    auto *card = new QFrame(scroll);
    card->setObjectName(QStringLiteral("docsTable"));
    const VandoPalette &palette = VandoTheme::current().palette;
    card->setStyleSheet(QStringLiteral("#docsTable { background: %1; border: 1px solid %2; border-radius: 8px; }").arg(palette.card.name(), palette.border.name()));
    // Every other row a shade towards the page's background.
    const QColor stripe = QColor::fromRgbF((palette.card.redF() + palette.scaffoldBackground.redF()) / 2,
                                           (palette.card.greenF() + palette.scaffoldBackground.greenF()) / 2,
                                           (palette.card.blueF() + palette.scaffoldBackground.blueF()) / 2);
    card->setFixedWidth(756);
    auto *grid = new QGridLayout(card);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const QList<QPair<QString, int>> columns{{doc_text::name.text(), 240}, {doc_text::type.text(), 160},
                                             {doc_text::size.text(), 80}, {doc_text::storage.text(), 100},
                                             {doc_text::actions.text(), 144}};
    for (int c = 0; c < columns.size(); ++c) {
        auto *head = new QLabel(columns[c].first, card);
        head->setFixedWidth(columns[c].second);
        head->setStyleSheet(QStringLiteral("background: %1; padding: 8px; font-weight: 600;").arg(palette.scaffoldBackground.name()));
        grid->addWidget(head, 0, c);
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        const Json &row = m_rows[r];
        const QString id = json::text(row, "id");
        const QString tint = r % 2 == 1 ? QStringLiteral("background: %1;").arg(stripe.name()) : QString();
        auto *nameCell = new QWidget(card);
        nameCell->setObjectName(QStringLiteral("docRow_%1").arg(r));
        nameCell->setStyleSheet(tint);
        auto *nh = new QHBoxLayout(nameCell);
        nh->setContentsMargins(8, 6, 8, 6);
        auto *icon = new QLabel(nameCell);
        icon->setPixmap(VandoIcons::pixmap(DocumentsApi::mimeIcon(json::text(row, "mime_type")), 20, documentsHint()));
        nh->addWidget(icon, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        const QString title = json::text(row, "title");
        const QString name = json::text(row, "name");
        auto *primary = new QLabel(title.isEmpty() ? (name.isEmpty() ? QStringLiteral("—") : name) : title, nameCell);
        primary->setObjectName(QStringLiteral("docPrimary"));
        primary->setTextFormat(Qt::PlainText);
        primary->setStyleSheet(QStringLiteral("font-weight: 600;"));
        texts->addWidget(primary);
        if (!title.isEmpty()) {
            auto *secondary = new QLabel(name, nameCell);
            secondary->setObjectName(QStringLiteral("docSecondary"));
            secondary->setTextFormat(Qt::PlainText);
            secondary->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(documentsHint().name()));
            texts->addWidget(secondary);
        }
        const QString description = json::text(row, "description");
        if (!description.isEmpty()) {
            auto *desc = new QLabel(description, nameCell);
            desc->setTextFormat(Qt::PlainText);
            desc->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(documentsHint().name()));
            texts->addWidget(desc);
        }
        nh->addLayout(texts, 1);
        nameCell->setFixedWidth(240);
        grid->addWidget(nameCell, r + 1, 0);

        const auto cell = [&](const QString &text, int width, int column) {
            auto *label = new QLabel(text, card);
            label->setTextFormat(Qt::PlainText);
            label->setFixedWidth(width);
            label->setStyleSheet(tint + QStringLiteral("padding: 8px;"));
            grid->addWidget(label, r + 1, column);
            return label;
        };
        const QString mime = json::text(row, "mime_type");
        cell(mime.isEmpty() ? QStringLiteral("—") : mime, 160, 1);
        const Json *size = json::find(row, "file_size");
        cell(DocumentsApi::formatSize(size ? *size : Json()), 80, 2)->setObjectName(QStringLiteral("docSize"));
        const QString backend = json::text(row, "storage_backend", QStringLiteral("local"));
        auto *storage = cell(backend, 100, 3);
        storage->setObjectName(QStringLiteral("docStorage"));
        storage->setToolTip(storageIcon(backend));

        auto *actions = new QWidget(card);
        actions->setFixedWidth(144);
        actions->setStyleSheet(tint);
        auto *ah = new QHBoxLayout(actions);
        ah->setContentsMargins(4, 0, 4, 0);
        const auto action = [&](const QString &iconName, const QString &tip, const QString &objectName, const QColor &color) {
            auto *button = new QToolButton(actions);
            button->setObjectName(objectName + QStringLiteral("_%1").arg(r));
            button->setIcon(VandoIcons::icon(iconName, color, 20));
            button->setToolTip(tip);
            button->setEnabled(!id.isEmpty());
            ah->addWidget(button);
            return button;
        };
        auto *viewButton = action(QStringLiteral("visibility"), doc_text::view.text(), QStringLiteral("docView"), palette.textMain);
        auto *downloadButton = action(QStringLiteral("download"), doc_text::download.text(), QStringLiteral("docDownload"), palette.textMain);
        auto *deleteButton = action(QStringLiteral("delete"), doc_text::deleteText.text(), QStringLiteral("docDelete"), documentsInk(QColor(0xD3, 0x2F, 0x2F)));
        const QString shownName = downloadName(row);
        connect(viewButton, &QToolButton::clicked, this, [id] {
            if (AppRouter *router = AppServices::find<AppRouter>())
                router->push(QStringLiteral("/documents/") + encodePathSegment(id) + QStringLiteral("/view"));
        });
        connect(downloadButton, &QToolButton::clicked, this, [this, id, shownName] { download(id, shownName); });
        const QString deleteName = name.isEmpty() ? QStringLiteral("—") : name;
        connect(deleteButton, &QToolButton::clicked, this, [this, id, deleteName] { remove(id, deleteName); });
        grid->addWidget(actions, r + 1, 4);
    }
    card->adjustSize();
    scroll->setWidget(card);
    scroll->setMinimumHeight(card->sizeHint().height() + 4);
    return scroll;
}

void DocumentsListPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark))
        render();
}

// ---------------------------------------------------------------------------------------------
// View

DocumentViewPage::DocumentViewPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("documentViewPage"));
    m_layout = scrollingPage(this, &m_content);
    m_layout->addStretch(1);
    render();
    load();
}

QString DocumentViewPage::formatDate(const Json &value)
{
    const std::optional<QString> text = json::textForm(value);
    if (!text)
        return QStringLiteral("—");
    QDateTime moment = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(*text, Qt::ISODate);
    if (!moment.isValid())
        return *text;
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QCoro::Task<> DocumentViewPage::load()
{
    QPointer<DocumentViewPage> self(this);
    m_loading = true;
    m_error.reset();
    render();
    const QString path = DocumentsApi::kDocumentsPath + encodePathSegment(m_id);
    std::optional<ApiResponse> response;
    QString failure;
    try {
        response = co_await ApiClient::instance().get(path);
    } catch (...) {
        failure = DocumentsApi::failureText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!response) {
        m_error = failure;
    } else if (response->isSuccess()) {
        const Json &body = response->body();
        const Json *inner = json::find(body, "data");
        if (inner && inner->is_object())
            m_record = *inner;
        else if (body.is_object())
            m_record = body;
        else
            m_error = doc_text::unexpected.text();
    } else {
        m_error = response->message();
    }
    m_loading = false;
    render();
    Q_EMIT loadFinished();
}

QCoro::Task<> DocumentViewPage::doDownload(Json record)
{
    QPointer<DocumentViewPage> self(this);
    const QString id = json::text(record, "id");
    if (id.isEmpty())
        co_return;
    const QString name = json::text(record, "name", QStringLiteral("document"));
    try {
        const RawResponse raw = co_await DocumentsApi::download(id);
        if (raw.statusCode >= 400) {
            if (self)
                VandoSnack::error(self, doc_text::downloadFailed.text().arg(raw.statusCode));
            co_return;
        }
        const QString fileName = plainFileName(name);
        co_await saveOrShareBytes(raw.body, fileName);
    } catch (...) {
        if (self)
            VandoSnack::error(self, doc_text::downloadError.text().arg(DocumentsApi::failureText(std::current_exception())));
    }
}

void DocumentViewPage::render()
{
    m_builtDark = VandoTheme::current().isDark();
    QWidget *content = freshContent(m_layout, m_content);
    auto *v = static_cast<QVBoxLayout *>(content->layout());
    QList<QWidget *> actions;
    auto *back = iconButton(QStringLiteral("arrow_back"), doc_text::back.text(), content);
    back->setObjectName(QStringLiteral("docBack"));
    connect(back, &QPushButton::clicked, this, [this] { goBack(this, QStringLiteral("/documents")); });
    actions.append(back);
    if (m_record) {
        auto *download = iconButton(QStringLiteral("download"), doc_text::download.text(), content);
        download->setObjectName(QStringLiteral("docViewDownload"));
        const Json record = *m_record;
        connect(download, &QPushButton::clicked, this, [this, record] { doDownload(record); });
        actions.append(download);
    }
    v->addWidget(buildVandoPageHeader(doc_text::details.text(), actions,
                                      QStringList{doc_text::documents.text(), doc_text::view.text()}, std::nullopt, content));
    if (m_loading) {
        v->addWidget(new VandoSpinner(36, 4, content), 0, Qt::AlignHCenter);
        return;
    }
    if (m_error) {
        v->addWidget(errorBanner(*m_error, content));
        return;
    }
    if (!m_record)
        return;
    const Json &r = *m_record;
    auto *card = new QFrame(content);
    card->setObjectName(QStringLiteral("docDetailCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *cv = new QVBoxLayout(card);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(card);
    icon->setPixmap(VandoIcons::pixmap(DocumentsApi::mimeIcon(json::text(r, "mime_type")), 40, VandoTheme::current().palette.primaryText));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    const QString title = json::text(r, "title");
    const QString name = json::text(r, "name");
    auto *heading = new QLabel(title.isEmpty() ? name : title, card);
    heading->setObjectName(QStringLiteral("docHeading"));
    heading->setTextFormat(Qt::PlainText);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 4);
    heading->setFont(big);
    texts->addWidget(heading);
    if (!title.isEmpty()) {
        auto *n = new QLabel(name, card);
        n->setTextFormat(Qt::PlainText);
        n->setStyleSheet(QStringLiteral("color: %1;").arg(documentsHint().name()));
        texts->addWidget(n);
    }
    if (const QString d = json::text(r, "description"); !d.isEmpty()) {
        auto *desc = new QLabel(d, card);
        desc->setTextFormat(Qt::PlainText);
        desc->setWordWrap(true);
        desc->setStyleSheet(QStringLiteral("color: %1;").arg(documentsHint().name()));
        texts->addWidget(desc);
    }
    top->addLayout(texts, 1);
    cv->addLayout(top);
    auto *line = new QFrame(card);
    line->setFrameShape(QFrame::HLine);
    cv->addWidget(line);
    auto *cells = new QWidget(card);
    auto *flow = new FlowLayout(cells, 24, 12);
    const auto valueOr = [](const QString &text) { return text.isEmpty() ? QStringLiteral("—") : text; };
    const Json *size = json::find(r, "file_size");
    const Json *created = json::find(r, "created_at");
    const Json *updated = json::find(r, "updated_at");
    const QList<QPair<QString, QString>> details{
        {doc_text::fileName.text(), valueOr(name)},
        {doc_text::mimeType.text(), valueOr(json::text(r, "mime_type"))},
        {doc_text::size.text(), DocumentsApi::formatSize(size ? *size : Json())},
        {doc_text::storage.text(), json::text(r, "storage_backend", QStringLiteral("local"))},
        {doc_text::uploadedBy.text(), valueOr(json::text(r, "uploaded_by"))},
        {doc_text::uploadedAt.text(), formatDate(created ? *created : Json())},
        {doc_text::lastUpdated.text(), formatDate(updated ? *updated : Json())},
        {doc_text::documentId.text(), valueOr(json::text(r, "id"))},
    };
    for (const auto &[label, value] : details) {
        auto *cell = new QWidget(cells);
        cell->setMinimumWidth(180);
        auto *cl = new QVBoxLayout(cell);
        cl->setContentsMargins(0, 0, 0, 0);
        auto *l = new QLabel(label, cell);
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(documentsHint().name()));
        auto *val = new QLabel(value, cell);
        val->setTextFormat(Qt::PlainText);
        val->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cl->addWidget(l);
        cl->addWidget(val);
        flow->addWidget(cell);
    }
    cv->addWidget(cells);
    v->addWidget(card);
    v->addWidget(new CustomFieldsDetailCard(QStringLiteral("documents"), QStringLiteral("documents"), m_id, content));
}

void DocumentViewPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark))
        render();
}

// ---------------------------------------------------------------------------------------------
// Upload

DocumentUploadPage::DocumentUploadPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("documentUploadPage"));
    m_layout = scrollingPage(this, &m_content);
    m_layout->addStretch(1);
    render();
}

QString DocumentUploadPage::cleanTitle(const QString &fileName)
{
    QString base = fileName;
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        base = base.left(dot);
    static const QRegularExpression separators(QStringLiteral("[_-]+"));
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9 ]"));
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    base.replace(separators, QStringLiteral(" "));
    base.replace(others, QStringLiteral(" "));
    base.replace(spaces, QStringLiteral(" "));
    return base.trimmed();
}

QCoro::Task<> DocumentUploadPage::pickFiles()
{
    QPointer<DocumentUploadPage> self(this);
    const FilePickRequest request{.multiple = true};
    const std::optional<QList<PickedFile>> picked = co_await FilePicker::pick(this, request);
    if (!self || !picked || picked->isEmpty())
        co_return;
    // Files past the size limit never get here: the picker leaves them out and names them.
    for (const PickedFile &file : *picked) {
        const std::optional<QByteArray> content = file.content();
        if (!content)
            continue;
        m_entries.append(FileEntry{.file = file, .bytes = *content, .title = cleanTitle(file.name)});
    }
    m_error.reset();
    m_allDone = false;
    render();
}

void DocumentUploadPage::removeEntry(int index)
{
    if (m_uploading || index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    render();
}

void DocumentUploadPage::resetAll()
{
    m_entries.clear();
    m_allDone = false;
    m_error.reset();
    render();
}

QCoro::Task<> DocumentUploadPage::uploadAll()
{
    if (m_uploading)
        co_return;
    if (m_entries.isEmpty()) {
        m_error = doc_text::selectOne.text();
        render();
        co_return;
    }
    QPointer<DocumentUploadPage> self(this);
    QList<int> batch;
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].status == UploadStatus::pending || m_entries[i].status == UploadStatus::error)
            batch.append(i);
    const QString uploader = DocumentsApi::currentUsername();
    m_uploading = true;
    m_error.reset();
    render();
    for (const int index : batch) {
        if (!self)
            co_return;
        FileEntry &entry = m_entries[index];
        entry.status = UploadStatus::uploading;
        entry.progress = 0.1;
        entry.error.reset();
        render();
        DocumentsApi::Upload upload{.fileName = entry.file.name,
                                    .content = entry.bytes,
                                    .title = entry.title.trimmed(),
                                    .description = entry.description.trimmed()};
        const Json body = DocumentsApi::uploadBody(upload, uploader);
        // Timed steps, not measured transfer; they never touch an entry that has left uploading.
        for (const auto &[delay, value] : {std::pair{300, 0.5}, std::pair{700, 0.8}}) {
            QTimer::singleShot(delay, this, [this, index, value = value] {
                if (index < m_entries.size() && m_entries[index].status == UploadStatus::uploading) {
                    m_entries[index].progress = value;
                    render();
                }
            });
        }
        std::optional<ApiResponse> response;
        QString failure;
        try {
            response = co_await DocumentsApi::upload(body);
        } catch (...) {
            failure = DocumentsApi::failureText(std::current_exception());
        }
        if (!self)
            co_return;
        FileEntry &done = m_entries[index];
        if (response && response->isSuccess()) {
            done.status = UploadStatus::done;
            done.progress = 1.0;
        } else {
            done.status = UploadStatus::error;
            done.error = response ? response->message() : failure;
        }
        render();
    }
    bool allDone = true;
    for (const FileEntry &entry : m_entries)
        allDone = allDone && entry.status == UploadStatus::done;
    m_allDone = allDone;
    m_uploading = false;
    render();
    Q_EMIT uploadFinished();
}

QWidget *DocumentUploadPage::buildEntryCard(int index)
{
    const FileEntry &entry = m_entries[index];
    auto *card = new QFrame(m_content);
    card->setObjectName(QStringLiteral("uploadEntry_%1").arg(index));
    const QString border = entry.status == UploadStatus::error  ? QStringLiteral("#d32f2f")
                           : entry.status == UploadStatus::done ? QStringLiteral("#2e7d32")
                                                                : VandoTheme::current().palette.border.name();
    card->setStyleSheet(QStringLiteral("#uploadEntry_%1 { border: 1px solid %2; border-radius: 8px; }").arg(index).arg(border));
    auto *v = new QVBoxLayout(card);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(card);
    icon->setPixmap(VandoIcons::pixmap(DocumentsApi::mimeIcon(DocumentsApi::mimeTypeFor(entry.file.name, QString())), 20,
                                       documentsHint()));
    top->addWidget(icon);
    auto *name = new QLabel(entry.file.name, card);
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    top->addWidget(name, 1);
    top->addWidget(new QLabel(DocumentsApi::formatBytes(entry.file.size), card));
    if (entry.status == UploadStatus::done) {
        auto *check = new QLabel(QStringLiteral("✔"), card);
        check->setObjectName(QStringLiteral("uploadDone_%1").arg(index));
        check->setStyleSheet(QStringLiteral("color: %1;").arg(documentsInk(QColor(0x2E, 0x7D, 0x32)).name()));
        top->addWidget(check);
    }
    if (entry.status == UploadStatus::error) {
        auto *mark = new QLabel(QStringLiteral("⚠"), card);
        mark->setStyleSheet(QStringLiteral("color: %1;").arg(documentsInk(QColor(0xD3, 0x2F, 0x2F)).name()));
        top->addWidget(mark);
    }
    if ((entry.status == UploadStatus::error || entry.status == UploadStatus::pending) && !m_uploading) {
        auto *remove = new QToolButton(card);
        remove->setObjectName(QStringLiteral("uploadRemove_%1").arg(index));
        remove->setText(QStringLiteral("✕"));
        connect(remove, &QToolButton::clicked, this, [this, index] { removeEntry(index); });
        top->addWidget(remove);
    }
    v->addLayout(top);
    if (entry.status == UploadStatus::uploading) {
        auto *bar = new QProgressBar(card);
        bar->setObjectName(QStringLiteral("uploadProgress_%1").arg(index));
        bar->setRange(0, 100);
        bar->setValue(int(entry.progress * 100));
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        v->addWidget(bar);
    }
    if (entry.status == UploadStatus::error && entry.error) {
        auto *error = new QLabel(*entry.error, card);
        error->setObjectName(QStringLiteral("uploadError_%1").arg(index));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setStyleSheet(QStringLiteral("color: %1;").arg(documentsInk(QColor(0xD3, 0x2F, 0x2F)).name()));
        v->addWidget(error);
    }
    if (entry.status == UploadStatus::pending || entry.status == UploadStatus::error) {
        auto *title = new QLineEdit(entry.title, card);
        title->setObjectName(QStringLiteral("uploadTitle_%1").arg(index));
        title->setPlaceholderText(doc_text::titleOptional.text());
        connect(title, &QLineEdit::textChanged, this, [this, index](const QString &t) {
            if (index < m_entries.size())
                m_entries[index].title = t;
        });
        auto *description = new QPlainTextEdit(entry.description, card);
        description->setObjectName(QStringLiteral("uploadDescription_%1").arg(index));
        description->setPlaceholderText(doc_text::descriptionOptional.text());
        description->setFixedHeight(description->fontMetrics().lineSpacing() * 2 + 16);
        connect(description, &QPlainTextEdit::textChanged, this, [this, index, description] {
            if (index < m_entries.size())
                m_entries[index].description = description->toPlainText();
        });
        v->addWidget(title);
        v->addWidget(description);
    }
    return card;
}

void DocumentUploadPage::render()
{
    m_builtDark = VandoTheme::current().isDark();
    QWidget *content = freshContent(m_layout, m_content);
    auto *v = static_cast<QVBoxLayout *>(content->layout());
    auto *back = iconButton(QStringLiteral("arrow_back"), doc_text::back.text(), content);
    back->setObjectName(QStringLiteral("uploadBack"));
    connect(back, &QPushButton::clicked, this, [this] { goBack(this, QStringLiteral("/documents")); });
    v->addWidget(buildVandoPageHeader(doc_text::uploadDocuments.text(), {back},
                                      QStringList{doc_text::documents.text(), doc_text::upload.text()}, std::nullopt, content));
    int failed = 0;
    int waiting = 0;
    bool anyNotDone = false;
    for (const FileEntry &entry : m_entries) {
        failed += entry.status == UploadStatus::error ? 1 : 0;
        waiting += entry.status == UploadStatus::pending || entry.status == UploadStatus::error ? 1 : 0;
        anyNotDone = anyNotDone || entry.status != UploadStatus::done;
    }
    if (m_allDone && failed == 0) {
        auto *banner = new QFrame(content);
        banner->setObjectName(QStringLiteral("uploadSuccess"));
        const VandoTheme::ChipColors done = VandoTheme::chipColors(QColor(0x2E, 0x7D, 0x32));
        banner->setStyleSheet(QStringLiteral("#uploadSuccess { background: %1; border: 1px solid #a5d6a7; border-radius: 8px; }").arg(done.fill.name(QColor::HexArgb)));
        auto *b = new QVBoxLayout(banner);
        auto *check = new QLabel(QStringLiteral("✔"), banner);
        check->setAlignment(Qt::AlignCenter);
        check->setStyleSheet(QStringLiteral("color: %1; font-size: 40px;").arg(done.text.name()));
        auto *text = new QLabel(doc_text::success.text(), banner);
        text->setAlignment(Qt::AlignCenter);
        auto *buttons = new QHBoxLayout;
        auto *another = new QPushButton(doc_text::uploadAnother.text(), banner);
        another->setObjectName(QStringLiteral("uploadAnother"));
        connect(another, &QPushButton::clicked, this, [this] { resetAll(); });
        auto *all = new QPushButton(doc_text::viewAll.text(), banner);
        all->setObjectName(QStringLiteral("uploadViewAll"));
        connect(all, &QPushButton::clicked, this, [this] { goBack(this, QStringLiteral("/documents")); });
        buttons->addStretch(1);
        buttons->addWidget(another);
        buttons->addWidget(all);
        buttons->addStretch(1);
        b->addWidget(check);
        b->addWidget(text);
        b->addLayout(buttons);
        v->addWidget(banner);
        return;
    }
    if (m_error)
        v->addWidget(errorBanner(*m_error, content));
    auto *picker = new QFrame(content);
    picker->setObjectName(QStringLiteral("uploadPicker"));
    const bool has = !m_entries.isEmpty();
    picker->setStyleSheet(has ? QStringLiteral("#uploadPicker { border: 2px solid palette(highlight); border-radius: 12px; }")
                              : QStringLiteral("#uploadPicker { border: 1px dashed %1; border-radius: 12px; }").arg(documentsHint().name()));
    auto *p = new QVBoxLayout(picker);
    auto *cloud = new QLabel(picker);
    cloud->setPixmap(VandoIcons::pixmap(QStringLiteral("cloud_upload"), 48,
                                        has ? VandoTheme::current().palette.primaryText : documentsHint()));
    cloud->setAlignment(Qt::AlignCenter);
    auto *count = new QLabel(!has ? doc_text::noFiles.text()
                                  : m_entries.size() == 1 ? doc_text::oneSelected.text()
                                                          : doc_text::manySelected.text().arg(m_entries.size()),
                             picker);
    count->setObjectName(QStringLiteral("uploadCount"));
    count->setAlignment(Qt::AlignCenter);
    auto *browse = new QPushButton(has ? doc_text::addMoreFiles.text() : doc_text::browse.text(), picker);
    browse->setObjectName(QStringLiteral("uploadBrowse"));
    connect(browse, &QPushButton::clicked, this, [this] { pickFiles(); });
    p->addWidget(cloud);
    p->addWidget(count);
    p->addWidget(browse, 0, Qt::AlignHCenter);
    v->addWidget(picker);
    if (!has)
        return;
    for (int i = 0; i < m_entries.size(); ++i)
        v->addWidget(buildEntryCard(i));
    if (failed > 0)
        v->addWidget(errorBanner(doc_text::failedCount.text().arg(failed), content, QStringLiteral("uploadFailedBanner")));
    auto *actions = new QHBoxLayout;
    if (!m_uploading && anyNotDone) {
        auto *go = new QPushButton(waiting == 1 ? doc_text::uploadOne.text() : doc_text::uploadMany.text().arg(waiting), content);
        go->setObjectName(QStringLiteral("uploadGo"));
        go->setStyleSheet(QStringLiteral("background: palette(highlight); color: white; padding: 8px;"));
        connect(go, &QPushButton::clicked, this, [this] { uploadAll(); });
        actions->addWidget(go, 1);
    }
    if (m_uploading) {
        auto *bar = new QProgressBar(content);
        bar->setObjectName(QStringLiteral("uploadBusy"));
        bar->setRange(0, 0);
        bar->setFixedHeight(6);
        actions->addWidget(bar, 1);
        actions->addWidget(new QLabel(doc_text::uploadingNow.text(), content));
    } else {
        auto *more = new QPushButton(doc_text::addMore.text(), content);
        more->setObjectName(QStringLiteral("uploadAddMore"));
        connect(more, &QPushButton::clicked, this, [this] { pickFiles(); });
        actions->addWidget(more);
    }
    v->addLayout(actions);
}

void DocumentUploadPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || (event->type() == QEvent::PaletteChange && VandoTheme::current().isDark() != m_builtDark))
        render();
}

} // namespace vando::documents
