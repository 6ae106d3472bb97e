#include "vando_ui/src/kit/bottom_dialog.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vando {

// The grip at the top of a draggable sheet: a short rounded bar in a strip as wide as the sheet,
// so the pointer need not hit the bar itself.
class VandoBottomDialogHandle : public QWidget {
public:
    explicit VandoBottomDialogHandle(VandoBottomDialog *sheet)
        : QWidget(sheet)
        , m_sheet(sheet)
    {
        setObjectName(QStringLiteral("bottomDialogHandle"));
        setFixedHeight(20);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(VandoTheme::current().palette.border.darker(115));
        p.drawRoundedRect(QRectF(width() / 2.0 - 20, height() / 2.0 - 2, 40, 4), 2, 2);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_dragging = true;
        m_sheet->m_grabOffset = int(event->globalPosition().y()) - m_sheet->geometry().top();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_dragging)
            m_sheet->dragTo(int(event->globalPosition().y()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!m_dragging || event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        m_dragging = false;
        m_sheet->dragEnded(int(event->globalPosition().y()));
    }

private:
    VandoBottomDialog *m_sheet;
    bool m_dragging = false;
};

VandoBottomDialog::VandoBottomDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("bottomDialog"));
    setModal(true);
    setAttribute(Qt::WA_TranslucentBackground);
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(24, 24, 24, 24);
    m_content->setSpacing(12);
    if (QWidget *window = parent ? parent->window() : nullptr)
        window->installEventFilter(this);
}

void VandoBottomDialog::setClosesOnOutsideClick()
{
    // A popup window is closed by the window system on a click elsewhere; a modal dialog would
    // never see that click, because the window under it is blocked.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The click that closes the sheet is not passed on to what lies under it.
    setAttribute(Qt::WA_NoMouseReplay);
}

void VandoBottomDialog::setMaxWidth(int width)
{
    m_maxWidth = width;
    if (isVisible())
        reposition();
}

void VandoBottomDialog::setDraggableHeight(qreal initial, qreal minimum, qreal maximum)
{
    m_minShare = minimum;
    m_maxShare = qMax(minimum, maximum);
    m_share = qBound(m_minShare, initial, m_maxShare);
    if (!m_handle) {
        m_handle = new VandoBottomDialogHandle(this);
        // The handle sits in the top margin, above the content.
        const QMargins margins = m_content->contentsMargins();
        m_content->setContentsMargins(margins.left(), 4, margins.right(), margins.bottom());
        m_content->insertWidget(0, m_handle);
    }
    if (isVisible())
        reposition();
}

int VandoBottomDialog::windowHeight() const
{
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    return window ? window->height() : height();
}

void VandoBottomDialog::dragTo(int globalY)
{
    const int windowH = windowHeight();
    if (windowH <= 0)
        return;
    const int bottom = geometry().bottom() + 1;
    const qreal wanted = qreal(bottom - (globalY - m_grabOffset)) / windowH;
    m_share = qBound(m_minShare, wanted, m_maxShare);
    reposition();
}

void VandoBottomDialog::dragEnded(int globalY)
{
    const int windowH = windowHeight();
    if (windowH <= 0)
        return;
    const int bottom = geometry().bottom() + 1;
    const qreal wanted = qreal(bottom - (globalY - m_grabOffset)) / windowH;
    // Pulled well below its smallest height: the sheet is dragged away.
    if (wanted < m_minShare - 0.1)
        reject();
}

QRect VandoBottomDialog::anchoredGeometry() const
{
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window)
        return geometry();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const int width = qMin(m_maxWidth, area.width());
    int height = 0;
    if (m_handle) {
        height = qRound(area.height() * m_share);
    } else {
        height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
        height = qMin(height, int(area.height() * 0.9));
    }
    return QRect(area.x() + (area.width() - width) / 2, area.bottom() + 1 - height, width, height);
}

void VandoBottomDialog::reposition()
{
    setGeometry(anchoredGeometry());
}

void VandoBottomDialog::showEvent(QShowEvent *event)
{
    reposition();
    QDialog::showEvent(event);
}

bool VandoBottomDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        reposition();
    return QDialog::eventFilter(watched, event);
}

void VandoBottomDialog::paintEvent(QPaintEvent *)
{
    // A sheet: rounded top corners, square bottom against the window's edge.
    const VandoPalette &palette = VandoTheme::current().palette;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    const qreal radius = 16;
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() + 1 - radius, r.top());
    path.quadTo(QPointF(r.right() + 1, r.top()), QPointF(r.right() + 1, r.top() + radius));
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, palette.surface);
    p.setPen(QPen(palette.border, 1));
    p.drawPath(path);
}

} // namespace vando
