#include "host/src/engine_view_window.h"
#include "host/src/host_main.h"
#include "host/src/win32_window.h"
#include "host/tests/fake_host_platform.h"
#include "test_support/src/run_task.h"

#include <QApplication>
#include <QFileInfo>
#include <QMutex>

#include <gtest/gtest.h>

namespace vando::host {
namespace {

// A window that records the handed-over links that reach it.
class RecordingWindow : public Win32Window {
public:
    using Win32Window::Win32Window;
    QStringList links;
    bool HandleMessage(QEvent *event) override
    {
        if (event->type() == LinkHandOverEvent::eventType()) {
            links.append(static_cast<LinkHandOverEvent *>(event)->link());
            return true;
        }
        return Win32Window::HandleMessage(event);
    }
};

TEST(Win32Window, OpensHiddenAtTheLogicalPlacement)
{
    fakes::FakeHostPlatform platform;
    Win32Window window(platform);
    ASSERT_TRUE(window.OpenWindow(QStringLiteral("vando_business"), kWindowOrigin, kWindowSize));
    ASSERT_NE(window.window(), nullptr);
    EXPECT_FALSE(window.window()->isVisible());
    EXPECT_EQ(window.window()->windowTitle(), QStringLiteral("vando_business"));
    EXPECT_EQ(window.window()->size(), QSize(1280, 720));
    EXPECT_EQ(window.window()->pos(), QPoint(10, 10));
    EXPECT_EQ(window.ClientArea(), QRect(0, 0, 1280, 720));
    EXPECT_FALSE(window.Reveal()) << "Reveal answers whether the window was visible before";
    EXPECT_TRUE(window.window()->isVisible());
    EXPECT_TRUE(window.Reveal());
}

TEST(Win32Window, FollowsTheSystemTitleBarTheme)
{
    fakes::FakeHostPlatform platform;
    platform.lightTheme = 0;
    Win32Window dark(platform);
    ASSERT_TRUE(dark.OpenWindow(QStringLiteral("t"), kWindowOrigin, kWindowSize));
    EXPECT_EQ(platform.darkTitleBars[dark.window()], true);

    // The setting is read again at every theme change.
    platform.lightTheme = 1;
    QEvent themeChange(QEvent::ThemeChange);
    QApplication::sendEvent(dark.window(), &themeChange);
    EXPECT_EQ(platform.darkTitleBars[dark.window()], false);

    platform.lightTheme = std::nullopt;
    platform.darkTitleBars.clear();
    Win32Window untouched(platform);
    ASSERT_TRUE(untouched.OpenWindow(QStringLiteral("t"), kWindowOrigin, kWindowSize));
    EXPECT_TRUE(platform.darkTitleBars.empty()) << "an unreadable setting leaves the title bar alone";
}

TEST(Win32Window, ContentFillsTheClientArea)
{
    fakes::FakeHostPlatform platform;
    Win32Window window(platform);
    ASSERT_TRUE(window.OpenWindow(QStringLiteral("t"), kWindowOrigin, kWindowSize));
    auto *content = new QWidget;
    window.EmbedContent(content);
    EXPECT_EQ(content->parentWidget(), window.window());
    EXPECT_EQ(content->geometry(), window.ClientArea());
    window.Reveal();
    window.window()->resize(900, 500);
    EXPECT_TRUE(test::waitUntil([&] { return content->geometry() == QRect(0, 0, 900, 500); }));
}

TEST(Win32Window, ClosingQuitsOnlyWhenAsked)
{
    fakes::FakeHostPlatform platform;
    {
        Win32Window window(platform);
        ASSERT_TRUE(window.OpenWindow(QStringLiteral("t"), kWindowOrigin, kWindowSize));
        window.Reveal();
        window.window()->close();
        EXPECT_EQ(window.window(), nullptr);
        EXPECT_TRUE(platform.quits.empty());
    }
    {
        Win32Window window(platform);
        ASSERT_TRUE(window.OpenWindow(QStringLiteral("t"), kWindowOrigin, kWindowSize));
        window.SetQuitWhenClosed(true);
        window.Reveal();
        QPointer<QWidget> frame = window.window();
        frame->close();
        EXPECT_EQ(platform.quits, std::vector<int>{0});
        EXPECT_TRUE(test::waitUntil([&] { return frame.isNull(); }));
    }
}

TEST(Win32Window, ClassLivesAsLongAsAWindowObject)
{
    fakes::FakeHostPlatform platform;
    {
        Win32Window first(platform);
        ASSERT_TRUE(first.OpenWindow(QStringLiteral("t"), kWindowOrigin, kWindowSize));
        {
            Win32Window second(platform);
            ASSERT_TRUE(second.OpenWindow(QStringLiteral("t"), kWindowOrigin, kWindowSize));
        }
        EXPECT_EQ(platform.classRegistrations, 1);
        EXPECT_EQ(platform.classUnregistrations, 0);
        EXPECT_TRUE(Win32Window::isClassRegistered());
    }
    EXPECT_EQ(platform.classUnregistrations, 1);
    EXPECT_FALSE(Win32Window::isClassRegistered());
}

TEST(Win32Window, HandedOverLinksReachTheOpenWindow)
{
    fakes::FakeHostPlatform platform;
    RecordingWindow window(platform);
    ASSERT_TRUE(window.OpenWindow(QStringLiteral("t"), kWindowOrigin, kWindowSize));
    ASSERT_TRUE(platform.sink);
    platform.sink(QStringLiteral("vando-business://payment-return?route=%2Fpos"));
    EXPECT_TRUE(test::waitUntil([&] { return !window.links.isEmpty(); }));
    EXPECT_EQ(window.links, QStringList{QStringLiteral("vando-business://payment-return?route=%2Fpos")});
}

// Collects what the application logs about links.
class LinkLog {
public:
    LinkLog() { previous_ = qInstallMessageHandler(&LinkLog::handler); instance() = this; }
    ~LinkLog() { qInstallMessageHandler(previous_); instance() = nullptr; }
    QStringList lines() const { QMutexLocker lock(&mutex_); return lines_; }

private:
    static LinkLog *&instance() { static LinkLog *log = nullptr; return log; }
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (instance() && context.category && QByteArray(context.category) == "vando.links") {
            QMutexLocker lock(&instance()->mutex_);
            instance()->lines_.append(message);
        }
    }
    QtMessageHandler previous_ = nullptr;
    mutable QMutex mutex_;
    QStringList lines_;
};

EngineProject appProject(std::vector<std::string> arguments = {})
{
    return EngineProject::FromDataFolder(QStringLiteral(VANDO_APP_DATA_DIR), std::move(arguments));
}

TEST(EngineViewWindow, ShowsOnlyAfterTheFirstFrame)
{
    fakes::FakeHostPlatform platform;
    EngineViewWindow window(platform, appProject());
    ASSERT_TRUE(window.OpenWindow(QStringLiteral("vando_business"), kWindowOrigin, kWindowSize));
    EXPECT_FALSE(window.window()->isVisible()) << "nothing drawn yet";
    ASSERT_NE(window.content(), nullptr);
    EXPECT_EQ(window.content()->objectName(), QStringLiteral("engineView"));
    EXPECT_EQ(window.content()->geometry(), window.ClientArea());

    EXPECT_TRUE(test::waitUntil([&] { return window.window()->isVisible(); }));
    EXPECT_NE(window.content()->findChild<QWidget *>(QStringLiteral("startupLoader")), nullptr)
        << "the first frame shows the start-up loader, not an empty window";
}

TEST(EngineViewWindow, PassesStartLinkAndHandedOverLinksToTheApplication)
{
    LinkLog log;
    fakes::FakeHostPlatform platform;
    const std::string startLink = "vando-business://payment-return?route=%2Fstart";
    EngineViewWindow window(platform, appProject({startLink}));
    ASSERT_TRUE(window.OpenWindow(QStringLiteral("vando_business"), kWindowOrigin, kWindowSize));
    // Handed over before the application has subscribed: it must still arrive.
    platform.sink(QStringLiteral("vando-business://payment-return?route=%2Fearly"));
    EXPECT_TRUE(test::waitUntil([&] { return log.lines().size() >= 2; }));
    platform.sink(QStringLiteral("vando-business://payment-return?route=%2Fpos"));
    EXPECT_TRUE(test::waitUntil([&] { return log.lines().size() >= 3; }));
    // The log names each link by its path only: the query may carry a payment's references.
    EXPECT_EQ(log.lines(), (QStringList{
                               QStringLiteral("started with link vando-business://payment-return"),
                               QStringLiteral("received link vando-business://payment-return"),
                               QStringLiteral("received link vando-business://payment-return"),
                           }));
}

TEST(EngineViewWindow, FailsToOpenWithoutTheApplicationLibrary)
{
    fakes::FakeHostPlatform platform;
    EngineViewWindow window(platform, EngineProject::FromDataFolder(QStringLiteral("/nonexistent/data"), {}));
    EXPECT_FALSE(window.OpenWindow(QStringLiteral("vando_business"), kWindowOrigin, kWindowSize));
}

TEST(EngineViewWindow, ClosingStopsTheApplicationAndQuits)
{
    fakes::FakeHostPlatform platform;
    EngineViewWindow window(platform, appProject());
    ASSERT_TRUE(window.OpenWindow(QStringLiteral("vando_business"), kWindowOrigin, kWindowSize));
    window.SetQuitWhenClosed(true);
    ASSERT_TRUE(vando::test::waitUntil([&] { return window.window() && window.window()->isVisible(); }));
    QPointer<QWidget> view = window.content();
    window.window()->close();
    EXPECT_EQ(window.controller(), nullptr);
    EXPECT_TRUE(view.isNull()) << "the engine and its view go with the window";
    EXPECT_EQ(platform.quits, std::vector<int>{0});
}

TEST(HostMain, OrdinaryStartOpensTheWindowAndEndsWithZero)
{
    fakes::FakeHostPlatform platform;
    platform.folder = QFileInfo(QStringLiteral(VANDO_APP_DATA_DIR)).absolutePath();
    platform.arguments = {"vando-business://payment-return?route=%2Fpos"};
    EXPECT_EQ(HostMain(platform), 0);
    EXPECT_EQ(platform.lookups, 1);
    EXPECT_EQ(platform.classRegistrations, 1);
    EXPECT_EQ(platform.classUnregistrations, 1) << "the window is released when the host ends";
}

TEST(HostMain, EndsWithOneWhenTheEngineCannotBeMade)
{
    fakes::FakeHostPlatform platform;
    platform.folder = QStringLiteral("/nonexistent");
    EXPECT_EQ(HostMain(platform), 1);
}

} // namespace
} // namespace vando::host
