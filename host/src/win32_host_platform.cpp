#ifdef _WIN32

#include "host/src/win32_host_platform.h"

#include "host/src/host_main.h"

#include <QCoreApplication>
#include <QWidget>

namespace vando::host {

// The Windows calls themselves live in win32/win32_api.cpp, which needs no Qt; this side only
// converts texts and window handles.
namespace {

std::wstring toWide(const QString &text)
{
    return text.toStdWString();
}

HWND handleOf(QWidget *window)
{
    return reinterpret_cast<HWND>(window->winId());
}

} // namespace

// Per-monitor DPI awareness (version 2) is declared by Qt when the application object is made,
// before this platform exists.
Win32HostPlatform::Win32HostPlatform() = default;

Win32HostPlatform::~Win32HostPlatform() = default;

std::vector<std::string> Win32HostPlatform::commandLineArguments()
{
    return win32::CollectCommandLineArguments();
}

QString Win32HostPlatform::programPath()
{
    return QString::fromStdWString(win32::ProgramPath());
}

QString Win32HostPlatform::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

void Win32HostPlatform::writeUrlProtocol(const UrlProtocolRegistration &registration)
{
    std::optional<std::wstring> command;
    if (registration.programPath)
        command = toWide(ProtocolCommandText(*registration.programPath));
    win32::WriteUrlProtocol(toWide(registration.scheme), toWide(registration.description), command);
}

void Win32HostPlatform::registerWindowClass(const QString &className, HandOverSink sink)
{
    beacon_.open(toWide(className), [sink = std::move(sink)](const std::string &utf8Link) {
        if (sink)
            sink(QString::fromStdString(utf8Link));
    });
}

void Win32HostPlatform::unregisterWindowClass(const QString &className)
{
    beacon_.close(toWide(className));
}

bool Win32HostPlatform::handOverLink(const QString &className, const QString &link)
{
    return win32::HandOverLink(toWide(className), link.toStdString());
}

std::optional<quint32> Win32HostPlatform::appsUseLightTheme()
{
    const std::optional<std::uint32_t> value = win32::AppsUseLightTheme();
    return value ? std::optional<quint32>(*value) : std::nullopt;
}

void Win32HostPlatform::setDarkTitleBar(QWidget *window, bool dark)
{
    win32::SetDarkTitleBar(handleOf(window), dark);
}

int Win32HostPlatform::monitorDpi(QPoint logicalPoint)
{
    return win32::MonitorDpi(logicalPoint.x(), logicalPoint.y());
}

void Win32HostPlatform::enableNonClientDpiScaling(QWidget *window)
{
    win32::EnableNonClientDpiScaling(handleOf(window));
}

bool Win32HostPlatform::attachParentConsole()
{
    return win32::AttachParentConsole();
}

bool Win32HostPlatform::isDebuggerPresent()
{
    return win32::IsDebuggerAttached();
}

bool Win32HostPlatform::allocateConsole()
{
    return win32::AllocateConsole();
}

void Win32HostPlatform::redirectStandardStreams()
{
    win32::RedirectStandardStreams();
}

bool Win32HostPlatform::initializeCom()
{
    return win32::InitializeCom();
}

void Win32HostPlatform::uninitializeCom()
{
    win32::UninitializeCom();
}

int Win32HostPlatform::runMessageLoop()
{
    return win32::RunMessageLoop();
}

void Win32HostPlatform::postQuit(int exitCode)
{
    win32::PostQuit(exitCode);
}

} // namespace vando::host

#endif
