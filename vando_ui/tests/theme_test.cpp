#include "vando_ui/src/theme/theme_controller.h"
#include "vando_ui/src/theme/vando_fonts.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "test_support/src/run_task.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vando;

TEST(VandoTheme, PalettesOfBothThemes)
{
    const VandoThemeData light = VandoTheme::light();
    const VandoThemeData dark = VandoTheme::dark();
    EXPECT_FALSE(light.isDark());
    EXPECT_TRUE(dark.isDark());
    const struct {
        QColor VandoPalette::*role;
        QRgb light;
        QRgb dark;
    } roles[] = {
        {&VandoPalette::primary, 0xFF5F63F2, 0xFF5F63F2},
        {&VandoPalette::onPrimary, 0xFFFFFFFF, 0xFF000000},
        {&VandoPalette::secondary, 0xFF20C997, 0xFF20C997},
        {&VandoPalette::error, 0xFFFF4D4F, 0xFFFF4D4F},
        {&VandoPalette::onError, 0xFFFFFFFF, 0xFF000000},
        {&VandoPalette::surface, 0xFFFFFFFF, 0xFF272B41},
        {&VandoPalette::background, 0xFFFFFFFF, 0xFF121212},
        {&VandoPalette::scaffoldBackground, 0xFFF4F5F7, 0xFF1B1E2B},
        {&VandoPalette::textMain, 0xFF272B41, 0xFFE3E6EF},
        {&VandoPalette::textSecondary, 0xFF5A607F, 0xFFADB5CC},
        {&VandoPalette::border, 0xFFE3E6EF, 0xFF353849},
        {&VandoPalette::card, 0xFFFFFFFF, 0xFF272B41},
        {&VandoPalette::inputFill, 0xFFFFFFFF, 0xFF1B1E2B},
        {&VandoPalette::chipBackground, 0xFFEEEEFF, 0xFF353849},
    };
    for (const auto &r : roles) {
        EXPECT_EQ((light.palette.*r.role).rgba(), r.light);
        EXPECT_EQ((dark.palette.*r.role).rgba(), r.dark);
    }
    EXPECT_EQ(light.qpalette().color(QPalette::Window).rgba(), 0xFFF4F5F7u);
    EXPECT_EQ(dark.qpalette().color(QPalette::Text).rgba(), 0xFFE3E6EFu);
}

TEST(VandoTheme, TextStylesOfTheSevenRoles)
{
    const VandoThemeData theme = VandoTheme::light();
    const struct {
        VandoTextRole role;
        int size;
        int weight;
        QRgb color;
    } cases[] = {
        {VandoTextRole::headlineLarge, 32, 700, 0xFF272B41},
        {VandoTextRole::titleLarge, 20, 600, 0xFF272B41},
        {VandoTextRole::titleMedium, 16, 600, 0xFF272B41},
        {VandoTextRole::titleSmall, 14, 500, 0xFF272B41},
        {VandoTextRole::bodyLarge, 14, 400, 0xFF272B41},
        {VandoTextRole::bodyMedium, 13, 400, 0xFF272B41},
        {VandoTextRole::bodySmall, 12, 400, 0xFF5A607F},
    };
    for (const auto &c : cases) {
        const VandoTextStyle style = theme.textStyle(c.role);
        EXPECT_EQ(style.pixelSize, c.size);
        EXPECT_EQ(style.weight, c.weight);
        EXPECT_EQ(style.color.rgba(), c.color);
    }
}

TEST(VandoTheme, APrimaryColourTintsEveryPrimaryComponent)
{
    const QColor tenant = QColor::fromRgb(0x0A7E6E);
    const VandoThemeData light = VandoTheme::light(tenant);
    EXPECT_EQ(light.palette.primary, tenant);
    const QString sheet = light.styleSheet();
    EXPECT_TRUE(sheet.contains(QStringLiteral("border: 2px solid #0a7e6e")));   // focused input
    EXPECT_TRUE(sheet.contains(QStringLiteral("background-color: #0a7e6e")));   // filled button
    EXPECT_TRUE(sheet.contains(QStringLiteral("border: 1px solid #0a7e6e")));   // outlined button
    EXPECT_TRUE(sheet.contains(QStringLiteral("rgba(10, 126, 110, 51)")));      // chip selected
    EXPECT_FALSE(sheet.contains(QStringLiteral("#5f63f2")));
    EXPECT_TRUE(VandoTheme::light().styleSheet().contains(QStringLiteral("#5f63f2")));
}

TEST(VandoTheme, FilledButtonTextStaysWhiteInTheDarkTheme)
{
    const QString sheet = VandoTheme::dark().styleSheet();
    const qsizetype at = sheet.indexOf(QStringLiteral("QPushButton {"));
    ASSERT_GE(at, 0);
    const QString rule = sheet.mid(at, sheet.indexOf(QLatin1Char('}'), at) - at);
    EXPECT_TRUE(rule.contains(QStringLiteral("color: #ffffff"))) << rule.toStdString();
}

TEST(VandoTheme, ApplyingRestylesWidgetsByTheirTextRole)
{
    QLabel label(QStringLiteral("Title"));
    VandoTheme::setTextRole(&label, VandoTextRole::titleLarge);
    VandoTheme::apply(VandoTheme::light());
    label.ensurePolished();
    EXPECT_EQ(label.font().pixelSize(), 20);
    EXPECT_EQ(label.palette().color(QPalette::WindowText).rgba(), 0xFF272B41u);
    VandoTheme::apply(VandoTheme::dark());
    EXPECT_TRUE(test::waitUntil([&] {
        label.ensurePolished();
        return label.palette().color(QPalette::WindowText).rgba() == 0xFFE3E6EFu;
    }));
    label.ensurePolished();
    EXPECT_EQ(label.palette().color(QPalette::WindowText).rgba(), 0xFFE3E6EFu);
    EXPECT_TRUE(VandoTheme::current().isDark());
    VandoTheme::apply(VandoTheme::light());
}

// A widget that colours itself in code restyles once per installed theme, shown or hidden, and
// not on palette changes of its own; it stops with the widget.
TEST(VandoTheme, FollowersRestyleOncePerInstalledTheme)
{
    VandoTheme::apply(VandoTheme::light());
    QWidget shown;
    auto *hidden = new QLabel(QStringLiteral("Hidden"), &shown);
    hidden->hide();
    QList<bool> shownSaw, hiddenSaw;
    VandoTheme::follow(&shown, [&] { shownSaw << VandoTheme::current().isDark(); });
    VandoTheme::follow(hidden, [&] {
        hiddenSaw << VandoTheme::current().isDark();
        hidden->setStyleSheet(QStringLiteral("color: %1;").arg(VandoTheme::current().palette.textMain.name()));
    });
    shown.show();
    EXPECT_EQ(shownSaw, QList<bool>{false});
    EXPECT_EQ(hiddenSaw, QList<bool>{false});

    VandoTheme::apply(VandoTheme::dark());
    EXPECT_TRUE(test::waitUntil([&] { return shownSaw.size() == 2 && hiddenSaw.size() == 2; }));
    EXPECT_EQ(shownSaw, (QList<bool>{false, true}));
    EXPECT_EQ(hiddenSaw, (QList<bool>{false, true}));

    QPalette own = shown.palette();
    own.setColor(QPalette::Window, Qt::red);
    shown.setPalette(own);
    EXPECT_EQ(shownSaw.size(), 2); // a palette of its own is no new theme
    VandoTheme::apply(VandoTheme::light());
    EXPECT_TRUE(test::waitUntil([&] { return shownSaw.size() == 3 && hiddenSaw.size() == 3; }));
    EXPECT_EQ(shownSaw, (QList<bool>{false, true, false}));
    EXPECT_EQ(hiddenSaw, (QList<bool>{false, true, false}));

    EXPECT_NE(VandoTheme::paletteFor(true).card, VandoTheme::paletteFor(false).card);
    EXPECT_TRUE(VandoTheme::paletteFor(true).dark);
}

// Text from a record is shown as it was typed: markup does not render and an image tag loads
// nothing. A label that builds rich text of its own asks for it and keeps it.
TEST(VandoTheme, LabelsShowTheirTextPlainUnlessTheyAskForRichText)
{
    const QString hostile = QStringLiteral("<img src=\"file:///etc/passwd\"><b>Acme</b> &amp; <a href=\"x\">co</a>");
    QWidget host;
    auto *data = new QLabel(hostile, &host);
    auto *laterData = new QLabel(&host);
    auto *rich = new QLabel(&host);
    rich->setTextFormat(Qt::RichText);
    rich->setText(QStringLiteral("<b>%1</b>").arg(hostile.toHtmlEscaped()));
    host.show();
    laterData->setText(hostile);
    EXPECT_EQ(data->textFormat(), Qt::PlainText);
    EXPECT_EQ(laterData->textFormat(), Qt::PlainText);
    EXPECT_EQ(data->text(), hostile);
    EXPECT_EQ(rich->textFormat(), Qt::RichText);
}

TEST(VandoFonts, InterWhenInstalledAndPreloadCompletes)
{
    test::runTask(VandoFonts::preload());
    if (VandoFonts::hasInter())
        EXPECT_EQ(VandoFonts::family(), QStringLiteral("Inter"));
    else
        EXPECT_FALSE(VandoFonts::family().isEmpty());
    const QFont bold = VandoFonts::font(20, 600);
    EXPECT_EQ(bold.pixelSize(), 20);
    EXPECT_EQ(bold.weight(), QFont::Weight(600));
}

TEST(ThemeController, StartsLightAndExpandedAndTogglesBack)
{
    ThemeController controller;
    EXPECT_FALSE(controller.isDark());
    EXPECT_FALSE(controller.sidebarCollapsed());
    QSignalSpy themeSpy(&controller, &ThemeController::themeModeChanged);
    QSignalSpy sidebarSpy(&controller, &ThemeController::sidebarCollapsedChanged);
    controller.toggleTheme();
    EXPECT_TRUE(controller.isDark());
    controller.toggleTheme();
    EXPECT_FALSE(controller.isDark());
    controller.toggleSidebar();
    EXPECT_TRUE(controller.sidebarCollapsed());
    controller.toggleSidebar();
    EXPECT_FALSE(controller.sidebarCollapsed());
    EXPECT_EQ(themeSpy.count(), 2);
    EXPECT_EQ(sidebarSpy.count(), 2);
    controller.setThemeMode(ThemeController::ThemeMode::light);
    EXPECT_EQ(themeSpy.count(), 2);
}
