#pragma once

#include "host/src/host_platform.h"

#include <QObject>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace vando::host {

// Where the running instance listens for handed-over links: $VANDO_HOST_SOCKET when set (tests
// use it to stay apart from a real instance), else the window class name in the per-user runtime
// folder, else in the temporary folder with the user id appended.
QString HandOverSocketPath(const QString &className);

// The link of one hand-over line (the bytes before its "\n"): absent when the bytes are not
// UTF-8 text or are empty.
std::optional<QString> HandOverLinkFromLine(QByteArrayView line);

// The host's platform calls on systems without Win32: the URL protocol becomes a per-user desktop
// entry, the window-class beacon a per-user local socket, and the rest is left to Qt.
class PortableHostPlatform final : public QObject, public HostPlatform {
    Q_OBJECT
public:
    explicit PortableHostPlatform(std::vector<std::string> arguments, QObject *parent = nullptr);
    ~PortableHostPlatform() override;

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
    void acceptHandOver(QLocalSocket *socket);

    std::vector<std::string> arguments_;
    std::unique_ptr<QLocalServer> server_;
    HandOverSink sink_;
};

} // namespace vando::host
