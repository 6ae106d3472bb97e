#include "host/src/portable_host_platform.h"

#include "host/src/desktop_entry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QScreen>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcPortableHost, "vando.host")

namespace vando::host {

namespace {

// A link is one line of UTF-8; anything longer than this is not a link the program made.
constexpr qsizetype kMaxHandOverBytes = 64 * 1024;
constexpr int kHandOverTimeoutMs = 1000;

bool socketBelongsToUser(const QString &path)
{
#ifdef Q_OS_UNIX
    // In a shared temporary folder another user could plant a socket under our name and collect
    // our links; only talk to one we own.
    return QFileInfo(path).ownerId() == ::getuid();
#else
    Q_UNUSED(path);
    return true;
#endif
}

bool instanceAnswers(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answered = probe.waitForConnected(kHandOverTimeoutMs);
    probe.abort();
    return answered;
}

} // namespace

std::optional<QString> HandOverLinkFromLine(QByteArrayView line)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString link = decoder.decode(line);
    if (decoder.hasError() || link.isEmpty())
        return std::nullopt;
    return link;
}

QString HandOverSocketPath(const QString &className)
{
    const QString overridden = qEnvironmentVariable("VANDO_HOST_SOCKET");
    if (!overridden.isEmpty())
        return overridden;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir) && QFileInfo(runtimeDir).isDir())
        return QDir(runtimeDir).filePath(className);
#ifdef Q_OS_UNIX
    const QString user = QString::number(::getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    return QDir(QDir::tempPath()).filePath(className + u'-' + user);
}

PortableHostPlatform::PortableHostPlatform(std::vector<std::string> arguments, QObject *parent)
    : QObject(parent), arguments_(std::move(arguments))
{
}

PortableHostPlatform::~PortableHostPlatform() = default;

std::vector<std::string> PortableHostPlatform::commandLineArguments()
{
    return arguments_;
}

QString PortableHostPlatform::programPath()
{
    return QCoreApplication::applicationFilePath();
}

QString PortableHostPlatform::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

void PortableHostPlatform::writeUrlProtocol(const UrlProtocolRegistration &registration)
{
    const QString folder = XdgApplicationsFolder();
    const QString path = QDir(folder).filePath(QString::fromLatin1(kDesktopEntryFileName));

    QString existing;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            existing = QString::fromUtf8(file.readAll());
    }
    // Without a path to register the command stays as an earlier start left it.
    std::optional<QString> exec = registration.programPath
        ? DesktopExecLine(*registration.programPath)
        : std::nullopt;
    if (!exec)
        exec = ExistingExecLine(existing);
    const QString text = DesktopEntryText(registration.scheme, registration.description, exec);
    // Most starts find the entry as they would write it; skipping the write keeps start-up short.
    if (text == existing)
        return;

    if (!QDir().mkpath(folder))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.toUtf8());
    file.commit();
}

void PortableHostPlatform::registerWindowClass(const QString &className, HandOverSink sink)
{
    sink_ = std::move(sink);
    if (server_)
        return;
    const QString path = HandOverSocketPath(className);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (QFileInfo::exists(path)) {
        // Another window of ours already takes the links; a socket nobody answers on is left
        // over from a crash and is ours to replace. Qt's listen would replace either, so the
        // check comes first.
        if (!socketBelongsToUser(path) || instanceAnswers(path))
            return;
        QLocalServer::removeServer(path);
    }
    if (!server->listen(path))
        return;
    QObject::connect(server.get(), &QLocalServer::newConnection, this, [this] {
        while (server_ && server_->hasPendingConnections())
            acceptHandOver(server_->nextPendingConnection());
    });
    server_ = std::move(server);
}

void PortableHostPlatform::acceptHandOver(QLocalSocket *socket)
{
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) {
            if (buffer->size() > kMaxHandOverBytes)
                socket->abort();
            return;
        }
        const QByteArray line = buffer->left(end);
        socket->write("ok\n");
        socket->disconnectFromServer();
        const std::optional<QString> link = HandOverLinkFromLine(line);
        if (!link) {
            qCWarning(lcPortableHost) << "ignored a handed-over link that is not UTF-8 text";
            return;
        }
        if (sink_)
            sink_(*link);
    });
}

void PortableHostPlatform::unregisterWindowClass(const QString &className)
{
    Q_UNUSED(className);
    if (server_)
        server_->close();
    server_.reset();
}

bool PortableHostPlatform::handOverLink(const QString &className, const QString &link)
{
    const QString path = HandOverSocketPath(className);
    if (!QFileInfo::exists(path) || !socketBelongsToUser(path))
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kHandOverTimeoutMs))
        return false;
    socket.write(link.toUtf8() + '\n');
    socket.waitForBytesWritten(kHandOverTimeoutMs);
    // Waiting for the answer keeps this process alive until the link has been read; what the
    // answer says does not matter, the start ends either way.
    socket.waitForReadyRead(kHandOverTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

std::optional<quint32> PortableHostPlatform::appsUseLightTheme()
{
    // No portable source for the value: the title bar stays as the window manager draws it.
    return std::nullopt;
}

void PortableHostPlatform::setDarkTitleBar(QWidget *window, bool dark)
{
    Q_UNUSED(window);
    Q_UNUSED(dark);
}

int PortableHostPlatform::monitorDpi(QPoint logicalPoint)
{
    // Qt already scales every window by the screen's device pixel ratio; expressed as a DPI, the
    // placement rule then lands on the same logical geometry that Qt scales itself.
    QScreen *screen = QGuiApplication::screenAt(logicalPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return qRound(96.0 * screen->devicePixelRatio());
}

void PortableHostPlatform::enableNonClientDpiScaling(QWidget *window)
{
    Q_UNUSED(window);
}

bool PortableHostPlatform::attachParentConsole()
{
    // Standard output and error already reach whatever started the program.
    return true;
}

bool PortableHostPlatform::isDebuggerPresent()
{
    return false;
}

bool PortableHostPlatform::allocateConsole()
{
    return false;
}

void PortableHostPlatform::redirectStandardStreams()
{
}

bool PortableHostPlatform::initializeCom()
{
    return true;
}

void PortableHostPlatform::uninitializeCom()
{
}

int PortableHostPlatform::runMessageLoop()
{
    return QApplication::exec();
}

void PortableHostPlatform::postQuit(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

} // namespace vando::host
