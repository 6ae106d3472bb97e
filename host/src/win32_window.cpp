#include "host/src/win32_window.h"

#include "host/src/host_main.h"
#include "host/src/host_platform.h"

#include <QCoreApplication>
#include <QList>

namespace vando::host {

namespace {

int gLiveWindows = 0;
bool gClassRegistered = false;
// The windows that can take a handed-over link, newest last.
QList<Win32Window *> &openWindows()
{
    static QList<Win32Window *> windows;
    return windows;
}

} // namespace

QEvent::Type LinkHandOverEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void ApplySystemTheme(HostPlatform &platform, QWidget *window)
{
    const std::optional<quint32> useLightTheme = platform.appsUseLightTheme();
    if (!useLightTheme)
        return;
    platform.setDarkTitleBar(window, *useLightTheme == 0);
}

HostFrame::HostFrame(Win32Window *owner) : owner_(owner)
{
    setObjectName(QStringLiteral("hostMainWindow"));
}

bool HostFrame::event(QEvent *event)
{
    ++dispatchDepth_;
    const bool handled = owner_ && owner_->HandleMessage(event);
    --dispatchDepth_;
    return handled || QWidget::event(event);
}

Win32Window::Win32Window(HostPlatform &platform) : platform_(platform)
{
    ++gLiveWindows;
}

Win32Window::~Win32Window()
{
    --gLiveWindows;
    Teardown();
}

int Win32Window::liveWindowCount()
{
    return gLiveWindows;
}

bool Win32Window::isClassRegistered()
{
    return gClassRegistered;
}

void Win32Window::deliverHandOver(const QString &link)
{
    const QList<Win32Window *> &windows = openWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->window_) {
            QCoreApplication::postEvent((*it)->window_, new LinkHandOverEvent(link));
            return;
        }
    }
}

bool Win32Window::OpenWindow(const QString &title, QPoint origin, QSize size)
{
    Teardown();
    if (!gClassRegistered) {
        platform_.registerWindowClass(QString::fromLatin1(kHostWindowClass), &Win32Window::deliverHandOver);
        gClassRegistered = true;
    }

    const int dpi = platform_.monitorDpi(origin);
    const QRect physical = ScaleToDpi(origin, size, dpi);

    auto *frame = new HostFrame(this);
    frame->setWindowTitle(title);
    // Qt places windows in device-independent pixels and applies the monitor's scale itself, so
    // the scaled placement goes back through the same factor.
    const double scale = dpi / 96.0;
    frame->move(qRound(physical.x() / scale), qRound(physical.y() / scale));
    frame->resize(qRound(physical.width() / scale), qRound(physical.height() / scale));
    window_ = frame;
    openWindows().append(this);
    platform_.enableNonClientDpiScaling(frame);

    ApplySystemTheme(platform_, frame);
    return AfterCreate();
}

bool Win32Window::Reveal()
{
    if (!window_)
        return false;
    const bool wasVisible = window_->isVisible();
    window_->showNormal();
    return wasVisible;
}

void Win32Window::Teardown()
{
    BeforeDestroy();
    if (HostFrame *frame = window_.data()) {
        window_.clear();
        frame->forgetOwner();
        // The frame may be the one whose close event brought us here.
        if (frame->isDispatching())
            frame->deleteLater();
        else
            delete frame;
    }
    openWindows().removeAll(this);
    if (gLiveWindows == 0 && gClassRegistered) {
        platform_.unregisterWindowClass(QString::fromLatin1(kHostWindowClass));
        gClassRegistered = false;
    }
}

void Win32Window::EmbedContent(QWidget *content)
{
    content_ = content;
    if (!content || !window_)
        return;
    content->setParent(window_);
    content->setGeometry(ClientArea());
    content->show();
    content->update();
    content->setFocus();
}

void Win32Window::SetQuitWhenClosed(bool quitWhenClosed)
{
    quitWhenClosed_ = quitWhenClosed;
}

QRect Win32Window::ClientArea() const
{
    return window_ ? window_->rect() : QRect();
}

bool Win32Window::AfterCreate()
{
    return true;
}

void Win32Window::BeforeDestroy()
{
}

bool Win32Window::HandleMessage(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (!event->isAccepted())
            return false;
        Teardown();
        if (quitWhenClosed_)
            platform_.postQuit(0);
        return true;
    case QEvent::Resize:
        if (content_)
            content_->setGeometry(ClientArea());
        return false;
    case QEvent::WindowActivate:
        if (content_)
            content_->setFocus();
        return false;
    case QEvent::ThemeChange:
        if (window_)
            ApplySystemTheme(platform_, window_);
        return false;
    default:
        return false;
    }
}

} // namespace vando::host
