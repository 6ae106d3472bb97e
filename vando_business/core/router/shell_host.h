#pragma once

#include <QHash>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace vando {

// The frame around every signed-in page. It stays while the user moves among shell pages; only
// its body changes. The application shell's main layout takes this place.
class ShellHost : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Shows the page in the body: at its natural height in a vertically scrolling body when
    // `scrolls`, else filling the body's height. The host never deletes pages; the router's view
    // owns them and deletes them when they leave the navigation.
    virtual void setPage(QWidget *page, bool scrolls) = 0;
};

using ShellHostFactory = std::function<ShellHost *(QWidget *parent)>;

// The application's frame: the main layout (defined beside it in shared/layout).
ShellHost *createShellHost(QWidget *parent);

// A bare frame: the page alone, scrolled or filling. The main layout shows its pages in one.
class PlainShellHost : public ShellHost {
    Q_OBJECT
public:
    explicit PlainShellHost(QWidget *parent = nullptr);
    ~PlainShellHost() override;
    void setPage(QWidget *page, bool scrolls) override;
    QWidget *currentPage() const { return current_; }
    bool currentScrolls() const { return scrolls_; }

private:
    QStackedLayout *body_ = nullptr;
    QHash<QWidget *, QWidget *> wrappers_; // page -> what the body holds for it
    QHash<QWidget *, QMetaObject::Connection> watches_;
    QWidget *current_ = nullptr;
    bool scrolls_ = false;
};

} // namespace vando
