#include "vando_ui/src/kit/bottom_dialog.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace vando {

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

void VandoBottomDialog::setMaxWidth(int width)
{
    m_maxWidth = width;
    if (isVisible())
        reposition();
}

QRect VandoBottomDialog::anchoredGeometry() const
{
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window)
        return geometry();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const int width = qMin(m_maxWidth, area.width());
    int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                               : sizeHint().height();
    height = qMin(height, int(area.height() * 0.9));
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
