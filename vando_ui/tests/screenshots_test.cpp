#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/stat_card.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "test_support/src/run_task.h"

#include <QBoxLayout>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vando;

// Renders the kit's main views in both themes. With VANDO_UI_SCREENSHOTS set to a folder the
// images are written there for a person to look at; otherwise only their colours are checked.
TEST(KitScreenshots, HeaderSnackAndStatCardInBothThemes)
{
    const QString folder = qEnvironmentVariable("VANDO_UI_SCREENSHOTS");
    for (const bool dark : {false, true}) {
        const VandoThemeData theme = dark ? VandoTheme::dark() : VandoTheme::light();
        VandoTheme::apply(theme);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");

        QMainWindow window;
        window.resize(960, 420);
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("screenshotPage"));
        page->setAutoFillBackground(true);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(24, 24, 24, 24);
        auto *add = new QPushButton(QStringLiteral("Add unit"));
        auto *exportButton = new QPushButton(QStringLiteral("Export"));
        VandoTheme::setStyleProperty(exportButton, "vandoVariant", QStringLiteral("outlined"));
        auto *header = buildVandoPageHeader(
            QStringLiteral("Units of Measure"), {exportButton, add},
            QStringList{QStringLiteral("Supply Chain"), QStringLiteral("Settings"),
                        QStringLiteral("Units of Measure")},
            QStringLiteral("Every unit your products are counted, bought and sold in."));
        column->addWidget(header);
        auto *cards = new QHBoxLayout;
        cards->setSpacing(16);
        cards->addWidget(new VandoStatCard({.label = QStringLiteral("Total revenue this month"),
                                            .value = QStringLiteral("KES 1,234,567.50"),
                                            .icon = QStringLiteral("payments"),
                                            .iconColor = QColor::fromRgb(0x1B8B4B),
                                            .tileColor = QColor::fromRgba(0x331B8B4B)}));
        cards->addWidget(new VandoStatCard({.label = QStringLiteral("Open purchase orders waiting "
                                                                    "for approval by a manager"),
                                            .value = QStringLiteral("1,284"),
                                            .icon = QStringLiteral("shopping_cart"),
                                            .iconColor = theme.palette.primary,
                                            .tileColor = theme.palette.chipBackground}));
        cards->addWidget(new VandoStatCard({.label = QStringLiteral("Overdue invoices"),
                                            .value = QStringLiteral("37"),
                                            .icon = QStringLiteral("warning_amber"),
                                            .iconColor = QColor::fromRgb(0xB7791F),
                                            .tileColor = QColor::fromRgba(0x33B7791F)}));
        column->addLayout(cards);
        column->addStretch(1);
        window.setCentralWidget(page);
        VandoSnackHost::install(&window);
        window.show();
        VandoSnack::forStatus(page, 422, QStringLiteral("  The abbreviation is already in use  "),
                              QStringLiteral("Could not save"));
        test::pumpEvents(50);

        const QImage shot = window.grab().toImage();
        ASSERT_FALSE(shot.isNull());
        // The page background is the theme's scaffold colour, the bar the warning amber.
        EXPECT_EQ(QColor(shot.pixel(5, 5)), theme.palette.scaffoldBackground) << dark;
        const QRect bar = window.findChild<VandoSnackHost *>()->geometry();
        EXPECT_EQ(QColor(shot.pixel(bar.left() + 30, bar.center().y() - 8)).rgb(),
                  QColor::fromRgb(0xB7791F).rgb());
        // The header, the stat card and the snack bar are taken where users meet them, in the
        // running window (app_walk_tests); this gallery of the kit has no page there.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            shot.save(QDir(folder).filePath(QStringLiteral("kit-%1.png").arg(suffix)));
        }
    }
    VandoTheme::apply(VandoTheme::light());
}
