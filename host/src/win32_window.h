#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace vando::host {

class HostPlatform;
class Win32Window;

// A link that a later start handed over, delivered to the main window like any other message.
class LinkHandOverEvent final : public QEvent {
public:
    static QEvent::Type eventType();
    explicit LinkHandOverEvent(QString link) : QEvent(eventType()), link_(std::move(link)) {}
    const QString &link() const { return link_; }

private:
    QString link_;
};

// Reads the user's light/dark setting and sets the title bar to match; an unreadable setting
// leaves the title bar alone.
void ApplySystemTheme(HostPlatform &platform, QWidget *window);

// The top-level window behind a Win32Window: every event goes to its owner's handler first.
class HostFrame final : public QWidget {
public:
    explicit HostFrame(Win32Window *owner);
    void forgetOwner() { owner_ = nullptr; }
    bool isDispatching() const { return dispatchDepth_ > 0; }

protected:
    bool event(QEvent *event) override;

private:
    Win32Window *owner_;
    int dispatchDepth_ = 0;
};

// The reusable main-window base: a hidden top-level window placed by the monitor's DPI, that
// follows the system's title-bar theme and keeps one child content sized and focused.
class Win32Window {
public:
    explicit Win32Window(HostPlatform &platform);
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // Handles a message of the window; true when it needs no default processing.
    virtual bool HandleMessage(QEvent *event);

    bool OpenWindow(const QString &title, QPoint origin, QSize size);
    // Shows the window in its normal state; answers whether it was visible before.
    bool Reveal();
    void Teardown();
    void EmbedContent(QWidget *content);
    void SetQuitWhenClosed(bool quitWhenClosed);
    QRect ClientArea() const;

    QWidget *window() const { return window_; }
    QWidget *content() const { return content_; }
    static int liveWindowCount();
    static bool isClassRegistered();

protected:
    virtual bool AfterCreate();
    virtual void BeforeDestroy();
    HostPlatform &platform() const { return platform_; }

private:
    static void deliverHandOver(const QString &link);

    HostPlatform &platform_;
    QPointer<HostFrame> window_;
    QPointer<QWidget> content_;
    bool quitWhenClosed_ = false;
};

} // namespace vando::host
