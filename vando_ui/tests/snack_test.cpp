#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "test_support/src/run_task.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace vando;

struct SnackFixture : ::testing::Test {
    QMainWindow window;
    QWidget *page = nullptr;
    VandoSnackHost *host = nullptr;

    void SetUp() override
    {
        VandoTheme::apply(VandoTheme::light());
        window.resize(900, 600);
        page = new QWidget;
        page->setObjectName(QStringLiteral("somePage"));
        window.setCentralWidget(page);
        host = VandoSnackHost::install(&window);
        window.show();
    }
    void TearDown() override { VandoTheme::apply(VandoTheme::light()); }

    VandoSnackBar *bar() const { return window.findChild<VandoSnackBar *>(QStringLiteral("vandoSnackBar")); }
};


TEST_F(SnackFixture, EachToneHasItsColoursIconAndTime)
{
    const struct {
        SnackTone tone;
        QRgb background;
        QRgb foreground;
        const char *icon;
        int durationMs;
    } cases[] = {
        {SnackTone::success, 0xFF1B8B4B, 0xFFFFFFFF, "check_circle_outline", 3000},
        {SnackTone::info, 0xFF5F63F2, 0xFFFFFFFF, "info_outline", 3000},
        {SnackTone::warning, 0xFFB7791F, 0xFFFFFFFF, "warning_amber", 5000},
        {SnackTone::error, 0xFFFF4D4F, 0xFFFFFFFF, "error_outline", 5000},
    };
    for (const auto &c : cases) {
        VandoSnack::show(page, c.tone, QStringLiteral("hello"));
        VandoSnackBar *shown = host->current();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->tone(), c.tone);
        EXPECT_EQ(shown->toneStyle().background.rgba(), c.background);
        EXPECT_EQ(shown->toneStyle().foreground.rgba(), c.foreground);
        EXPECT_EQ(shown->toneStyle().icon, QString::fromLatin1(c.icon));
        EXPECT_EQ(shown->toneStyle().durationMs, c.durationMs);
        EXPECT_GT(host->remainingMs(), c.durationMs - 500);
        EXPECT_LE(host->remainingMs(), c.durationMs);
    }
}

TEST_F(SnackFixture, DarkThemeInfoAndErrorUseBlackText)
{
    VandoTheme::apply(VandoTheme::dark());
    EXPECT_EQ(VandoSnack::styleFor(SnackTone::info).foreground, QColor(Qt::black));
    EXPECT_EQ(VandoSnack::styleFor(SnackTone::error).foreground, QColor(Qt::black));
    EXPECT_EQ(VandoSnack::styleFor(SnackTone::success).foreground, QColor(Qt::white));
    const QColor tenant = QColor::fromRgb(0x0A7E6E);
    EXPECT_EQ(VandoSnack::styleFor(SnackTone::info, VandoTheme::light(tenant)).background, tenant);
}

TEST_F(SnackFixture, ANewMessageReplacesTheOneShowingAtOnce)
{
    VandoSnack::success(page, QStringLiteral("first"));
    VandoSnack::error(page, QStringLiteral("second"));
    ASSERT_TRUE(test::waitUntil(
        [&] { return window.findChildren<VandoSnackBar *>(QStringLiteral("vandoSnackBar")).size() == 1; }));
    const auto bars = window.findChildren<VandoSnackBar *>(QStringLiteral("vandoSnackBar"));
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(bars.first()->message(), QStringLiteral("second"));
    EXPECT_EQ(bars.first()->tone(), SnackTone::error);
    EXPECT_GT(host->remainingMs(), 4500);
    // The bar sits at the bottom of the window.
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->geometry().bottom(), window.height() - 1 - 10);
}

TEST_F(SnackFixture, ClosesByItselfAfterItsTime)
{
    VandoSnack::info(page, QStringLiteral("saved"));
    ASSERT_TRUE(host->current());
    EXPECT_TRUE(test::waitUntil([&] { return host->current() == nullptr; }));
    EXPECT_FALSE(host->isVisible());
}

TEST_F(SnackFixture, AViewWithoutAHostShowsNothing)
{
    QWidget stray;
    stray.show();
    VandoSnack::error(&stray, QStringLiteral("nobody hears this"));
    EXPECT_EQ(host->current(), nullptr);
    EXPECT_EQ(VandoSnackHost::of(&stray), nullptr);
}

TEST_F(SnackFixture, ADialogOfTheWindowReachesTheWindowsHost)
{
    QDialog dialog(&window);
    auto *inside = new QLabel(&dialog);
    VandoSnack::success(inside, QStringLiteral("from a dialog"));
    ASSERT_TRUE(host->current());
    EXPECT_EQ(host->current()->message(), QStringLiteral("from a dialog"));
}

TEST(VandoSnackStatus, ToneAndTextFollowTheHttpStatus)
{
    const QString fallback = QStringLiteral("Could not save");
    const struct {
        int status;
        const char *message;
        SnackTone tone;
        const char *shown;
    } cases[] = {
        {200, "Saved", SnackTone::success, "Saved"},
        {201, "  Created  ", SnackTone::success, "  Created  "},
        {299, "", SnackTone::success, ""},
        {422, "  Name is required  ", SnackTone::warning, "Name is required"},
        {400, "Unknown error", SnackTone::warning, "Could not save"},
        {404, "   ", SnackTone::warning, "Could not save"},
        {499, "", SnackTone::warning, "Could not save"},
        {500, "Unknown error", SnackTone::error, "Could not save"},
        {503, "Down for maintenance", SnackTone::error, "Down for maintenance"},
        {0, "", SnackTone::error, "Could not save"},
        {302, "moved", SnackTone::error, "moved"},
        {199, "x", SnackTone::error, "x"},
    };
    for (const auto &c : cases) {
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(VandoSnack::toneForStatus(c.status), c.tone) << c.status;
        EXPECT_EQ(VandoSnack::textForStatus(c.status, message, fallback), QString::fromUtf8(c.shown))
            << c.status << " " << c.message;
    }
    // "Unknown error" is only the placeholder when it stands alone.
    EXPECT_EQ(VandoSnack::pickMessage(QStringLiteral("Unknown error: disk"), fallback),
              QStringLiteral("Unknown error: disk"));
}
