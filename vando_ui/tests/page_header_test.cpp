#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "test_support/src/run_task.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vando;

struct HeaderFixture : ::testing::Test {
    QWidget page;
    VandoPageHeader *header = nullptr;
    QPushButton *add = nullptr;
    QPushButton *exportButton = nullptr;

    void SetUp() override { VandoTheme::apply(VandoTheme::light()); }

    void build(QList<QWidget *> actions, std::optional<QStringList> crumbs = std::nullopt)
    {
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        header = buildVandoPageHeader(QStringLiteral("Units of Measure"), actions, crumbs,
                                      QStringLiteral("Every unit products are counted in"));
        layout->addWidget(header);
        layout->addStretch(1);
        page.show();
    }

    void buildWithTwoActions()
    {
        add = new QPushButton(QStringLiteral("Add"));
        add->setObjectName(QStringLiteral("add"));
        exportButton = new QPushButton(QStringLiteral("Export"));
        exportButton->setObjectName(QStringLiteral("export"));
        build({add, exportButton});
    }

    void setWidth(int width)
    {
        page.resize(width, 600);
        ASSERT_TRUE(test::waitUntil([&] { return page.width() == width && header->width() == width; })) << width;
        page.layout()->activate();
        test::pumpEvents();
    }

    QRect rectOf(const QWidget *w) const { return QRect(w->mapTo(&page, QPoint(0, 0)), w->size()); }
    QLabel *title() const { return header->findChild<QLabel *>(QStringLiteral("pageHeaderTitle")); }
};


TEST(VandoPageHeaderLayout, BreakpointsAtTheEdges)
{
    const struct {
        int width;
        VandoPageHeader::Layout layout;
    } cases[] = {
        {1200, VandoPageHeader::Layout::wide},   {720, VandoPageHeader::Layout::wide},
        {719, VandoPageHeader::Layout::narrow},  {260, VandoPageHeader::Layout::narrow},
        {259, VandoPageHeader::Layout::compact}, {0, VandoPageHeader::Layout::compact},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VandoPageHeader::layoutForWidth(c.width), c.layout) << c.width;
}

TEST_F(HeaderFixture, WideSharesOneRowNarrowStacksAndResizingRelays)
{
    buildWithTwoActions();
    setWidth(720);
    ASSERT_EQ(header->currentLayout(), VandoPageHeader::Layout::wide);
    // Actions to the right of the title block, on the same top line, aligned to the end.
    const QRect titleRect = rectOf(title());
    EXPECT_GE(rectOf(add).left(), titleRect.right());
    EXPECT_EQ(rectOf(add).top(), titleRect.top());
    EXPECT_NEAR(rectOf(exportButton).right(), header->width() - 1, 1);
    EXPECT_EQ(title()->property("vandoRole").toString(), QStringLiteral("headlineMedium"));
    // The title part gets three shares of the width after the 16 gap.
    EXPECT_NEAR(title()->width(), (720 - 16) * 3 / 5, 2);

    setWidth(719);
    ASSERT_EQ(header->currentLayout(), VandoPageHeader::Layout::narrow);
    EXPECT_GT(rectOf(add).top(), rectOf(title()).bottom());
    EXPECT_EQ(rectOf(add).left(), 0);
    EXPECT_EQ(rectOf(add).top(), rectOf(exportButton).top()); // still one row
    EXPECT_EQ(rectOf(exportButton).left(), rectOf(add).right() + 1 + 8);

    setWidth(260);
    EXPECT_EQ(header->currentLayout(), VandoPageHeader::Layout::narrow);
    EXPECT_EQ(title()->property("vandoRole").toString(), QStringLiteral("headlineMedium"));

    setWidth(259);
    ASSERT_EQ(header->currentLayout(), VandoPageHeader::Layout::compact);
    EXPECT_EQ(title()->property("vandoRole").toString(), QStringLiteral("titleLarge"));
    EXPECT_EQ(title()->font().pixelSize(), 20);
    // One action per line at its natural width, aligned left.
    EXPECT_EQ(rectOf(add).left(), 0);
    EXPECT_EQ(rectOf(exportButton).left(), 0);
    EXPECT_EQ(rectOf(exportButton).top(), rectOf(add).bottom() + 1);
    EXPECT_EQ(add->width(), add->sizeHint().width());

    setWidth(1000);
    EXPECT_EQ(header->currentLayout(), VandoPageHeader::Layout::wide);
    EXPECT_EQ(rectOf(add).top(), rectOf(title()).top());
}

TEST_F(HeaderFixture, ActionsWrapIntoFurtherRowsWhenNarrow)
{
    QList<QWidget *> actions;
    for (int i = 0; i < 6; ++i) {
        auto *button = new QPushButton(QStringLiteral("Action number %1").arg(i));
        button->setObjectName(QStringLiteral("action%1").arg(i));
        actions << button;
    }
    build(actions);
    setWidth(400);
    const auto *first = header->findChild<QWidget *>(QStringLiteral("action0"));
    const auto *last = header->findChild<QWidget *>(QStringLiteral("action5"));
    EXPECT_GT(rectOf(last).top(), rectOf(first).top());
    EXPECT_LE(rectOf(last).right(), 400);
}

TEST_F(HeaderFixture, AnEmptyActionListAddsNothing)
{
    build({});
    for (int width : {1000, 500, 200}) {
        setWidth(width);
        const auto *actions = header->findChild<QWidget *>(QStringLiteral("pageHeaderActions"));
        EXPECT_FALSE(actions->isVisible()) << width;
        // Title, 4 gap, subtitle, then only the 24 closing gap.
        const auto *subtitle = header->findChild<QLabel *>(QStringLiteral("pageHeaderSubtitle"));
        EXPECT_EQ(rectOf(subtitle).top(), rectOf(title()).bottom() + 1 + 4) << width;
        EXPECT_EQ(header->height(), rectOf(subtitle).bottom() + 1 + 24) << width;
        if (width >= 720) {
            EXPECT_EQ(title()->width(), header->width());
        }
    }
}

TEST_F(HeaderFixture, ASpacerActionBecomesAVerticalGapWhenActionsStack)
{
    add = new QPushButton(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("add"));
    exportButton = new QPushButton(QStringLiteral("Export"));
    exportButton->setObjectName(QStringLiteral("export"));
    build({add, VandoPageHeader::actionSpacer(24), exportButton});
    setWidth(500);
    EXPECT_EQ(rectOf(exportButton).left(), rectOf(add).right() + 1 + 8 + 24 + 8);
    setWidth(200);
    EXPECT_EQ(rectOf(exportButton).top(), rectOf(add).bottom() + 1 + 8);
}

TEST_F(HeaderFixture, BreadcrumbsHighlightTheLastCrumbOnly)
{
    build({}, QStringList{QStringLiteral("Supply Chain"), QStringLiteral("Units")});
    setWidth(900);
    auto *first = header->findChild<QLabel *>(QStringLiteral("pageHeaderCrumb0"));
    auto *second = header->findChild<QLabel *>(QStringLiteral("pageHeaderCrumb1"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->property("lastCrumb").toBool());
    EXPECT_TRUE(second->property("lastCrumb").toBool());
    // The trail reads as secondary text; the last crumb is the brand colour made readable on the
    // page's background.
    const VandoPalette &p = VandoTheme::current().palette;
    EXPECT_EQ(first->palette().color(QPalette::WindowText).name(), p.textSecondary.name());
    EXPECT_EQ(second->palette().color(QPalette::WindowText).name(),
              VandoTheme::readableOn(QColor(0xFF5F63F2), p.scaffoldBackground).name());
    EXPECT_GE(VandoTheme::contrast(second->palette().color(QPalette::WindowText), p.scaffoldBackground), 4.5);
    EXPECT_EQ(first->font().weight(), QFont::Weight(400));
    EXPECT_EQ(second->font().weight(), QFont::Weight(500));
    EXPECT_EQ(second->font().pixelSize(), 13);
    EXPECT_EQ(header->findChildren<QLabel *>(QStringLiteral("pageHeaderChevron")).size(), 1);

    header->setBreadcrumbs(QStringList{QStringLiteral("Only")});
    auto *only = header->findChild<QLabel *>(QStringLiteral("pageHeaderCrumb0"));
    ASSERT_TRUE(only);
    EXPECT_TRUE(only->property("lastCrumb").toBool());
    EXPECT_TRUE(header->findChildren<QLabel *>(QStringLiteral("pageHeaderChevron")).isEmpty());

    // An empty trail adds only the 8-high gap; no trail adds nothing.
    header->setBreadcrumbs(QStringList{});
    setWidth(900);
    const int withEmptyTrail = header->height();
    header->setBreadcrumbs(std::nullopt);
    setWidth(900);
    EXPECT_EQ(withEmptyTrail - header->height(), 8);
}

TEST_F(HeaderFixture, BreadcrumbsTakeTheNewThemesColours)
{
    build({}, QStringList{QStringLiteral("Supply Chain"), QStringLiteral("Units")});
    auto *first = header->findChild<QLabel *>(QStringLiteral("pageHeaderCrumb0"));
    auto *second = header->findChild<QLabel *>(QStringLiteral("pageHeaderCrumb1"));
    ASSERT_TRUE(first && second);
    const auto ink = [](QLabel *label) { return label->palette().color(QPalette::WindowText); };
    for (const bool dark : {true, false}) {
        VandoTheme::apply(dark ? VandoTheme::dark() : VandoTheme::light());
        const VandoPalette &p = VandoTheme::current().palette;
        EXPECT_TRUE(test::waitUntil([&] { return ink(first).name() == p.textSecondary.name(); })) << dark;
        EXPECT_GE(VandoTheme::contrast(ink(first), p.scaffoldBackground), 4.5) << dark;
        EXPECT_GE(VandoTheme::contrast(ink(second), p.scaffoldBackground), 4.5) << dark;
    }
}
