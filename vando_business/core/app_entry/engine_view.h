#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vando {

// The view the host embeds: it holds the application's root content and tells the host when a
// frame with that content has been drawn. A frame without content does not count, so the host
// never shows an empty window.
class EngineView final : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QWidget *parent = nullptr);

    void setRootContent(QWidget *content);
    QWidget *rootContent() const { return root_; }

    // Called once after the next frame with content; replaces an earlier callback.
    void setNextFrameCallback(std::function<void()> callback);
    // Draws a frame now, off screen while the window is still hidden.
    void produceFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> root_;
    std::function<void()> nextFrame_;
};

} // namespace vando
