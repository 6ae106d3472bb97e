#include "vando_business/shared/layout/tests/shell_test_support.h"

#include "vando_business/shared/widgets/command_palette.h"
#include "vando_core/src/storage/prefs_store.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QCoro/QCoroSignal>

namespace vando::palettetest {

using nav::NavCommand;

QList<NavCommand> paletteCommands(const QStringList &labels)
{
    QList<NavCommand> out;
    for (const QString &l : labels) {
        const QString crumb = l.section('|', 1);
        const QString label = l.section('|', 0, 0);
        out.append({.label = label, .route = "/" + label.toLower().replace(' ', '-'), .icon = "circle", .breadcrumb = crumb});
    }
    return out;
}

QStringList paletteLabels(const QList<NavCommand> &commands)
{
    QStringList out;
    for (const auto &c : commands)
        out << c.label;
    return out;
}

TEST(CommandPaletteRanking, ScoresWordsSubstringsBreadcrumbsAndRecentRoutes)
{
    const QList<NavCommand> commands = paletteCommands({"Sales Orders|Sales", "Purchase Orders|Supply Chain › SCM",
                                                        "Orders Board|Logistics", "Reorder Rules|Supply Chain", "Payroll|Human Resources"});
    const struct {
        const char *query;
        QStringList recent;
        QStringList ranked;
    } cases[] = {
        // Exact label (20 + 20 + 100), then both words found elsewhere.
        {"purchase orders", {}, {"Purchase Orders"}},
        // Equal scores keep the list order; "reorder" only contains "order".
        {"orders", {}, {"Orders Board", "Sales Orders", "Purchase Orders"}},
        {"order", {}, {"Orders Board", "Sales Orders", "Purchase Orders", "Reorder Rules"}},
        // A recent route adds 5: enough to pass an equal score.
        {"orders", {"/purchase-orders"}, {"Orders Board", "Purchase Orders", "Sales Orders"}},
        {"pur ord", {}, {"Purchase Orders"}},
        // Breadcrumbs count least; a token found nowhere drops the command.
        {"supply", {}, {"Purchase Orders", "Reorder Rules"}},
        {"orders supply", {}, {"Purchase Orders"}},
        {"  PAYROLL ", {}, {"Payroll"}},
        {"zzz", {}, {}},
        // No query: recent ones first, most recent first, then the rest in order.
        {"", {"/payroll", "/sales-orders", "/gone"}, {"Payroll", "Sales Orders", "Purchase Orders", "Orders Board", "Reorder Rules"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(paletteLabels(rankCommands(commands, c.query, c.recent)), c.ranked) << c.query;
}

TEST(CommandPaletteRanking, TellsQuestionsFromPageNames)
{
    const std::pair<const char *, bool> cases[] = {
        {"what are sales?", true}, {"sales?", true}, {"top customers", true}, {"Show  invoices", true},
        {"customer list", false}, {"customers by region this month", true}, {"payroll", false},
        {"", false}, {"   ", false}, {"total revenue q3", true}, {"revenue total q3", false},
    };
    for (const auto &[text, question] : cases)
        EXPECT_EQ(looksLikeQuestion(text), question) << text;
}

TEST(CommandPaletteRanking, OnlyAFirstPressOfKWithControlOrMetaOpensIt)
{
    const struct {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers mods;
        bool repeat;
        bool opens;
    } cases[] = {
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, false, true},
        {QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier, false, true},
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, false, true},
        {QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, true, false},
        {QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier, false, false},
        {QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, false, false},
        {QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, false, false},
    };
    for (const auto &c : cases) {
        QKeyEvent e(c.type, c.key, c.mods, QString(), c.repeat);
        EXPECT_EQ(isCommandPaletteShortcut(&e), c.opens) << c.key << " " << int(c.mods) << " " << c.repeat;
    }
}

class CommandPaletteTest : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        window.resize(1000, 700);
        window.show();
    }
    void TearDown() override
    {
        setDataQuestionOpener(nullptr);
        ShellFixture::TearDown();
    }
    CommandPaletteDialog *open(QList<NavCommand> commands, QStringList recent = {}, bool canAsk = false)
    {
        auto *d = new CommandPaletteDialog({.commands = std::move(commands), .recentRoutes = recent, .canAsk = canAsk}, &window);
        QObject::connect(d, &CommandPaletteDialog::closed, [this](const QVariant &r) { result = r; ++closes; });
        return d;
    }
    // Palettes on screen (a closed one goes away on a later turn of the event loop).
    QList<CommandPaletteDialog *> shownPalettes()
    {
        QList<CommandPaletteDialog *> out;
        for (auto *d : window.findChildren<CommandPaletteDialog *>())
            if (d->isVisible())
                out << d;
        return out;
    }
    void key(CommandPaletteDialog *d, int k)
    {
        QTest::keyClick(d->queryField(), Qt::Key(k));
    }
    QWidget window;
    QVariant result;
    int closes = 0;
};

TEST_F(CommandPaletteTest, ArrowsWrapAndEnterOpensTheHighlightedPage)
{
    auto *d = open(paletteCommands({"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(d->rowCount(), 3);
    key(d, Qt::Key_Up);
    EXPECT_EQ(d->selected(), 2);
    key(d, Qt::Key_Down);
    EXPECT_EQ(d->selected(), 0);
    key(d, Qt::Key_Down);
    QTest::keyClicks(d->queryField(), "a"); // typing goes back to the first row
    EXPECT_EQ(d->selected(), 0);
    key(d, Qt::Key_Down);
    key(d, Qt::Key_Return);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(result.toString(), "/beta");
}

TEST_F(CommandPaletteTest, AskRowPlacementFollowsTheQuery)
{
    const struct {
        bool canAsk;
        const char *query;
        int askIndex;
        int rows;
    } cases[] = {
        {true, "al", -1, 1},                // two characters: never
        {true, "alp", 1, 2},                // matches: last
        {true, "xyz", 0, 1},                // nothing matches: alone
        {true, "what are alphas?", 0, 1},   // a question: first
        {true, "top alpha", 0, 1},
        {false, "what are alphas?", -1, 0},
    };
    for (const auto &c : cases) {
        auto *d = open(paletteCommands({"Alpha", "Alphabet"}).mid(0, 1), {}, c.canAsk);
        d->setQuery(c.query);
        EXPECT_EQ(d->askIndex(), c.askIndex) << c.query;
        EXPECT_EQ(d->rowCount(), c.rows) << c.query;
        d->dismiss();
    }
    auto *d = open(paletteCommands({"Alpha"}), {}, true);
    d->setQuery("  top alpha ");
    key(d, Qt::Key_Return);
    ASSERT_EQ(result.userType(), qMetaTypeId<PaletteQuestion>());
    EXPECT_EQ(result.value<PaletteQuestion>().question, "top alpha");
}

TEST_F(CommandPaletteTest, EmptyQueryListsRecentPagesFirstAndNoMatchSaysSo)
{
    auto *d = open(paletteCommands({"Alpha", "Beta", "Gamma"}), {"/gamma", "/gone", "/beta"});
    QStringList labels;
    for (const auto &c : d->results())
        labels << c.label;
    EXPECT_EQ(labels, QStringList({"Gamma", "Beta", "Alpha"}));
    d->setQuery("zzz");
    EXPECT_EQ(d->rowCount(), 0);
    auto *empty = d->findChild<QLabel *>("paletteEmpty");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text(), "No pages match \"zzz\".");
    key(d, Qt::Key_Return); // nothing to open
    EXPECT_EQ(closes, 0);
    key(d, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(result.isValid());
}

TEST_F(CommandPaletteTest, RecentRoutesKeepSixWithoutRepeats)
{
    PrefsStore::instance().removeNow(kRecentPaletteRoutesKey);
    EXPECT_TRUE(loadRecentPaletteRoutes().isEmpty());
    saveRecentPaletteRoute("/a", loadRecentPaletteRoutes());
    saveRecentPaletteRoute("/b", loadRecentPaletteRoutes());
    EXPECT_EQ(loadRecentPaletteRoutes(), QStringList({"/b", "/a"}));
    saveRecentPaletteRoute("/a", loadRecentPaletteRoutes());
    EXPECT_EQ(loadRecentPaletteRoutes(), QStringList({"/a", "/b"}));
    for (const char *r : {"/c", "/d", "/e", "/f", "/g"})
        saveRecentPaletteRoute(r, loadRecentPaletteRoutes());
    EXPECT_EQ(loadRecentPaletteRoutes(), QStringList({"/g", "/f", "/e", "/d", "/c", "/a"}));
    PrefsStore::instance().setStringNow(kRecentPaletteRoutesKey, "not json");
    EXPECT_TRUE(loadRecentPaletteRoutes().isEmpty());
}

TEST_F(CommandPaletteTest, OpensOnceAndGoesToTheChosenPage)
{
    signIn({"admin"}, {"employee.read", "branch.read"});
    router().go("/dashboard");
    PrefsStore::instance().removeNow(kRecentPaletteRoutesKey);
    showCommandPalette(&window);
    showCommandPalette(&window); // the flag holds the second one back
    const auto palettes = window.findChildren<CommandPaletteDialog *>();
    ASSERT_EQ(palettes.size(), 1);
    CommandPaletteDialog *d = palettes.first();
    EXPECT_TRUE(isCommandPaletteOpen());
    d->setQuery("add branch");
    ASSERT_FALSE(d->results().isEmpty());
    EXPECT_EQ(d->results().first().route, "/hrm/branches/add");
    EXPECT_EQ(d->results().first().breadcrumb, "Human Resources › HRM › Branches");
    key(d, Qt::Key_Return);
    EXPECT_FALSE(isCommandPaletteOpen());
    EXPECT_EQ(router().location(), "/hrm/branches/add");
    EXPECT_EQ(loadRecentPaletteRoutes(), QStringList({"/hrm/branches/add"}));
    // Without the data-question dialog or the permission there is no ask row.
    EXPECT_FALSE(canAskDataQuestions());
}

// Stands in for the data-question dialog: asks in a dialog of its own and completes when it closes.
QCoro::Task<> paletteTestAsk(QPointer<QDialog> dialog)
{
    co_await qCoro(dialog.data(), &QDialog::finished);
}

TEST_F(CommandPaletteTest, AQuestionGoesToTheDataQuestionDialogAndThePaletteStaysOpenUntilItCloses)
{
    signIn({"admin"}, {"analytics_pro.ai_insight"});
    QString asked;
    QPointer<QDialog> questionDialog;
    setDataQuestionOpener([&](QWidget *context, QString q) {
        asked = q;
        questionDialog = new QDialog(context->window());
        questionDialog->open();
        return paletteTestAsk(questionDialog);
    });
    ASSERT_TRUE(canAskDataQuestions());
    showCommandPalette(&window);
    auto *d = window.findChild<CommandPaletteDialog *>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->queryField()->placeholderText(), "Search pages or ask about your data…");
    d->setQuery("which customers owe the most?");
    EXPECT_EQ(d->askIndex(), 0);
    key(d, Qt::Key_Return);
    EXPECT_EQ(asked, "which customers owe the most?");
    ASSERT_TRUE(questionDialog);
    EXPECT_TRUE(isCommandPaletteOpen()) << "marked open while the question is on screen";
    EXPECT_TRUE(shownPalettes().isEmpty());
    showCommandPalette(&window);
    EXPECT_TRUE(shownPalettes().isEmpty()) << "no second palette behind the dialog";

    questionDialog->reject();
    ASSERT_TRUE(test::waitUntil([&] { return !isCommandPaletteOpen(); }));
    delete questionDialog;
    showCommandPalette(&window);
    ASSERT_EQ(shownPalettes().size(), 1);
    shownPalettes().first()->dismiss();
}

TEST_F(CommandPaletteTest, TheOverlayFollowsTheWindowSize)
{
    auto *d = open(paletteCommands({"Alpha", "Beta"}));
    EXPECT_EQ(d->geometry(), window.rect());
    for (const QSize size : {QSize(1400, 900), QSize(500, 400)}) {
        window.resize(size);
        ASSERT_TRUE(test::waitUntil([&] { return window.size() == size; }));
        EXPECT_EQ(d->geometry(), window.rect()) << size.width();
        auto *card = d->findChild<QFrame *>("commandPaletteCard");
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width(), std::min(600, size.width() - 32)) << size.width();
        EXPECT_EQ(card->geometry().center().x(), d->rect().center().x()) << size.width();
    }
    d->dismiss();
}

TEST_F(CommandPaletteTest, AGroupingEntryLeadsToItsFirstVisiblePage)
{
    signIn({"admin"}, {"patient.read", "department.read"});
    router().go("/dashboard");
    showCommandPalette(&window);
    auto *d = window.findChild<CommandPaletteDialog *>();
    ASSERT_TRUE(d);
    d->setQuery("setup healthcare");
    int row = -1;
    for (int i = 0; i < d->results().size(); ++i)
        if (d->results()[i].route == "#healthcare/setup")
            row = i;
    ASSERT_GE(row, 0);
    d->open(row);
    EXPECT_EQ(router().location(), "/healthcare/settings");
}

} // namespace vando::palettetest
