#pragma once

#include <QFrame>
#include <QPointer>

class QListWidget;
class QListWidgetItem;

namespace vando {

// A list that floats over the window's content, anchored to a field's box: the pickers' match
// lists. It lives in the window's top layer (a child of the top-level widget), so the keyboard
// focus stays in the field while the user types.
class FloatingList : public QFrame {
    Q_OBJECT
public:
    explicit FloatingList(QWidget *anchor);

    QListWidget *list() const { return m_list; }
    // Places the list under (or over) the anchor, as wide as it, at most maxHeight high and no
    // taller than its rows; follows the anchor while it moves.
    void open(int maxHeight, bool upwards = false, int gap = 4);
    void close();
    bool isOpen() const { return isVisible(); }
    // Up/Down move the highlight; Enter activates it. Answers whether the key was used.
    bool handleKey(int key);

Q_SIGNALS:
    void activated(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_anchor;
    QListWidget *m_list;
    int m_maxHeight = 260;
    bool m_upwards = false;
    int m_gap = 4;
};

} // namespace vando
