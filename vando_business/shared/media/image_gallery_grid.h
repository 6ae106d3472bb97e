#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vando {

struct ImageItem {
    QString url;
    QString caption;
    bool operator==(const ImageItem &) const = default;
};

// A mosaic of fixed height laid out by the number of images (one, two side by side, one large and
// two stacked, or two by two with "+n" on the fourth); a click opens the full-screen gallery.
class ImageGalleryGrid : public QWidget {
    Q_OBJECT
public:
    explicit ImageGalleryGrid(QList<ImageItem> images, QWidget *parent = nullptr, int height = 360, int spacing = 3,
                              int borderRadius = 12);

    const QList<ImageItem> &images() const { return m_images; }
    // The cell rectangles for a width, in image order (at most four).
    QList<QRect> cellRects(int width) const;
    // Index of the image opened by a click at the point; -1 outside the cells.
    int indexAt(const QPoint &point) const;
    // The number shown on the fourth cell ("+n"), 0 when there is none.
    int overflowCount() const { return m_images.size() > 4 ? int(m_images.size()) - 4 : 0; }
    bool isBroken(int index) const { return m_broken.contains(index); }
    // Opens the full-screen gallery on the image; answers the dialog (tests read it).
    class FullscreenGallery *openGallery(int index);

    QSize sizeHint() const override;

Q_SIGNALS:
    void imageLoaded(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fetchAll();

    QList<ImageItem> m_images;
    int m_height;
    int m_spacing;
    int m_radius;
    QHash<int, QPixmap> m_pixmaps;
    QHash<int, bool> m_broken;
};

// The full-screen viewer: one image per page over the opener's dark backdrop. Pages turn by
// dragging, by the previous and next buttons (a short slide) or by the arrow keys; the wheel zooms
// between 0.5x and 4x and a zoomed image pans by dragging. A click on the backdrop closes it.
class FullscreenGallery : public QDialog {
    Q_OBJECT
public:
    FullscreenGallery(QList<ImageItem> images, int start, QWidget *parent = nullptr);

    static constexpr qreal kMinZoom = 0.5;
    static constexpr qreal kMaxZoom = 4.0;

    int currentIndex() const { return m_index; }
    int count() const { return int(m_images.size()); }
    void showImage(int index);
    qreal zoom() const { return m_zoom; }
    // Zooms about the centre, kept within 0.5x to 4x.
    void setZoom(qreal zoom);
    bool isLoaded(int index) const { return m_pixmaps.contains(index); }
    bool isBroken(int index) const { return m_broken.contains(index); }
    // Where the current image is drawn (after fitting, zoom, pan and the slide).
    QRectF imageRect() const;

Q_SIGNALS:
    void imageSettled(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void render();
    void place();
    void fetch(int index);
    void slideFrom(qreal offset);

    QList<ImageItem> m_images;
    int m_index = 0;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    qreal m_slide = 0;     // horizontal offset of the page while it slides or is dragged
    QPointF m_pressAt;
    QPointF m_lastMove;
    bool m_pressed = false;
    bool m_dragged = false;
    QLabel *m_counter = nullptr;
    QLabel *m_caption = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QHash<int, QPixmap> m_pixmaps;
    QHash<int, bool> m_broken;
    QHash<int, bool> m_fetching;
    class QVariantAnimation *m_animation = nullptr;
};

} // namespace vando
