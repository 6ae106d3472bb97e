#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace vando {

// What the window shows while the application starts: a plain background with a small busy
// indicator in the middle.
class StartupPlaceholder final : public QWidget {
    Q_OBJECT
public:
    explicit StartupPlaceholder(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer spin_;
    int angle_ = 0;
};

} // namespace vando
