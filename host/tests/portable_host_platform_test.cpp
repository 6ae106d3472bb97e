#include "host/src/desktop_entry.h"
#include "host/src/host_main.h"
#include "host/src/portable_host_platform.h"
#include "test_support/src/run_task.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <thread>

namespace vando::host {
namespace {

// What a crashed instance leaves: a socket file with nobody listening on it.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), std::min<size_t>(native.size(), sizeof(address.sun_path) - 1));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// Points the desktop-entry folder and the hand-over socket at a private temporary folder.
class PortableHostPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedDataHome = qgetenv("XDG_DATA_HOME");
        savedSocket = qgetenv("VANDO_HOST_SOCKET");
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("VANDO_HOST_SOCKET", socketPath().toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", savedDataHome);
        qputenv("VANDO_HOST_SOCKET", savedSocket);
    }
    QString socketPath() const { return dir.filePath(QStringLiteral("host.sock")); }
    QString entryPath() const { return dir.filePath(QStringLiteral("data/applications/vando-business.desktop")); }
    QString readEntry() const
    {
        QFile file(entryPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    UrlProtocolRegistration registration(std::optional<QString> path) const
    {
        return {QString::fromLatin1(kUrlScheme), QString::fromLatin1(kUrlProtocolDescription), std::move(path)};
    }

    QTemporaryDir dir;
    QByteArray savedDataHome;
    QByteArray savedSocket;
};

TEST_F(PortableHostPlatformTest, WritesDesktopEntryUnderXdgDataHome)
{
    PortableHostPlatform platform({});
    EXPECT_EQ(XdgApplicationsFolder(), dir.filePath(QStringLiteral("data/applications")));
    platform.writeUrlProtocol(registration(QStringLiteral("/opt/vando one/vando_business")));
    const QString entry = readEntry();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=x-scheme-handler/vando-business;\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/vando one/vando_business\" %u\n")));

    // The copy that ran last owns the links.
    platform.writeUrlProtocol(registration(QStringLiteral("/opt/vando two/vando_business")));
    EXPECT_TRUE(readEntry().contains(QStringLiteral("Exec=\"/opt/vando two/vando_business\" %u")));

    // A path that cannot be registered leaves the command as it was.
    platform.writeUrlProtocol(registration(std::nullopt));
    EXPECT_TRUE(readEntry().contains(QStringLiteral("Exec=\"/opt/vando two/vando_business\" %u")));
}

TEST_F(PortableHostPlatformTest, RelativeXdgDataHomeFallsBackToHome)
{
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(XdgApplicationsFolder(), QDir::homePath() + QStringLiteral("/.local/share/applications"));
}

TEST_F(PortableHostPlatformTest, UnwritableFolderIsIgnored)
{
    QFile blocker(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    PortableHostPlatform platform({});
    platform.writeUrlProtocol(registration(QStringLiteral("/opt/vando/vando_business")));
    EXPECT_TRUE(readEntry().isEmpty());
}

TEST_F(PortableHostPlatformTest, HandsLinkToRegisteredInstance)
{
    PortableHostPlatform running({});
    QStringList received;
    running.registerWindowClass(QString::fromLatin1(kHostWindowClass),
                                [&received](const QString &link) { received.append(link); });

    const QString link = QStringLiteral("vando-business://payment-return?route=%2Fpos&ref=caf\u00e9");
    std::atomic<int> result{-1};
    // The second start blocks on its socket, so it runs beside the instance's event loop.
    std::thread secondStart([&result, link] {
        PortableHostPlatform second({});
        result = second.handOverLink(QString::fromLatin1(kHostWindowClass), link) ? 1 : 0;
    });
    EXPECT_TRUE(test::waitUntil([&] { return result != -1 && !received.isEmpty(); }));
    secondStart.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(received, QStringList{link});
}

TEST_F(PortableHostPlatformTest, NoInstanceMeansNoHandOver)
{
    PortableHostPlatform second({});
    EXPECT_FALSE(second.handOverLink(QString::fromLatin1(kHostWindowClass), QStringLiteral("vando-business://payment-return")));

    // A socket left behind by an instance that crashed answers nobody, and a new instance
    // takes its place.
    ASSERT_TRUE(leaveStaleSocket(socketPath()));
    EXPECT_FALSE(second.handOverLink(QString::fromLatin1(kHostWindowClass), QStringLiteral("vando-business://payment-return")));

    PortableHostPlatform fresh({});
    bool delivered = false;
    fresh.registerWindowClass(QString::fromLatin1(kHostWindowClass), [&](const QString &) { delivered = true; });
    std::thread secondStart([] {
        PortableHostPlatform again({});
        again.handOverLink(QString::fromLatin1(kHostWindowClass), QStringLiteral("vando-business://payment-return"));
    });
    EXPECT_TRUE(test::waitUntil([&] { return delivered; }));
    secondStart.join();
}

TEST_F(PortableHostPlatformTest, SecondInstanceDoesNotTakeOverTheLinks)
{
    PortableHostPlatform first({});
    PortableHostPlatform second({});
    QStringList firstLinks;
    QStringList secondLinks;
    first.registerWindowClass(QString::fromLatin1(kHostWindowClass), [&](const QString &l) { firstLinks.append(l); });
    second.registerWindowClass(QString::fromLatin1(kHostWindowClass), [&](const QString &l) { secondLinks.append(l); });

    std::thread start([] {
        PortableHostPlatform third({});
        third.handOverLink(QString::fromLatin1(kHostWindowClass), QStringLiteral("vando-business://payment-return"));
    });
    EXPECT_TRUE(test::waitUntil([&] { return !firstLinks.isEmpty(); }));
    start.join();
    EXPECT_TRUE(secondLinks.isEmpty());
}

} // namespace
} // namespace vando::host
