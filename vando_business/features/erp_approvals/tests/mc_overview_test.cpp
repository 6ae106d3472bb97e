#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/erp_approvals/mc_overview_page.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QLabel>
#include <QTest>

namespace vando::approvals {
namespace {

using test::pumpEvents;
using test::runTask;
using test::waitUntil;

class McOverviewTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::put(&locale);
    }
    void TearDown() override
    {
        runTask(locale.setLocale("en"));
        AppServices::remove<LocaleController>();
        CoreTest::TearDown();
    }
    // A top-level page, so that its own width is the window's.
    std::unique_ptr<MCOverviewPage> openAt(int width)
    {
        auto page = std::make_unique<MCOverviewPage>();
        page->resize(width, 800);
        page->show();
        pumpEvents(20);
        return page;
    }
    static QStringList texts(QWidget *root, const char *name)
    {
        QStringList out;
        for (QLabel *label : root->findChildren<QLabel *>(QString::fromLatin1(name)))
            if (!label->isHidden())
                out << label->text();
        return out;
    }
    static ModuleSection *section(MCOverviewPage &page, const QString &title)
    {
        for (ModuleSection *s : page.sections())
            if (s->block().title.en == title)
                return s;
        return nullptr;
    }

    test::FakeGateway gw;
    LocaleController locale;
};

TEST_F(McOverviewTest, CountLabelsFollowEachLanguagesPluralRule)
{
    struct Case {
        const char *locale;
        int count;
        const char *text;
    } cases[] = {
        {"en", 0, "0 operations"}, {"en", 1, "1 operation"},   {"en", 2, "2 operations"},  {"en", 7, "7 operations"},
        {"fr", 0, "0 opération"},  {"fr", 1, "1 opération"},   {"fr", 2, "2 opérations"},  {"sw", 1, "Shughuli 1"},
        {"sw", 5, "Shughuli 5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(operationCountText(c.count, QString::fromLatin1(c.locale)), QString::fromUtf8(c.text)) << c.locale << " " << c.count;
}

TEST_F(McOverviewTest, ListsTheProtectedOperationsWithTheirCountsAndTiers)
{
    auto page = openAt(1100);
    ASSERT_EQ(page->sections().size(), 4);
    const QStringList counts = texts(page.get(), "mcSectionCount");
    EXPECT_EQ(counts, (QStringList{"7 operations", "8 operations", "5 operations", "5 operations"}));

    // The same endpoint stands under two modules, as two different operations.
    QStringList payments;
    for (const ModuleBlock &block : protectedModules())
        for (const RouteRow &row : block.rows)
            if (row.endpoint == "POST /payments")
                payments << block.title.en + ": " + row.operation.en;
    EXPECT_EQ(payments, (QStringList{"Accounting: Create Payment", "Supply Chain (SCM): Create SCM Payment"}));

    // Tier 1 red, any other orange, as the theme draws a chip of that tone; the pills read "Tier <n>".
    ModuleSection *accounting = section(*page, "Accounting");
    ASSERT_TRUE(accounting);
    QStringList pills;
    for (QLabel *pill : accounting->findChildren<QLabel *>("mcTierPill")) {
        pills << pill->text();
        const QColor tone = pill->property("tier").toInt() == 1 ? QColor("#ff4d4f") : QColor("#ff9800");
        EXPECT_TRUE(pill->styleSheet().startsWith("color: " + VandoTheme::chipColors(tone).text.name())) << pill->styleSheet().toStdString();
    }
    EXPECT_EQ(pills, (QStringList{"Tier 1", "Tier 1", "Tier 1", "Tier 1", "Tier 2", "Tier 2", "Tier 2"}));
    EXPECT_EQ(tierColour(3), QColor(0xFF, 0x98, 0x00));

    // Rows at even positions are striped, the others not.
    QList<bool> stripes;
    for (QWidget *row : accounting->findChildren<QWidget *>("mcOperationRow"))
        stripes << row->property("striped").toBool();
    EXPECT_EQ(stripes, (QList<bool>{true, false, true, false, true, false, true}));

    // Reading the page asks nothing of the server.
    EXPECT_TRUE(gw.requests().isEmpty());
}

TEST_F(McOverviewTest, NineHundredPixelsIsTheWidthOfTheSideBySideLayout)
{
    struct Case {
        int width;
        bool wide;
    } cases[] = {{900, true}, {899, false}, {1280, true}, {480, false}};
    for (const Case &c : cases) {
        auto page = openAt(c.width);
        SCOPED_TRACE(c.width);
        EXPECT_TRUE(waitUntil([&] {
            auto *row = page->findChild<QWidget *>("mcFlowRow");
            return page->isWide() == c.wide && row && row->property("sideBySide").toBool() == c.wide;
        }));
        EXPECT_EQ(page->isWide(), c.wide);
        auto *flow = page->findChild<QWidget *>("mcFlowRow");
        ASSERT_TRUE(flow);
        EXPECT_EQ(flow->property("sideBySide").toBool(), c.wide);
        // Arrows stand between the steps only: three for four steps.
        EXPECT_EQ(flow->findChildren<QLabel *>("mcFlowArrow").size(), c.wide ? 3 : 0);
        for (ModuleSection *s : page->sections()) {
            EXPECT_EQ(s->isTable(), c.wide);
            EXPECT_EQ(s->findChildren<QWidget *>("mcTableHeading").size(), c.wide ? 1 : 0);
        }
    }

    // Crossing the width while open lays the page out again, the folds kept.
    auto page = openAt(1000);
    section(*page, "HRM")->toggle();
    page->resize(899, 800);
    EXPECT_TRUE(waitUntil([&] { return !page->isWide() && !section(*page, "Accounting")->isTable(); }));
    EXPECT_FALSE(page->isWide());
    EXPECT_FALSE(section(*page, "HRM")->isExpanded());
    EXPECT_FALSE(section(*page, "Accounting")->isTable());
}

TEST_F(McOverviewTest, FoldingOneSectionLeavesTheOthersAndATapRestoresIt)
{
    auto page = openAt(1000);
    ModuleSection *hrm = section(*page, "HRM");
    ASSERT_TRUE(hrm);
    for (ModuleSection *s : page->sections())
        EXPECT_TRUE(s->isExpanded());
    auto *header = hrm->findChild<QWidget *>("mcSectionHeader");
    ASSERT_TRUE(header);

    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !hrm->isExpanded() && hrm->findChildren<QWidget *>("mcOperationRow").isEmpty(); }));
    EXPECT_FALSE(hrm->isExpanded());
    EXPECT_EQ(hrm->findChildren<QWidget *>("mcOperationRow").size(), 0);
    EXPECT_EQ(hrm->findChild<QLabel *>("mcSectionChevron")->property("icon").toString(), "expand_more");
    for (ModuleSection *s : page->sections())
        if (s != hrm) {
            EXPECT_TRUE(s->isExpanded()) << s->block().title.en.toStdString();
        }

    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return hrm->isExpanded() && hrm->findChildren<QWidget *>("mcOperationRow").size() == 8; }));
    EXPECT_TRUE(hrm->isExpanded());
    EXPECT_EQ(hrm->findChildren<QWidget *>("mcOperationRow").size(), 8);
    EXPECT_EQ(hrm->findChild<QLabel *>("mcSectionChevron")->property("icon").toString(), "expand_less");

    // The keyboard folds it too.
    header->setFocus();
    QTest::keyClick(header, Qt::Key_Space);
    EXPECT_FALSE(hrm->isExpanded());
}

TEST_F(McOverviewTest, TheLanguageRedrawsTextsButKeepsEndpointsAndFolds)
{
    auto page = openAt(1000);
    section(*page, "Auth & Access Control")->toggle();
    struct Case {
        const char *locale;
        const char *firstOperation;
        const char *tier;
        const char *count;
    } cases[] = {
        {"fr", "Créer un paiement", "Niveau 1", "7 opérations"},
        {"sw", "Unda Malipo", "Ngazi ya 1", "Shughuli 7"},
        {"en", "Create Payment", "Tier 1", "7 operations"},
    };
    for (const Case &c : cases) {
        runTask(locale.setLocale(c.locale));
        SCOPED_TRACE(c.locale);
        EXPECT_TRUE(waitUntil([&] {
            ModuleSection *shown = section(*page, "Accounting");
            return shown && texts(shown, "mcOperation").value(0) == QString::fromUtf8(c.firstOperation)
                && texts(shown, "mcSectionCount").value(0) == QString::fromUtf8(c.count);
        }));
        ModuleSection *accounting = section(*page, "Accounting");
        ASSERT_TRUE(accounting);
        EXPECT_EQ(texts(accounting, "mcOperation").value(0), QString::fromUtf8(c.firstOperation));
        EXPECT_EQ(texts(accounting, "mcTierPill").value(0), QString::fromUtf8(c.tier));
        EXPECT_EQ(texts(accounting, "mcSectionCount").value(0), QString::fromUtf8(c.count));
        EXPECT_EQ(texts(accounting, "mcEndpoint").value(0), "POST /payments");
        EXPECT_EQ(texts(section(*page, "HRM"), "mcSectionTitle").value(0), "HRM");
        EXPECT_FALSE(section(*page, "Auth & Access Control")->isExpanded());
    }
}

} // namespace
} // namespace vando::approvals
