#include "host/src/host_main.h"

#include "host/src/engine_view_window.h"
#include "host/src/host_platform.h"

#include <QDir>
#include <QStringDecoder>

#include <cstring>

namespace vando::host {

int HostMain(HostPlatform &platform)
{
    RegisterPaymentReturnProtocol(platform);
    const std::vector<std::string> arguments = platform.commandLineArguments();
    if (TryHandOver(platform, arguments))
        return 0;

    if (!platform.attachParentConsole() && platform.isDebuggerPresent())
        OpenDebugConsole(platform);
    platform.initializeCom();

    const EngineProject project = EngineProject::FromDataFolder(
        QDir(platform.programFolder()).filePath(QStringLiteral("data")), arguments);
    EngineViewWindow window(platform, project);
    if (!window.OpenWindow(QString::fromLatin1(kWindowTitle), kWindowOrigin, kWindowSize))
        return 1;
    window.SetQuitWhenClosed(true);
    platform.runMessageLoop();
    platform.uninitializeCom();
    return 0;
}

void RegisterPaymentReturnProtocol(HostPlatform &platform)
{
    platform.writeUrlProtocol({
        .scheme = QString::fromLatin1(kUrlScheme),
        .description = QString::fromLatin1(kUrlProtocolDescription),
        .programPath = RegistrableProgramPath(platform.programPath()),
    });
}

std::optional<QString> RegistrableProgramPath(const QString &programPath)
{
    if (programPath.isEmpty() || programPath.size() >= kMaxProgramPath)
        return std::nullopt;
    return programPath;
}

QString ProtocolCommandText(const QString &programPath)
{
    return u'"' + programPath + QStringLiteral("\" \"%1\"");
}

bool IsPaymentReturnHandOver(const std::vector<std::string> &arguments)
{
    if (arguments.size() != 1)
        return false;
    const std::string_view prefix(kPaymentReturnPrefix);
    return arguments.front().compare(0, prefix.size(), prefix) == 0;
}

bool TryHandOver(HostPlatform &platform, const std::vector<std::string> &arguments)
{
    // The look-up comes last: an ordinary start should not pay for probing other instances.
    if (!IsPaymentReturnHandOver(arguments))
        return false;
    return platform.handOverLink(QString::fromLatin1(kHostWindowClass),
                                 QString::fromStdString(arguments.front()));
}

std::vector<std::string> CollectCommandLineArguments(int argc, const char *const *argv)
{
    std::vector<std::string> arguments;
    if (argc <= 1 || !argv)
        return arguments;
    arguments.reserve(static_cast<std::size_t>(argc - 1));
    for (int i = 1; i < argc; ++i) {
        const char *raw = argv[i] ? argv[i] : "";
        const QByteArrayView bytes(raw, static_cast<qsizetype>(std::strlen(raw)));
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        arguments.emplace_back(decoder.hasError() ? std::string() : std::string(raw));
    }
    return arguments;
}

void OpenDebugConsole(HostPlatform &platform)
{
    if (!platform.allocateConsole())
        return;
    platform.redirectStandardStreams();
}

QRect ScaleToDpi(QPoint origin, QSize size, int dpi)
{
    const double scale = dpi / 96.0;
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return {scaled(origin.x()), scaled(origin.y()), scaled(size.width()), scaled(size.height())};
}

} // namespace vando::host
