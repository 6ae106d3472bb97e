#pragma once

#include <QDialog>

class QVBoxLayout;

namespace vando {

// The desktop form of a bottom sheet: a modal dialog that sits against the bottom edge of its
// parent window, as wide as the window up to maxWidth, and follows the window when it resizes.
// Open it with open() and await finished; Escape dismisses it.
class VandoBottomDialog : public QDialog {
    Q_OBJECT
public:
    explicit VandoBottomDialog(QWidget *parent = nullptr);

    // Content goes here.
    QVBoxLayout *contentLayout() const { return m_content; }
    void setMaxWidth(int width);
    // The rectangle the dialog takes inside its parent window (global coordinates).
    QRect anchoredGeometry() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void reposition();

    QVBoxLayout *m_content;
    int m_maxWidth = 640;
};

} // namespace vando
