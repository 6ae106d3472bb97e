#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vando::host {

// What the host writes so that payment-return links open this program. `programPath` is absent
// when the path cannot be registered; the command entry is then left as it was.
struct UrlProtocolRegistration {
    QString scheme;
    QString description;
    std::optional<QString> programPath;
};

using HandOverSink = std::function<void(const QString &link)>;

// The calls the host makes that only an operating system can answer. The Windows implementation
// makes the real Win32 calls; the portable one stands in for them on other systems and in tests.
class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    // The program's arguments after the program name, each as UTF-8.
    virtual std::vector<std::string> commandLineArguments() = 0;
    virtual QString programPath() = 0;
    virtual QString programFolder() = 0;

    // Failures are swallowed: without the entry, links simply do not reach the program.
    virtual void writeUrlProtocol(const UrlProtocolRegistration &registration) = 0;

    // Makes this process findable under the host's window class and routes links that later
    // starts hand over to `sink`. Failures only make this instance unreachable for hand-overs.
    virtual void registerWindowClass(const QString &className, HandOverSink sink) = 0;
    virtual void unregisterWindowClass(const QString &className) = 0;
    // Delivers `link` to a running instance found by the window class; false when none exists.
    virtual bool handOverLink(const QString &className, const QString &link) = 0;

    // The user's "AppsUseLightTheme" value; absent when it cannot be read.
    virtual std::optional<quint32> appsUseLightTheme() = 0;
    virtual void setDarkTitleBar(QWidget *window, bool dark) = 0;
    // Dots per inch of the monitor nearest to a point given in logical pixels.
    virtual int monitorDpi(QPoint logicalPoint) = 0;
    virtual void enableNonClientDpiScaling(QWidget *window) = 0;

    virtual bool attachParentConsole() = 0;
    virtual bool isDebuggerPresent() = 0;
    virtual bool allocateConsole() = 0;
    // Points standard output and error at the console just allocated.
    virtual void redirectStandardStreams() = 0;

    virtual bool initializeCom() = 0;
    virtual void uninitializeCom() = 0;

    virtual int runMessageLoop() = 0;
    virtual void postQuit(int exitCode) = 0;
};

} // namespace vando::host
