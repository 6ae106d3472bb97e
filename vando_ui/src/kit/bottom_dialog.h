#pragma once

#include <QDialog>

class QVBoxLayout;

namespace vando {

// The desktop form of a bottom sheet: a modal dialog that sits against the bottom edge of its
// parent window, as wide as the window up to maxWidth, and follows the window when it resizes.
// Open it with open() and await finished; Escape dismisses it.
//
// A sheet given a draggable height (setDraggableHeight) takes a share of its window's height
// rather than its content's, and shows a handle at its top: dragging the handle resizes the sheet
// within the given shares, and letting go well below the smallest share dismisses it.
class VandoBottomDialog : public QDialog {
    Q_OBJECT
public:
    explicit VandoBottomDialog(QWidget *parent = nullptr);

    // Content goes here.
    QVBoxLayout *contentLayout() const { return m_content; }
    void setMaxWidth(int width);
    // Makes a click outside the sheet dismiss it (as rejected), the way a menu closes: for a sheet
    // of choices that opens nothing of its own while it stands. Call before opening it.
    void setClosesOnOutsideClick();
    // Shares (0..1) of the window's height: where the sheet opens and how far it can be dragged.
    void setDraggableHeight(qreal initial, qreal minimum, qreal maximum);
    bool hasDraggableHeight() const { return m_handle != nullptr; }
    // The share of the window's height the sheet takes now (draggable sheets only).
    qreal heightShare() const { return m_share; }
    // The drag handle (draggable sheets only).
    QWidget *dragHandle() const { return m_handle; }
    // The rectangle the dialog takes inside its parent window (global coordinates).
    QRect anchoredGeometry() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class VandoBottomDialogHandle;
    void reposition();
    // The handle's drag, in global coordinates of the pointer.
    void dragTo(int globalY);
    void dragEnded(int globalY);
    int windowHeight() const;

    QVBoxLayout *m_content;
    int m_maxWidth = 640;
    QWidget *m_handle = nullptr;
    qreal m_share = 0;
    qreal m_minShare = 0;
    qreal m_maxShare = 0;
    int m_grabOffset = 0; // the pointer's distance below the sheet's top when the drag began
};

} // namespace vando
