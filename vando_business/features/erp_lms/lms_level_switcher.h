#pragma once

#include <QFrame>

class QLabel;

namespace vando::lms {

// Scopes the school screens to one of the active institution's education levels: chips under a
// "LEVEL SCOPE" heading in the expanded sidebar, a badge with the level's initial (or "*") in the
// collapsed rail. Shows nothing unless an institution offering two or more levels is active.
class LmsLevelSwitcher : public QFrame {
    Q_OBJECT
public:
    explicit LmsLevelSwitcher(bool collapsed, QWidget *parent = nullptr);

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // Whether it has anything to show now.
    bool hasContent() const { return m_hasContent; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    bool m_collapsed = false;
    bool m_hasContent = false;
    QWidget *m_body = nullptr;
};

} // namespace vando::lms
