#include "vando_ui/src/kit/bottom_dialog.h"
#include "vando_ui/src/kit/chat_input.h"
#include "vando_ui/src/kit/elided_label.h"
#include "vando_ui/src/kit/flow_layout.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/page_shell.h"
#include "vando_ui/src/kit/stat_card.h"
#include "vando_ui/src/kit/startup_loader.h"
#include "vando_ui/src/kit/tenant_logo.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include "test_support/src/fake_gateway.h"
#include "test_support/src/run_task.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vando;

TEST(FlowLayout, WrapsWhenTheWidthRunsOutAndAlignsRows)
{
    QWidget row;
    auto *flow = new FlowLayout(&row, 8, 4);
    QList<QWidget *> chips;
    for (int i = 0; i < 5; ++i) {
        auto *chip = new QWidget;
        chip->setFixedSize(100, 30);
        flow->addWidget(chip);
        chips << chip;
    }
    // 5 × 100 + 4 × 8 = 532 fits one row exactly; one pixel less wraps the last chip.
    EXPECT_EQ(flow->rowCount(532), 1);
    EXPECT_EQ(flow->rowCount(531), 2);
    EXPECT_EQ(flow->rowCount(100), 5);
    EXPECT_EQ(flow->rowCount(50), 5); // an item wider than the row still gets a row of its own
    EXPECT_EQ(flow->heightForWidth(532), 30);
    EXPECT_EQ(flow->heightForWidth(220), 3 * 30 + 2 * 4);

    row.resize(220, 200);
    row.show();
    flow->activate();
    ASSERT_TRUE(test::waitUntil([&] { return chips[4]->geometry() == QRect(0, 68, 100, 30); }));
    EXPECT_EQ(chips[0]->geometry(), QRect(0, 0, 100, 30));
    EXPECT_EQ(chips[1]->geometry(), QRect(108, 0, 100, 30));
    EXPECT_EQ(chips[2]->geometry(), QRect(0, 34, 100, 30));
    EXPECT_EQ(chips[4]->geometry(), QRect(0, 68, 100, 30));

    flow->setRowAlignment(Qt::AlignRight);
    flow->setGeometry(QRect(0, 0, 220, 200));
    EXPECT_EQ(chips[0]->geometry().left(), 220 - 208);
    EXPECT_EQ(chips[4]->geometry().right(), 219);

    chips[1]->hide();
    flow->setGeometry(QRect(0, 0, 220, 200));
    EXPECT_EQ(flow->rowCount(220), 2);
}

TEST(VandoIcons, NamesMapToGlyphsAndMissingNamesDrawNothing)
{
    const QPixmap missing = VandoIcons::pixmap(QStringLiteral("no_such_icon_name"), 24, Qt::black);
    EXPECT_EQ(missing.size(), QSize(24, 24));
    const QImage blank = missing.toImage();
    bool anyInk = false;
    for (int y = 0; y < blank.height(); ++y)
        for (int x = 0; x < blank.width(); ++x)
            anyInk = anyInk || qAlpha(blank.pixel(x, y)) != 0;
    EXPECT_FALSE(anyInk);
    EXPECT_FALSE(VandoIcons::has(QStringLiteral("no_such_icon_name")));

    if (!VandoIcons::isAvailable())
        GTEST_SKIP() << "the Material icon font is not installed";
    EXPECT_EQ(VandoIcons::codepoint(QStringLiteral("chevron_right")), char32_t(0xe5cc));
    EXPECT_EQ(VandoIcons::codepoint(QStringLiteral("check_circle_outline")), char32_t(0xe92d));
    EXPECT_TRUE(VandoIcons::has(QStringLiteral("warning_amber")));
    const QImage drawn = VandoIcons::pixmap(QStringLiteral("check"), 24, Qt::black).toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += qAlpha(drawn.pixel(x, y)) > 128;
    EXPECT_GT(inked, 10);
}

TEST(StatCard, LabelStopsAtTwoLinesAndValueAtOne)
{
    VandoTheme::apply(VandoTheme::light());
    VandoStatCard card({.label = QStringLiteral("Outstanding customer invoices across every branch "
                                                "and every currency of the tenant this year"),
                        .value = QStringLiteral("KES 12,345,678,901,234.50 and more"),
                        .icon = QStringLiteral("receipt_long"),
                        .iconColor = QColor::fromRgb(0x5F63F2),
                        .tileColor = QColor::fromRgb(0xEEEEFF)});
    card.resize(220, 200);
    card.show();
    auto *label = card.findChild<ElidedLabel *>(QStringLiteral("statCardLabel"));
    auto *value = card.findChild<ElidedLabel *>(QStringLiteral("statCardValue"));
    ASSERT_TRUE(label && value);
    // The lines are cut to the width the card's layout gives the labels.
    ASSERT_TRUE(test::waitUntil([&] {
        return label->visibleLines().size() == 2 && label->isElided() && value->visibleLines().size() == 1
            && value->isElided();
    }));
    EXPECT_EQ(label->visibleLines().size(), 2);
    EXPECT_TRUE(label->isElided());
    EXPECT_TRUE(label->visibleLines().last().endsWith(QChar(0x2026)));
    EXPECT_EQ(value->visibleLines().size(), 1);
    EXPECT_TRUE(value->isElided());
    auto *tile = card.findChild<QWidget *>(QStringLiteral("statCardIcon"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->size(), QSize(40, 40));

    card.setLabel(QStringLiteral("Sales"));
    card.resize(400, 200);
    ASSERT_TRUE(test::waitUntil([&] { return label->visibleLines() == QStringList{QStringLiteral("Sales")}; }));
    EXPECT_EQ(label->visibleLines(), QStringList{QStringLiteral("Sales")});
    EXPECT_FALSE(label->isElided());
}

TEST(VandoPageShell, LoadingWinsOverErrorAndBackAsksToClose)
{
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    test::runTask(locale.setLocale(QStringLiteral("fr")));
    auto *body = new QLabel(QStringLiteral("content"));
    VandoPageShell shell({.title = QStringLiteral("Units"),
                          .body = body,
                          .loading = true,
                          .error = QStringLiteral("Failed to load"),
                          .showBackButton = true});
    shell.show();
    EXPECT_EQ(shell.content(), VandoPageShell::Content::spinner);
    EXPECT_TRUE(shell.findChild<QWidget *>(QStringLiteral("pageShellSpinner"))->isVisible());
    EXPECT_FALSE(body->isVisible());
    shell.setLoading(false);
    EXPECT_EQ(shell.content(), VandoPageShell::Content::error);
    EXPECT_EQ(shell.findChild<QLabel *>(QStringLiteral("pageShellError"))->text(),
              QStringLiteral("Failed to load"));
    shell.setError(std::nullopt);
    EXPECT_EQ(shell.content(), VandoPageShell::Content::body);
    EXPECT_TRUE(body->isVisible());

    auto *back = shell.findChild<QToolButton *>(QStringLiteral("pageShellBack"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toolTip(), QStringLiteral("Retour"));
    test::runTask(locale.setLocale(QStringLiteral("sw")));
    // EXPECT rather than ASSERT: the locale controller must leave the app services before it goes.
    EXPECT_TRUE(test::waitUntil([&] { return back->toolTip() == QStringLiteral("Rudi"); }));
    EXPECT_EQ(back->toolTip(), QStringLiteral("Rudi"));
    QSignalSpy backSpy(&shell, &VandoPageShell::backRequested);
    back->click();
    EXPECT_EQ(backSpy.count(), 1);
    AppServices::remove<LocaleController>();

    VandoPageShell plain({.title = QStringLiteral("No back")});
    EXPECT_EQ(plain.findChild<QToolButton *>(QStringLiteral("pageShellBack")), nullptr);
}

TEST(TenantLogo, InitialsFromTheFirstTwoWords)
{
    const struct {
        const char *name;
        const char *initials;
    } cases[] = {
        {"acme", "A"},
        {"acme trading company", "AT"},
        {"   ", "V"},
        {"", "V"},
        {"  jua   kali  ", "JK"},
        {"\xF0\x9F\x9A\x80 rockets", "\xF0\x9F\x9A\x80R"},                         // emoji first
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB dev", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB" "D"}, // joined emoji
        {"\xC3\xA9" "cole normale", "\xC3\x89" "N"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TenantLogo::initialsOf(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials))
            << c.name;
}

TEST(TenantLogo, FollowsTheBrandAndFallsBackToInitialsWhenTheImageFails)
{
    test::FakeGateway gateway;
    QImage png(8, 8, QImage::Format_ARGB32);
    png.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    gateway.on("GET", QStringLiteral("/logo.png"), test::FakeReply::text(200, bytes, "image/png"));
    gateway.on("GET", QStringLiteral("/broken.png"), test::FakeReply::text(404, "no"));

    auto *brand = TenantLogoBrand::instance();
    brand->apply(QStringLiteral("Acme Trading"), QString());
    TenantLogo logo(40);
    EXPECT_EQ(logo.initials(), QStringLiteral("AT"));
    EXPECT_EQ(logo.imageState(), TenantLogo::ImageState::none);
    EXPECT_EQ(logo.accessibleName(), QStringLiteral("Acme Trading"));

    // A brand change redraws every logo that shows the brand.
    brand->apply(QStringLiteral("Jua Kali"), gateway.origin() + QStringLiteral("/logo.png"));
    EXPECT_EQ(logo.initials(), QStringLiteral("JK"));
    ASSERT_TRUE(test::waitUntil([&] { return logo.imageState() == TenantLogo::ImageState::loaded; }));

    TenantLogo broken(80, gateway.origin() + QStringLiteral("/broken.png"), QStringLiteral("Shop"));
    ASSERT_TRUE(test::waitUntil([&] { return broken.imageState() == TenantLogo::ImageState::failed; }));
    const QImage drawn = broken.grab().toImage();
    // White frame, initials tile inside the 0.08 × size padding.
    EXPECT_EQ(QColor(drawn.pixel(40, 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(drawn.pixel(8, 8)), VandoTheme::current().palette.primaryContainer);

    // Addresses that are not plain web addresses are never fetched.
    const int before = int(gateway.requests().size());
    TenantLogo local(40, QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(local.effectiveUrl(), QString());
    EXPECT_EQ(local.imageState(), TenantLogo::ImageState::none);
    TenantLogo withUser(40, QStringLiteral("https://user:pw@example.com/x.png"));
    EXPECT_EQ(withUser.effectiveUrl(), QString());
    test::pumpEvents(20);
    EXPECT_EQ(int(gateway.requests().size()), before);

    brand->apply(QString(), QString());
    EXPECT_EQ(logo.effectiveName(), QStringLiteral("Vando"));
}

struct ChatFixture : ::testing::Test {
    QPlainTextEdit *field = nullptr;
    VandoChatInput *input = nullptr;
    QStringList sent;

    void SetUp() override
    {
        field = new QPlainTextEdit;
        field->setObjectName(QStringLiteral("chatField"));
        input = new VandoChatInput(field, [this](const QString &text) { sent << text; });
        input->show();
        field->setFocus();
    }
    void TearDown() override { delete input; }

    void key(QEvent::Type type, Qt::Key k, Qt::KeyboardModifiers mods = {}, bool repeat = false)
    {
        QKeyEvent event(type, k, mods, k == Qt::Key_Return ? QStringLiteral("\r") : QString(), repeat);
        QCoreApplication::sendEvent(field, &event);
    }
};

TEST_F(ChatFixture, EnterSubmitsTheWholeTextOnceWhileHeld)
{
    field->setPlainText(QStringLiteral("  hello  "));
    key(QEvent::KeyPress, Qt::Key_Return);
    key(QEvent::KeyPress, Qt::Key_Return, {}, true);
    key(QEvent::KeyPress, Qt::Key_Return, {}, true);
    key(QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(sent, QStringList{QStringLiteral("  hello  ")});
    EXPECT_EQ(field->toPlainText(), QStringLiteral("  hello  "));
    key(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(ChatFixture, ShiftEnterBreaksTheLineAtTheCaretOrOverTheSelection)
{
    field->setPlainText(QStringLiteral("helloworld"));
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(5);
    field->setTextCursor(cursor);
    key(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    key(QEvent::KeyRelease, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("hello\nworld"));

    cursor = field->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    key(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("\n\nworld"));
    field->undo();
    EXPECT_EQ(field->toPlainText(), QStringLiteral("hello\nworld"));
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(ChatFixture, ModifiersCompositionAndReadOnlyLeaveEnterToTheField)
{
    field->setPlainText(QStringLiteral("x"));
    key(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(sent.isEmpty());

    QInputMethodEvent compose(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(field, &compose);
    key(QEvent::KeyPress, Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QCoreApplication::sendEvent(field, &commit);
    key(QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(sent.size(), 1);

    field->setReadOnly(true);
    key(QEvent::KeyPress, Qt::Key_Return);
    EXPECT_EQ(sent.size(), 1);
    EXPECT_EQ(input->focusPolicy(), Qt::NoFocus);
}

TEST(VandoBottomDialog, SitsAgainstTheBottomOfItsWindow)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    auto *dialog = new VandoBottomDialog(&window);
    auto *content = new QWidget;
    content->setMinimumHeight(200);
    dialog->contentLayout()->addWidget(content);
    dialog->open();
    const auto windowArea = [&window] { return QRect(window.mapToGlobal(QPoint(0, 0)), window.size()); };
    ASSERT_TRUE(test::waitUntil(
        [&] { return dialog->width() == 640 && dialog->geometry().bottom() == windowArea().bottom(); }));
    const QRect area = windowArea();
    EXPECT_EQ(dialog->width(), 640);
    EXPECT_EQ(dialog->geometry().bottom(), area.bottom());
    EXPECT_EQ(dialog->geometry().center().x(), area.center().x());
    window.resize(500, 700);
    ASSERT_TRUE(test::waitUntil([&] { return dialog->width() == 500; }));
    EXPECT_EQ(dialog->width(), 500);
    QSignalSpy finished(dialog, &QDialog::finished);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
    delete dialog;
}

TEST(VandoStartupLoader, ShowsTheNameAndAnnouncesLoading)
{
    VandoStartupLoader loader;
    loader.resize(400, 300);
    loader.show();
    EXPECT_EQ(loader.findChild<QLabel *>(QStringLiteral("startupLoaderName"))->text(),
              QStringLiteral("Vando Divoruza"));
    EXPECT_EQ(loader.findChild<QWidget *>(QStringLiteral("startupLoaderColumn"))->accessibleName(),
              QStringLiteral("Loading Vando Divoruza"));
    EXPECT_EQ(loader.findChild<QWidget *>(QStringLiteral("startupLoaderSpinner"))->size(), QSize(36, 36));
}
