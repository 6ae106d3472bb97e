#pragma once

#include "host/src/host_platform.h"

#include <QString>
#include <QWidget>

#include <map>

namespace vando::host::fakes {

// Records what the host asks of the platform and answers from its fields.
class FakeHostPlatform : public HostPlatform {
public:
    std::vector<std::string> arguments;
    QString program = QStringLiteral("/opt/vando/vando_business");
    QString folder = QStringLiteral("/opt/vando");
    bool instanceRunning = false;
    std::optional<quint32> lightTheme;
    int dpi = 96;

    std::vector<UrlProtocolRegistration> protocolWrites;
    std::vector<QString> handOvers;
    int lookups = 0;
    int classRegistrations = 0;
    int classUnregistrations = 0;
    HandOverSink sink;
    std::map<QWidget *, bool> darkTitleBars;
    std::vector<int> quits;

    std::vector<std::string> commandLineArguments() override { return arguments; }
    QString programPath() override { return program; }
    QString programFolder() override { return folder; }
    void writeUrlProtocol(const UrlProtocolRegistration &registration) override
    {
        protocolWrites.push_back(registration);
    }
    void registerWindowClass(const QString &, HandOverSink onLink) override
    {
        ++classRegistrations;
        sink = std::move(onLink);
    }
    void unregisterWindowClass(const QString &) override { ++classUnregistrations; }
    bool handOverLink(const QString &, const QString &link) override
    {
        ++lookups;
        if (!instanceRunning)
            return false;
        handOvers.push_back(link);
        return true;
    }
    std::optional<quint32> appsUseLightTheme() override { return lightTheme; }
    void setDarkTitleBar(QWidget *window, bool dark) override { darkTitleBars[window] = dark; }
    int monitorDpi(QPoint) override { return dpi; }
    void enableNonClientDpiScaling(QWidget *) override {}
    bool attachParentConsole() override { return true; }
    bool isDebuggerPresent() override { return false; }
    bool allocateConsole() override { return false; }
    void redirectStandardStreams() override {}
    bool initializeCom() override { return true; }
    void uninitializeCom() override {}
    int runMessageLoop() override { return 0; }
    void postQuit(int exitCode) override { quits.push_back(exitCode); }
};

} // namespace vando::host::fakes
