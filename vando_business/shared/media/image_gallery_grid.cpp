#include "vando_business/shared/media/image_gallery_grid.h"

#include "vando_business/shared/media/image_loader.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace vando {

namespace {

QCoro::Task<> fetchInto(QPointer<QObject> guard, QString url, std::function<void(std::optional<QByteArray>)> done)
{
    const std::optional<QByteArray> bytes = co_await ImageLoader::fetch(url);
    if (guard)
        done(bytes);
}

void paintCovered(QPainter &p, const QRect &cell, const QPixmap &pixmap)
{
    const QSize scaled = pixmap.size().scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
    const QRect source((scaled.width() - cell.width()) / 2, (scaled.height() - cell.height()) / 2, cell.width(), cell.height());
    const QPixmap fitted = pixmap.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap(cell, fitted, source);
}

} // namespace

ImageGalleryGrid::ImageGalleryGrid(QList<ImageItem> images, QWidget *parent, int height, int spacing, int borderRadius)
    : QWidget(parent), m_images(std::move(images)), m_height(height), m_spacing(spacing), m_radius(borderRadius)
{
    setObjectName(QStringLiteral("imageGalleryGrid"));
    if (m_images.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    setFixedHeight(m_height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    fetchAll();
}

QSize ImageGalleryGrid::sizeHint() const
{
    return m_images.isEmpty() ? QSize(0, 0) : QSize(480, m_height);
}

void ImageGalleryGrid::fetchAll()
{
    for (int i = 0; i < std::min<int>(4, int(m_images.size())); ++i) {
        fetchInto(QPointer<QObject>(this), m_images[i].url, [this, i](std::optional<QByteArray> bytes) {
            QPixmap pixmap;
            if (!bytes || !pixmap.loadFromData(*bytes))
                m_broken.insert(i, true);
            else
                m_pixmaps.insert(i, pixmap);
            update();
            Q_EMIT imageLoaded(i);
        });
    }
}

QList<QRect> ImageGalleryGrid::cellRects(int w) const
{
    const int n = int(m_images.size());
    const int h = m_height;
    const int s = m_spacing;
    if (n == 0)
        return {};
    if (n == 1)
        return {QRect(0, 0, w, h)};
    if (n == 2) {
        const int half = (w - s) / 2;
        return {QRect(0, 0, half, h), QRect(half + s, 0, w - half - s, h)};
    }
    if (n == 3) {
        const int left = (w - s) * 2 / 3;
        const int right = w - left - s;
        const int top = (h - s) / 2;
        return {QRect(0, 0, left, h), QRect(left + s, 0, right, top), QRect(left + s, top + s, right, h - top - s)};
    }
    const int half = (w - s) / 2;
    const int top = (h - s) / 2;
    return {QRect(0, 0, half, top), QRect(half + s, 0, w - half - s, top), QRect(0, top + s, half, h - top - s),
            QRect(half + s, top + s, w - half - s, h - top - s)};
}

int ImageGalleryGrid::indexAt(const QPoint &point) const
{
    const QList<QRect> cells = cellRects(width());
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i].contains(point))
            return i;
    return -1;
}

void ImageGalleryGrid::paintEvent(QPaintEvent *)
{
    if (m_images.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    const QList<QRect> cells = cellRects(width());
    for (int i = 0; i < cells.size(); ++i) {
        const QRect cell = cells[i];
        if (m_pixmaps.contains(i)) {
            paintCovered(p, cell, m_pixmaps[i]);
        } else {
            p.fillRect(cell, QColor(0xEE, 0xEE, 0xEE));
            if (m_broken.contains(i)) {
                const QRect icon(cell.center() - QPoint(20, 20), QSize(40, 40));
                VandoIcons::paint(&p, icon, QStringLiteral("broken_image"), QColor(0x9E, 0x9E, 0x9E), 40);
            }
        }
        if (i == 3 && overflowCount() > 0) {
            p.fillRect(cell, QColor(0, 0, 0, int(255 * 0.54)));
            QFont font = p.font();
            font.setPixelSize(28);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(cell, Qt::AlignCenter, QStringLiteral("+%1").arg(overflowCount()));
        }
    }
}

void ImageGalleryGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (index >= 0)
        openGallery(index);
}

FullscreenGallery *ImageGalleryGrid::openGallery(int index)
{
    auto *gallery = new FullscreenGallery(m_images, index, window());
    gallery->setAttribute(Qt::WA_DeleteOnClose);
    gallery->open();
    return gallery;
}

FullscreenGallery::FullscreenGallery(QList<ImageItem> images, int start, QWidget *parent)
    : QDialog(parent), m_images(std::move(images)), m_index(std::clamp(start, 0, std::max(0, int(m_images.size()) - 1)))
{
    setObjectName(QStringLiteral("fullscreenGallery"));
    setStyleSheet(QStringLiteral("QDialog { background: rgba(0,0,0,222); } QLabel { color: white; }"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("galleryCounter"));
    auto *close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("galleryClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    top->addStretch(1);
    top->addWidget(m_counter);
    top->addStretch(1);
    top->addWidget(close);
    layout->addLayout(top);
    auto *middle = new QHBoxLayout;
    m_prev = new QPushButton(QStringLiteral("‹"), this);
    m_prev->setObjectName(QStringLiteral("galleryPrev"));
    m_next = new QPushButton(QStringLiteral("›"), this);
    m_next->setObjectName(QStringLiteral("galleryNext"));
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("galleryImage"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumSize(320, 240);
    middle->addWidget(m_prev);
    middle->addWidget(m_image, 1);
    middle->addWidget(m_next);
    layout->addLayout(middle, 1);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("galleryCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("background: rgba(0,0,0,160); padding: 8px;"));
    layout->addWidget(m_caption);
    connect(m_prev, &QPushButton::clicked, this, [this] { showImage(m_index - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showImage(m_index + 1); });
    resize(parent ? parent->window()->size() : QSize(900, 640));
    render();
}

void FullscreenGallery::showImage(int index)
{
    if (index < 0 || index >= count())
        return;
    m_index = index;
    render();
}

void FullscreenGallery::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        showImage(m_index - 1);
    else if (event->key() == Qt::Key_Right)
        showImage(m_index + 1);
    else
        QDialog::keyPressEvent(event);
}

void FullscreenGallery::render()
{
    if (m_images.isEmpty())
        return;
    m_counter->setVisible(count() > 1);
    m_counter->setText(QStringLiteral("%1 / %2").arg(m_index + 1).arg(count()));
    m_prev->setVisible(m_index > 0);
    m_next->setVisible(m_index < count() - 1);
    const ImageItem &item = m_images[m_index];
    m_caption->setText(item.caption);
    m_caption->setVisible(!item.caption.isEmpty());
    if (m_pixmaps.contains(m_index)) {
        m_image->setPixmap(m_pixmaps[m_index].scaled(m_image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    m_image->setPixmap(VandoIcons::pixmap(QStringLiteral("broken_image"), 64, Qt::white));
    const int index = m_index;
    fetchInto(QPointer<QObject>(this), item.url, [this, index](std::optional<QByteArray> bytes) {
        QPixmap pixmap;
        if (bytes && pixmap.loadFromData(*bytes)) {
            m_pixmaps.insert(index, pixmap);
            if (m_index == index)
                render();
        }
    });
}

} // namespace vando
