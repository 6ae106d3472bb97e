#include "vando_business/core/app_entry/startup_placeholder.h"

#include <QPainter>
#include <QTimerEvent>

namespace vando {

namespace {
constexpr int kIndicatorSize = 28;
constexpr int kIndicatorPen = 3;
constexpr int kSpinIntervalMs = 33;
const QColor kPlaceholderBackground(0xF5, 0xF7, 0xFA);
const QColor kIndicatorColour(0x1E, 0x5A, 0xA8);
} // namespace

StartupPlaceholder::StartupPlaceholder(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startupPlaceholder"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StartupPlaceholder::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), kPlaceholderBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF arc(0, 0, kIndicatorSize, kIndicatorSize);
    arc.moveCenter(QRectF(rect()).center());
    QPen track(kIndicatorColour.lighter(170), kIndicatorPen);
    painter.setPen(track);
    painter.drawEllipse(arc);
    QPen pen(kIndicatorColour, kIndicatorPen, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise.
    painter.drawArc(arc, -angle_ * 16, 100 * 16);
}

void StartupPlaceholder::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    spin_.start(kSpinIntervalMs, this);
}

void StartupPlaceholder::hideEvent(QHideEvent *event)
{
    spin_.stop();
    QWidget::hideEvent(event);
}

void StartupPlaceholder::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != spin_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    angle_ = (angle_ + 12) % 360;
    update();
}

} // namespace vando
