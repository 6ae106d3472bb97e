#pragma once

#ifdef _WIN32

#include "host/src/host_platform.h"
#include "host/src/win32/win32_api.h"

namespace vando::host {

// The host's platform calls on Windows: registry, desktop window manager, window class beacon,
// DPI, console, COM and the thread's message loop.
class Win32HostPlatform final : public HostPlatform {
public:
    Win32HostPlatform();
    ~Win32HostPlatform() override;

    std::vector<std::string> commandLineArguments() override;
    QString programPath() override;
    QString programFolder() override;
    void writeUrlProtocol(const UrlProtocolRegistration &registration) override;
    void registerWindowClass(const QString &className, HandOverSink sink) override;
    void unregisterWindowClass(const QString &className) override;
    bool handOverLink(const QString &className, const QString &link) override;
    std::optional<quint32> appsUseLightTheme() override;
    void setDarkTitleBar(QWidget *window, bool dark) override;
    int monitorDpi(QPoint logicalPoint) override;
    void enableNonClientDpiScaling(QWidget *window) override;
    bool attachParentConsole() override;
    bool isDebuggerPresent() override;
    bool allocateConsole() override;
    void redirectStandardStreams() override;
    bool initializeCom() override;
    void uninitializeCom() override;
    int runMessageLoop() override;
    void postQuit(int exitCode) override;

private:
    win32::HandOverBeacon beacon_;
};

} // namespace vando::host

#endif
