#include "test_support/src/run_task.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vando::host {
namespace {

constexpr char kLink[] = "vando-business://payment-return?route=%2Fpos";
// Processes start several times slower under AddressSanitizer; time bounds stretch with them.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 3;
#else
constexpr int kSlowdown = 1;
#endif
// What the application logs of kLink: its path, never the query.
QString linkPath()
{
    return QStringLiteral("vando-business://payment-return");
}

// Runs the real program under the offscreen platform with its own desktop-entry folder and
// hand-over socket, so that it neither meets a real instance nor touches the user's entries.
class HostProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        for (QProcess *process : started) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
    }

    QString socketPath() const { return dir.filePath(QStringLiteral("host.sock")); }

    QProcess *start(const QStringList &arguments)
    {
        auto *process = new QProcess;
        started.push_back(process);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vando.*.info=true"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("VANDO_HOST_SOCKET"), socketPath());
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(VANDO_HOST_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(20000 * kSlowdown));
        return process;
    }

    QProcess *startFirstInstance()
    {
        QProcess *first = start({});
        EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(socketPath()); }, 20000 * kSlowdown))
            << "the first instance never became reachable";
        return first;
    }

    static QString errorOutput(QProcess *process)
    {
        return QString::fromUtf8(process->readAllStandardError());
    }

    QTemporaryDir dir;
    std::vector<QProcess *> started;
};

TEST_F(HostProgramTest, SecondStartHandsPaymentReturnLinkToTheRunningInstance)
{
    QProcess *first = startFirstInstance();
    QString firstLog;

    QElapsedTimer clock;
    clock.start();
    QProcess *second = start({QString::fromLatin1(kLink)});
    // The hand-over must not wait for any long limit; the bound leaves room for a loaded machine.
    ASSERT_TRUE(test::waitUntil([&] { return second->state() == QProcess::NotRunning; }, 20000 * kSlowdown));
    EXPECT_LT(clock.elapsed(), 10000 * kSlowdown);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(errorOutput(second).contains(QStringLiteral("vando.links")))
        << "a handed-over start runs no application";

    EXPECT_TRUE(test::waitUntil([&] {
        firstLog += errorOutput(first);
        return firstLog.contains(QStringLiteral("received link ") + linkPath());
    }, 20000 * kSlowdown)) << firstLog.toStdString();
    EXPECT_FALSE(firstLog.contains(QString::fromLatin1(kLink))) << "the log holds the link's path only";
    EXPECT_EQ(first->state(), QProcess::Running);

    // The desktop entry points the scheme at the program.
    QFile entry(dir.filePath(QStringLiteral("data/applications/vando-business.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(entryText.contains(QStringLiteral("MimeType=x-scheme-handler/vando-business;")));
    EXPECT_TRUE(entryText.contains(QStringLiteral("Exec=\"") + QDir::cleanPath(QStringLiteral(VANDO_HOST_PROGRAM))
                                   + QStringLiteral("\" %u")))
        << entryText.toStdString();

    first->terminate();
    EXPECT_TRUE(first->waitForFinished(5000));
}

TEST_F(HostProgramTest, OtherStartsOpenTheirOwnWindow)
{
    QProcess *first = startFirstInstance();
    const QStringList notHandedOver[] = {
        {QString::fromLatin1(kLink), QStringLiteral("--second")},
        {QStringLiteral("VANDO-BUSINESS://PAYMENT-RETURN?route=%2Fpos")},
    };
    for (const QStringList &arguments : notHandedOver) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess *other = start(arguments);
        // An ordinary start keeps running with its own window and application.
        QString log;
        EXPECT_TRUE(test::waitUntil([&] {
            log += errorOutput(other);
            return log.contains(QStringLiteral("started with link"));
        }, 20000 * kSlowdown)) << log.toStdString();
        EXPECT_EQ(other->state(), QProcess::Running);
        other->terminate();
        other->waitForFinished(5000);
    }
    EXPECT_FALSE(errorOutput(first).contains(QStringLiteral("received link")));
    first->terminate();
    first->waitForFinished(5000);
}

TEST_F(HostProgramTest, LoneLinkWithoutRunningInstanceStartsNormally)
{
    QProcess *only = start({QString::fromLatin1(kLink)});
    QString log;
    EXPECT_TRUE(test::waitUntil([&] {
        log += errorOutput(only);
        return log.contains(QStringLiteral("started with link ") + linkPath());
    }, 20000 * kSlowdown)) << log.toStdString();
    EXPECT_EQ(only->state(), QProcess::Running);
    only->terminate();
    only->waitForFinished(5000);
}

} // namespace
} // namespace vando::host
