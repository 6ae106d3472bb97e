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
#include <QVariantAnimation>

#include <cmath>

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
    // The opener's backdrop: black at 87 %, painted here so the gallery needs no second window.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlag(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QPushButton#galleryClose, QPushButton#galleryPrev, QPushButton#galleryNext {"
                                 " background: rgba(0,0,0,97); border: none; border-radius: 22px; padding: 0; }"
                                 "QLabel#galleryCounter { color: white; font-size: 14px; font-weight: 500;"
                                 " background: rgba(0,0,0,138); border-radius: 12px; padding: 4px 12px; }"
                                 "QLabel#galleryCaption { color: white; font-size: 14px; background: rgba(0,0,0,138);"
                                 " border-radius: 12px; padding: 10px 14px; }"));
    const auto roundButton = [this](const QString &name, const QString &icon, int iconSize) {
        auto *button = new QPushButton(this);
        button->setObjectName(name);
        button->setIcon(VandoIcons::icon(icon, Qt::white, iconSize));
        button->setIconSize(QSize(iconSize, iconSize));
        button->setFixedSize(44, 44);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    m_close = roundButton(QStringLiteral("galleryClose"), QStringLiteral("close"), 28);
    m_prev = roundButton(QStringLiteral("galleryPrev"), QStringLiteral("chevron_left"), 36);
    m_next = roundButton(QStringLiteral("galleryNext"), QStringLiteral("chevron_right"), 36);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("galleryCounter"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("galleryCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_prev, &QPushButton::clicked, this, [this] {
        const int before = m_index;
        showImage(m_index - 1);
        if (m_index != before)
            slideFrom(-width());
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        const int before = m_index;
        showImage(m_index + 1);
        if (m_index != before)
            slideFrom(width());
    });
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_slide = value.toReal();
        update();
    });
    resize(parent ? parent->window()->size() : QSize(900, 640));
    render();
}

void FullscreenGallery::showImage(int index)
{
    if (index < 0 || index >= count() || index == m_index)
        return;
    m_index = index;
    m_zoom = 1.0;
    m_pan = QPointF();
    render();
}

void FullscreenGallery::setZoom(qreal zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (m_zoom <= 1.0)
        m_pan = QPointF();
    update();
}

void FullscreenGallery::slideFrom(qreal offset)
{
    m_animation->stop();
    m_animation->setStartValue(offset);
    m_animation->setEndValue(0.0);
    m_animation->start();
}

QRectF FullscreenGallery::imageRect() const
{
    if (!m_pixmaps.contains(m_index))
        return {};
    const QSizeF fitted = QSizeF(m_pixmaps[m_index].size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_zoom;
    QRectF rect(QPointF(0, 0), fitted);
    rect.moveCenter(QPointF(width() / 2.0 + m_slide, height() / 2.0) + m_pan);
    return rect;
}

void FullscreenGallery::fetch(int index)
{
    if (index < 0 || index >= count() || m_pixmaps.contains(index) || m_broken.contains(index) || m_fetching.contains(index))
        return;
    m_fetching.insert(index, true);
    fetchInto(QPointer<QObject>(this), m_images[index].url, [this, index](std::optional<QByteArray> bytes) {
        m_fetching.remove(index);
        QPixmap pixmap;
        if (bytes && pixmap.loadFromData(*bytes))
            m_pixmaps.insert(index, pixmap);
        else
            m_broken.insert(index, true);
        update();
        Q_EMIT imageSettled(index);
    });
}

void FullscreenGallery::render()
{
    if (m_images.isEmpty())
        return;
    const bool several = count() > 1;
    m_counter->setVisible(several);
    m_counter->setText(QStringLiteral("%1 / %2").arg(m_index + 1).arg(count()));
    m_prev->setVisible(several && m_index > 0);
    m_next->setVisible(several && m_index < count() - 1);
    const ImageItem &item = m_images[m_index];
    m_caption->setText(item.caption);
    m_caption->setVisible(!item.caption.isEmpty());
    // The neighbours too, so that a page turn rarely waits.
    fetch(m_index);
    fetch(m_index + 1);
    fetch(m_index - 1);
    place();
    update();
}

void FullscreenGallery::place()
{
    m_close->move(width() - 12 - m_close->width(), 8);
    m_counter->adjustSize();
    m_counter->move((width() - m_counter->width()) / 2, 14);
    const int captionWidth = std::max(0, width() - 48);
    m_caption->setFixedWidth(captionWidth);
    m_caption->adjustSize();
    m_caption->move(24, height() - 16 - m_caption->height());
    m_prev->move(12, (height() - m_prev->height()) / 2);
    m_next->move(width() - 12 - m_next->width(), (height() - m_next->height()) / 2);
}

void FullscreenGallery::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    place();
}

void FullscreenGallery::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 222));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_pixmaps.contains(m_index)) {
        p.drawPixmap(imageRect(), m_pixmaps[m_index], QRectF(m_pixmaps[m_index].rect()));
        return;
    }
    const QRectF icon(QPointF(width() / 2.0 - 32 + m_slide, height() / 2.0 - 32), QSizeF(64, 64));
    if (m_broken.contains(m_index))
        VandoIcons::paint(&p, icon, QStringLiteral("broken_image"), QColor(255, 255, 255, 138), 64);
}

void FullscreenGallery::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        m_prev->isVisible() ? m_prev->click() : void();
    else if (event->key() == Qt::Key_Right)
        m_next->isVisible() ? m_next->click() : void();
    else
        QDialog::keyPressEvent(event);
}

void FullscreenGallery::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_dragged = false;
    m_pressAt = event->position();
    m_lastMove = event->position();
    m_animation->stop();
}

void FullscreenGallery::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF step = event->position() - m_lastMove;
    m_lastMove = event->position();
    if ((event->position() - m_pressAt).manhattanLength() > 6)
        m_dragged = true;
    if (m_zoom > 1.0)
        m_pan += step;
    else if (count() > 1)
        m_slide += step.x();
    update();
}

void FullscreenGallery::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (!m_dragged) {
        // A click on the backdrop (not on the image) closes the viewer.
        if (!imageRect().contains(event->position()))
            reject();
        return;
    }
    if (m_zoom > 1.0)
        return;
    // A page turns once it has been dragged a fifth of the width; otherwise it slides back.
    const qreal dragged = m_slide;
    const int before = m_index;
    if (dragged < -width() / 5.0)
        showImage(m_index + 1);
    else if (dragged > width() / 5.0)
        showImage(m_index - 1);
    const qreal from = m_index == before ? dragged : (m_index > before ? dragged + width() : dragged - width());
    slideFrom(from);
}

void FullscreenGallery::wheelEvent(QWheelEvent *event)
{
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        setZoom(m_zoom * std::pow(1.25, steps));
    event->accept();
}

} // namespace vando
