#include "vando_business/shared/erp/erp_fonts.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_ui/src/theme/vando_fonts.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "test_support/src/run_task.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

namespace vando::test {
namespace {

class ErpThemeTest : public ::testing::Test {
protected:
    void TearDown() override { VandoTheme::apply(VandoTheme::light()); }
};

// A label coloured in code takes the new theme's colour when the theme changes, whether it is
// shown or not, and is restyled once per change, not again for the style change its own
// restyling causes.
TEST_F(ErpThemeTest, ColoursSetInCodeFollowASwitchOfTheme)
{
    VandoTheme::apply(VandoTheme::light());
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    auto *shownHint = new QLabel(QStringLiteral("shown"), &page);
    auto *hiddenHint = new QLabel(QStringLiteral("hidden"), &page);
    column->addWidget(shownHint);
    column->addWidget(hiddenHint);
    hiddenHint->hide();
    int restyles = 0;
    for (QLabel *hint : {shownHint, hiddenHint})
        VandoTheme::follow(hint, [hint, &restyles] {
            ++restyles;
            hint->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(erptone::hint())));
        });
    page.show();
    const QString light = VandoTheme::light().palette.textSecondary.name();
    const QString dark = VandoTheme::dark().palette.textSecondary.name();
    ASSERT_NE(light, dark);
    EXPECT_TRUE(shownHint->styleSheet().contains(light));
    EXPECT_EQ(restyles, 2);

    VandoTheme::apply(VandoTheme::dark());
    EXPECT_TRUE(waitUntil([&] { return shownHint->styleSheet().contains(dark) && hiddenHint->styleSheet().contains(dark); }));
    EXPECT_EQ(restyles, 4);

    VandoTheme::apply(VandoTheme::light());
    EXPECT_TRUE(waitUntil([&] { return shownHint->styleSheet().contains(light) && hiddenHint->styleSheet().contains(light); }));
    EXPECT_EQ(restyles, 6);
}

TEST_F(ErpThemeTest, StatusTonesReadOnBothThemesCards)
{
    const QColor tones[] = {QColor(0x2E, 0x7D, 0x32), QColor(0xC6, 0x28, 0x28), QColor(0x9E, 0x9E, 0x9E), QColor(0x15, 0x65, 0xC0),
                            QColor(0xD3, 0x2F, 0x2F)};
    for (const VandoThemeData &theme : {VandoTheme::light(), VandoTheme::dark()}) {
        VandoTheme::apply(theme);
        for (const QColor &tone : tones) {
            EXPECT_GE(VandoTheme::contrast(erptone::on(tone), theme.palette.card), 4.5) << tone.name().toStdString();
            const QColor tile = erptone::tintOnCard(tone, 20);
            EXPECT_GE(VandoTheme::contrast(erptone::on(tone, tile), tile), 4.5) << tone.name().toStdString();
        }
        EXPECT_GE(VandoTheme::contrast(erptone::error(), theme.palette.card), 4.5);
        EXPECT_GE(VandoTheme::contrast(erptone::hint(), theme.palette.card), 4.5);
    }
}

// The theme sizes fonts in pixels, Qt's defaults are in points: a size step works in either
// unit and never gives the 0- or 1-point font that arithmetic on the other unit's -1 gives.
TEST(ErpFontsTest, SizeStepsKeepTheFontsOwnUnit)
{
    QFont pixels = VandoFonts::font(14);
    QFont points;
    points.setPointSizeF(10.5);
    const struct {
        const char *name;
        QFont font;
        int pixelSize;
        double pointSize;
    } cases[] = {
        {"pixels one point up", fontSizedBy(pixels, 1), 15, -1},
        {"pixels three points up", fontSizedBy(pixels, 3), 18, -1},
        {"pixels two points down", fontSizedBy(pixels, -2), 11, -1},
        {"pixels floored", fontSizedBy(pixels, -20, 7.0), 9, -1},
        {"pixels scaled", fontScaledBy(pixels, 0.9), 13, -1},
        {"points one up", fontSizedBy(points, 1), -1, 11.5},
        {"points floored", fontSizedBy(points, -20), -1, 6.0},
        {"points scaled", fontScaledBy(points, 0.9), -1, 9.45},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.font.pixelSize(), c.pixelSize) << c.name;
        EXPECT_DOUBLE_EQ(c.font.pointSizeF(), c.pointSize) << c.name;
    }
}

} // namespace
} // namespace vando::test
