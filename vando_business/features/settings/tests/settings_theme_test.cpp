#include "vando_business/features/settings/settings_kit.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "test_support/src/run_task.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace vando::settings {
namespace {

using test::waitUntil;

class SettingsThemeTest : public ::testing::Test {
protected:
    void SetUp() override { VandoTheme::apply(VandoTheme::light()); }
    void TearDown() override { VandoTheme::apply(VandoTheme::light()); }
};

// A widget a page keeps across a change of theme is restyled once for each new theme, as that
// theme stands, never again for the theme it already shows, and not at all once it is gone.
TEST_F(SettingsThemeTest, FollowThemeRestylesOncePerNewThemeWhileTheWidgetLives)
{
    QWidget host;
    host.show();
    auto *label = new QLabel(&host);
    label->show();
    QList<bool> restyledDark;
    VandoTheme::follow(label, [&restyledDark] { restyledDark << VandoTheme::current().isDark(); });
    EXPECT_EQ(restyledDark, QList<bool>{false});

    VandoTheme::apply(VandoTheme::dark());
    ASSERT_TRUE(waitUntil([&] { return restyledDark.size() >= 2; }));
    EXPECT_EQ(restyledDark, (QList<bool>{false, true}));

    // The same theme again, and a change of the label's own style: nothing to follow.
    VandoTheme::apply(VandoTheme::dark());
    label->setStyleSheet(QStringLiteral("font-size: 11px;"));
    test::pumpEvents();
    EXPECT_EQ(restyledDark, (QList<bool>{false, true}));

    VandoTheme::apply(VandoTheme::light());
    ASSERT_TRUE(waitUntil([&] { return restyledDark.size() >= 3; }));
    EXPECT_EQ(restyledDark, (QList<bool>{false, true, false}));

    delete label;
    VandoTheme::apply(VandoTheme::dark());
    test::pumpEvents();
    EXPECT_EQ(restyledDark.size(), 3);
}

// A themed style sheet that sets the widget's own colours does not call itself again: the
// widget's change of palette from its new style is not a change of theme.
TEST_F(SettingsThemeTest, ThemedStyleSheetIsBuiltOncePerTheme)
{
    QWidget host;
    host.show();
    auto *label = new QLabel(QStringLiteral("hint"), &host);
    label->show();
    int built = 0;
    setThemedStyleSheet(label, [&built] {
        ++built;
        return QStringLiteral("color: %1; background: %2;")
            .arg(VandoTheme::current().palette.textSecondary.name(), VandoTheme::current().palette.card.name());
    });
    EXPECT_EQ(built, 1);
    VandoTheme::apply(VandoTheme::dark());
    ASSERT_TRUE(waitUntil([&] { return built >= 2; }));
    test::pumpEvents();
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(label->styleSheet().contains(VandoTheme::dark().palette.card.name()));
}

} // namespace
} // namespace vando::settings
