#include "vando_ui/src/kit/vando_spinner.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vando {

VandoSpinner::VandoSpinner(int diameter, qreal strokeWidth, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
    , m_strokeWidth(strokeWidth)
    , m_animation(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(360.0);
    m_animation->setDuration(1100);
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void VandoSpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize VandoSpinner::sizeHint() const
{
    return QSize(m_diameter, m_diameter);
}

void VandoSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.isValid() ? m_color : VandoTheme::current().palette.primary;
    p.setPen(QPen(color, m_strokeWidth, Qt::SolidLine, Qt::FlatCap));
    const qreal inset = m_strokeWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal angle = m_animation->currentValue().toDouble();
    // Qt counts angles anticlockwise in 1/16 degree; the arc turns clockwise.
    p.drawArc(box, int(-angle * 16), int(270 * 16));
}

void VandoSpinner::showEvent(QShowEvent *event)
{
    m_animation->start();
    QWidget::showEvent(event);
}

void VandoSpinner::hideEvent(QHideEvent *event)
{
    m_animation->stop();
    QWidget::hideEvent(event);
}

} // namespace vando
