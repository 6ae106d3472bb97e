#include "vando_business/shared/media/product_photo_section.h"
#include "vando_ui/src/kit/vando_spinner.h"

#include "vando_business/shared/documents/documents_api.h"
#include "vando_business/shared/documents/file_picker.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_ui/src/theme/vando_theme.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando {

namespace pps_text {
const Tr3 addPhotos{"Add Photos", "Ajouter des photos", "Ongeza picha"};
const Tr3 choosePhoto{"Choose Photo", "Choisir une photo", "Chagua picha"};
const Tr3 clickAdd{"Click to add photos", "Cliquez pour ajouter des photos", "Bofya kuongeza picha"};
const Tr3 clickChoose{"Click to choose a photo", "Cliquez pour choisir une photo", "Bofya kuchagua picha"};
const Tr3 pending{"Pending", "En attente", "Inasubiri"};
const Tr3 linkFailed{": link failed — ", " : échec de l'association — ", ": kuunganisha kumeshindwa — "};
const Tr3 noId{": upload returned no document ID", " : le téléversement n'a renvoyé aucun identifiant de document",
               ": upakiaji haukurudisha kitambulisho cha hati"};
} // namespace pps_text

namespace {

// One 110 by 110 tile: the image cropped to fill, or a spinner mark until the bytes arrive.
class PhotoTile : public QWidget {
public:
    PhotoTile(std::optional<QByteArray> bytes, bool pending, QWidget *parent) : QWidget(parent), m_pending(pending)
    {
        setFixedSize(110, 110);
        if (bytes)
            m_pixmap.loadFromData(*bytes);
        m_hasBytes = bytes.has_value();
        if (!m_hasBytes) {
            auto *spinner = new VandoSpinner(18, 2, this);
            spinner->setObjectName(QStringLiteral("ppsTileLoading"));
            spinner->move((110 - spinner->sizeHint().width()) / 2, (110 - spinner->sizeHint().height()) / 2);
        }
    }
    bool hasBytes() const { return m_hasBytes; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        p.setClipPath(path);
        p.fillRect(rect(), QColor(0xF5, 0xF5, 0xF5));
        if (!m_pixmap.isNull()) {
            const QPixmap scaled = m_pixmap.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawPixmap(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        }
        p.setClipping(false);
        QColor border = m_pending ? QColor(0x5F, 0x63, 0xF2) : QColor(0xE0, 0xE0, 0xE0);
        if (m_pending)
            border.setAlphaF(0.5f);
        p.setPen(QPen(border, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    QPixmap m_pixmap;
    bool m_pending;
    bool m_hasBytes = false;
};

// A 22-px red circle with a white close mark, 2 px inside the tile's top-right corner.
void styleRemoveControl(QToolButton *remove)
{
    remove->setIcon(VandoIcons::icon(QStringLiteral("close"), Qt::white, 13));
    remove->setIconSize(QSize(13, 13));
    remove->setStyleSheet(QStringLiteral("QToolButton { background: #E53935; border: none; border-radius: 11px; }"));
    remove->setFixedSize(22, 22);
    remove->move(110 - 22 - 2, 2);
}

class DropZone : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (onClick)
            onClick();
    }
};

} // namespace

ProductPhotoSection::ProductPhotoSection(ProductPhotoSectionConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("productPhotoSection"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    render();
    if (m_config.linkedId)
        loadExisting();
}

void ProductPhotoSection::takeRows(const ApiResponse &response)
{
    QList<ExistingPhoto> photos;
    for (const Json &row : response.list()) {
        if (!row.is_object() || !json::text(row, "doc_mime_type").startsWith(QLatin1String("image/")))
            continue;
        photos.append(ExistingPhoto{json::text(row, "document_id"), std::nullopt});
    }
    m_existing = photos;
    const quint64 generation = ++m_existingGeneration;
    for (int i = 0; i < m_existing.size(); ++i)
        loadExistingBytes(generation, i);
}

QCoro::Task<> ProductPhotoSection::loadExisting()
{
    QPointer<ProductPhotoSection> self(this);
    m_loading = true;
    render();
    std::optional<ApiResponse> response;
    try {
        response = co_await DocumentsApi::links(m_config.linkedType, *m_config.linkedId);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_loading = false;
    if (response && response->isSuccess())
        takeRows(*response);
    render();
}

QCoro::Task<> ProductPhotoSection::loadExistingBytes(quint64 generation, int index)
{
    QPointer<ProductPhotoSection> self(this);
    const QString documentId = m_existing[index].documentId;
    if (documentId.isEmpty())
        co_return;
    try {
        const RawResponse raw = co_await DocumentsApi::download(documentId);
        if (!self || raw.statusCode != 200 || generation != m_existingGeneration || index >= m_existing.size())
            co_return;
        m_existing[index].bytes = raw.body;
        render();
    } catch (...) {
    }
}

QCoro::Task<> ProductPhotoSection::pickPhotos()
{
    QPointer<ProductPhotoSection> self(this);
    const FilePickRequest request{.multiple = m_config.multiple, .imagesOnly = true};
    const std::optional<QList<PickedFile>> picked = co_await FilePicker::pick(this, request);
    if (!self || !picked)
        co_return;
    QList<PendingPhoto> made;
    for (const PickedFile &file : *picked) {
        const std::optional<QByteArray> content = file.content();
        if (!content)
            co_return; // an unreadable file ends the whole pick
        made.append(PendingPhoto{file.name, *content, DocumentsApi::mimeTypeFor(file.name, QStringLiteral("image/jpeg"))});
    }
    // The pending list is walked by a running upload; picks wait for it to end.
    if (made.isEmpty() || m_uploading)
        co_return;
    if (!m_config.multiple)
        m_pending.clear();
    m_pending.append(made);
    render();
}

void ProductPhotoSection::removePending(int index)
{
    if (m_uploading || index < 0 || index >= m_pending.size())
        return;
    m_pending.removeAt(index);
    render();
}

QCoro::Task<> ProductPhotoSection::deleteExisting(int index)
{
    if (!m_config.linkedId || index < 0 || index >= m_existing.size())
        co_return;
    QPointer<ProductPhotoSection> self(this);
    const QString documentId = m_existing[index].documentId;
    const quint64 generation = m_existingGeneration;
    try {
        const ApiResponse rows = co_await DocumentsApi::links(m_config.linkedType, *m_config.linkedId);
        if (!rows.isSuccess())
            co_return;
        QString linkId;
        for (const Json &row : rows.list()) {
            if (row.is_object() && json::text(row, "document_id") == documentId) {
                linkId = json::text(row, "id");
                break;
            }
        }
        if (linkId.isEmpty())
            co_return;
        const ApiResponse removed = co_await DocumentsApi::unlink(linkId);
        // Only a removal the server accepted takes the photo off the screen.
        if (!self || !removed.isSuccess() || generation != m_existingGeneration)
            co_return;
        for (int i = 0; i < m_existing.size(); ++i) {
            if (m_existing[i].documentId == documentId) {
                m_existing.removeAt(i);
                break;
            }
        }
        render();
    } catch (...) {
    }
}

QCoro::Task<QStringList> ProductPhotoSection::uploadAndLink(QString recordId)
{
    if (m_pending.isEmpty())
        co_return QStringList{};
    QPointer<ProductPhotoSection> self(this);
    m_uploading = true;
    render();
    const QString uploader = DocumentsApi::currentUsername();
    const QString linkFailed = pps_text::linkFailed.text();
    const QString noId = pps_text::noId.text();
    const QList<PendingPhoto> batch = m_pending;
    const QString linkedType = m_config.linkedType;
    const QString title = m_config.title;
    QStringList failures;
    for (const PendingPhoto &photo : batch) {
        try {
            Json body = Json::object();
            body["file_name"] = photo.fileName;
            body["mime_type"] = photo.mimeType;
            body["base64"] = QString::fromLatin1(photo.bytes.toBase64());
            body["uploaded_by"] = uploader;
            body["title"] = title;
            body["description"] = QString();
            const ApiResponse uploaded = co_await DocumentsApi::upload(std::move(body));
            if (!uploaded.isSuccess()) {
                failures.append(photo.fileName + QStringLiteral(": ") + uploaded.message());
                continue;
            }
            const QString documentId = DocumentsApi::newDocumentId(uploaded);
            if (documentId.isEmpty()) {
                failures.append(photo.fileName + noId);
                continue;
            }
            const ApiResponse linked = co_await DocumentsApi::link(documentId, linkedType, recordId);
            if (!linked.isSuccess())
                failures.append(photo.fileName + linkFailed + linked.message());
        } catch (...) {
            failures.append(photo.fileName + QStringLiteral(": ") + DocumentsApi::failureText(std::current_exception()));
        }
    }
    if (self) {
        m_pending.clear();
        m_uploading = false;
        render();
        if (m_config.linkedId || !recordId.isEmpty())
            reloadAfterUpload(recordId);
    }
    co_return failures;
}

QCoro::Task<> ProductPhotoSection::reloadAfterUpload(QString recordId)
{
    QPointer<ProductPhotoSection> self(this);
    try {
        const ApiResponse response = co_await DocumentsApi::links(m_config.linkedType, recordId);
        if (!self || !response.isSuccess())
            co_return;
        takeRows(response);
        render();
    } catch (...) {
    }
}

void ProductPhotoSection::render()
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_layout->addWidget(m_content);

    auto *heading = new QHBoxLayout;
    auto *icon = new QLabel(m_content);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("photo_library"), 18, palette().color(QPalette::Highlight)));
    heading->addWidget(icon);
    auto *title = new QLabel(m_config.title, m_content);
    title->setTextFormat(Qt::PlainText);
    QFont semi = title->font();
    semi.setPixelSize(14);
    semi.setWeight(QFont::DemiBold);
    title->setFont(semi);
    heading->addWidget(title, 1);
    if (m_uploading) {
        auto *spinner = new QLabel(QStringLiteral("…"), m_content);
        spinner->setObjectName(QStringLiteral("ppsUploading"));
        spinner->setFixedSize(16, 16);
        heading->addWidget(spinner);
    } else {
        auto *pick = new QPushButton(m_config.multiple ? pps_text::addPhotos.text() : pps_text::choosePhoto.text(), m_content);
        pick->setObjectName(QStringLiteral("ppsPick"));
        pick->setFlat(true);
        connect(pick, &QPushButton::clicked, this, [this] { pickPhotos(); });
        heading->addWidget(pick);
    }
    column->addLayout(heading);

    if (m_loading) {
        auto *bar = new QProgressBar(m_content);
        bar->setObjectName(QStringLiteral("ppsLoading"));
        bar->setRange(0, 0);
        bar->setFixedHeight(4);
        bar->setTextVisible(false);
        column->addWidget(bar);
    } else if (!m_existing.isEmpty()) {
        auto *grid = new QWidget(m_content);
        grid->setObjectName(QStringLiteral("ppsExisting"));
        auto *flow = new FlowLayout(grid, 10, 10);
        flow->setContentsMargins(0, 0, 0, 12);
        for (int i = 0; i < m_existing.size(); ++i) {
            auto *tile = new PhotoTile(m_existing[i].bytes, false, grid);
            tile->setObjectName(QStringLiteral("ppsExisting_%1").arg(i));
            if (m_config.linkedId) {
                auto *remove = new QToolButton(tile);
                remove->setObjectName(QStringLiteral("ppsRemoveExisting_%1").arg(i));
                styleRemoveControl(remove);
                connect(remove, &QToolButton::clicked, this, [this, i] { deleteExisting(i); });
            }
            flow->addWidget(tile);
        }
        column->addWidget(grid);
    }
    if (!m_pending.isEmpty()) {
        auto *grid = new QWidget(m_content);
        grid->setObjectName(QStringLiteral("ppsPending"));
        auto *flow = new FlowLayout(grid, 10, 10);
        flow->setContentsMargins(0, 0, 0, 12);
        for (int i = 0; i < m_pending.size(); ++i) {
            auto *tile = new PhotoTile(m_pending[i].bytes, true, grid);
            tile->setObjectName(QStringLiteral("ppsPending_%1").arg(i));
            auto *badge = new QLabel(pps_text::pending.text(), tile);
            badge->setObjectName(QStringLiteral("ppsPendingBadge_%1").arg(i));
            badge->setStyleSheet(QStringLiteral("background: rgba(95,99,242,217); color: white; font-size: 9px; font-weight: 600;"
                                                " border-radius: 4px; padding: 1px 4px;"));
            badge->adjustSize();
            badge->move(4, 110 - badge->height() - 4);
            if (!m_uploading) {
                auto *remove = new QToolButton(tile);
                remove->setObjectName(QStringLiteral("ppsRemovePending_%1").arg(i));
                styleRemoveControl(remove);
                connect(remove, &QToolButton::clicked, this, [this, i] { removePending(i); });
            }
            flow->addWidget(tile);
        }
        column->addWidget(grid);
    }
    if (m_existing.isEmpty() && m_pending.isEmpty() && !m_loading) {
        auto *zone = new DropZone(m_config.multiple ? pps_text::clickAdd.text() : pps_text::clickChoose.text(), m_content);
        zone->setObjectName(QStringLiteral("ppsDropZone"));
        zone->setAlignment(Qt::AlignCenter);
        zone->setFixedHeight(120);
        // The hint reads on the card of either theme (a fixed grey fell below contrast on the dark one).
        VandoTheme::follow(zone, [zone] {
            zone->setStyleSheet(QStringLiteral("border: 1.5px dashed %1; border-radius: 8px; color: %2; font-size: 13px;")
                                    .arg(erptone::css(erptone::border()), erptone::css(erptone::hint())));
        });
        zone->setCursor(Qt::PointingHandCursor);
        zone->onClick = [this] { pickPhotos(); };
        column->addWidget(zone);
    }
    Q_EMIT changed();
}

void ProductPhotoSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

} // namespace vando
