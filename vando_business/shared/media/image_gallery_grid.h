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

// One image per page over a dark backdrop, with previous and next, a counter and the caption.
class FullscreenGallery : public QDialog {
    Q_OBJECT
public:
    FullscreenGallery(QList<ImageItem> images, int start, QWidget *parent = nullptr);

    int currentIndex() const { return m_index; }
    int count() const { return int(m_images.size()); }
    void showImage(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();

    QList<ImageItem> m_images;
    int m_index = 0;
    QLabel *m_image = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_caption = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QHash<int, QPixmap> m_pixmaps;
    quint64 m_generation = 0;
};

} // namespace vando
