#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace vando {

// An indeterminate circular progress indicator: a turning arc.
class VandoSpinner : public QWidget {
    Q_OBJECT
public:
    explicit VandoSpinner(int diameter = 36, qreal strokeWidth = 4, QWidget *parent = nullptr);

    // Without a colour the theme's primary colour is used.
    void setColor(const QColor &color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    qreal m_strokeWidth;
    QColor m_color;
    QVariantAnimation *m_animation;
};

} // namespace vando
