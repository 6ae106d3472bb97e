#include "vando_business/core/app_entry/engine_view.h"

#include <QImage>
#include <QPainter>

namespace vando {

EngineView::EngineView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("engineView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void EngineView::setRootContent(QWidget *content)
{
    if (root_ == content)
        return;
    if (root_)
        root_->deleteLater();
    root_ = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
    produceFrame();
}

void EngineView::setNextFrameCallback(std::function<void()> callback)
{
    nextFrame_ = std::move(callback);
}

void EngineView::produceFrame()
{
    if (isVisible()) {
        update();
        return;
    }
    // A hidden widget gets no paint events; rendering it into an image draws the same frame the
    // window will show, which is what the host waits for.
    const QSize frameSize = size().expandedTo(QSize(1, 1));
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    render(&frame);
}

void EngineView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!root_ || !nextFrame_)
        return;
    // The callback may show the window; it runs after this frame, not inside it.
    QMetaObject::invokeMethod(this, [callback = std::move(nextFrame_)] { callback(); }, Qt::QueuedConnection);
    nextFrame_ = nullptr;
}

void EngineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (root_)
        root_->setGeometry(rect());
}

} // namespace vando
