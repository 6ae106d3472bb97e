#include "vando_ui/src/kit/bottom_dialog.h"
#include "vando_ui/src/kit/popup_dialog.h"

#include "test_support/src/run_task.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace vando;

namespace {

// A shown window of 1000 x 700 with a draggable sheet over it (opens at 70 %, 40 % to 95 %).
struct KitSheetFixture {
    KitSheetFixture()
    {
        window.resize(1000, 700);
        window.show();
        sheet = new VandoBottomDialog(&window);
        sheet->contentLayout()->addWidget(new QLabel(QStringLiteral("content")), 1);
        sheet->setDraggableHeight(0.7, 0.4, 0.95);
        sheet->open();
        // Every case starts from the sheet standing at its opening share.
        EXPECT_TRUE(test::waitUntil([this] { return sheet->isVisible() && sheet->height() == 490; }));
    }
    ~KitSheetFixture() { delete sheet; }

    // Drags the handle so that the pointer ends where the sheet's top would stand at the share.
    // The handle moves with the sheet, so each event's point is taken from the pointer's place
    // on the screen at that moment.
    void dragTo(qreal share)
    {
        QWidget *handle = sheet->dragHandle();
        const QPoint grab(handle->width() / 2, handle->height() / 2);
        const QPoint start = handle->mapToGlobal(grab);
        const int grabBelowTop = handle->mapTo(sheet, grab).y();
        const int windowBottom = window.mapToGlobal(QPoint(0, window.height())).y();
        const int targetY = windowBottom - qRound(window.height() * share) + grabBelowTop;
        const auto at = [&](int globalY) { return handle->mapFromGlobal(QPoint(start.x(), globalY)); };
        QTest::mousePress(handle, Qt::LeftButton, {}, grab);
        QTest::mouseMove(handle, at((start.y() + targetY) / 2));
        QTest::mouseMove(handle, at(targetY));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, at(targetY));
        test::pumpEvents();
    }

    QWidget window;
    VandoBottomDialog *sheet = nullptr;
};

} // namespace

TEST(VandoBottomDialogDrag, OpensAtItsShareAndFollowsTheWindow)
{
    KitSheetFixture f;
    ASSERT_TRUE(f.sheet->dragHandle());
    EXPECT_TRUE(f.sheet->dragHandle()->isVisible());
    EXPECT_EQ(f.sheet->height(), 490);
    EXPECT_EQ(f.sheet->geometry().bottom(), f.window.mapToGlobal(QPoint(0, 699)).y());
    f.window.resize(1000, 600);
    ASSERT_TRUE(test::waitUntil([&] { return f.sheet->height() == 420; }));
    EXPECT_EQ(f.sheet->height(), 420) << "the share holds when the window changes";
}

TEST(VandoBottomDialogDrag, TheHandleResizesWithinItsBoundsAndALongPullDismisses)
{
    struct Case {
        qreal pointer;   // where the drag ends, as a share of the window's height
        qreal expected;  // the sheet's share afterwards
        bool dismissed;
    } cases[] = {
        {0.5, 0.5, false},
        {0.9, 0.9, false},
        {1.2, 0.95, false}, // above the highest share
        {0.35, 0.4, false}, // a little below the lowest: held there
        {0.2, 0.4, true},   // well below: dragged away
    };
    for (const Case &c : cases) {
        KitSheetFixture f;
        QSignalSpy finished(f.sheet, &QDialog::finished);
        f.dragTo(c.pointer);
        if (c.dismissed) {
            EXPECT_TRUE(test::waitUntil([&] { return finished.count() == 1; })) << c.pointer;
        } else {
            EXPECT_TRUE(test::waitUntil([&] { return qAbs(f.sheet->heightShare() - c.expected) < 0.01; }))
                << c.pointer;
        }
        EXPECT_NEAR(f.sheet->heightShare(), c.expected, 0.01) << c.pointer;
        EXPECT_EQ(finished.count(), c.dismissed ? 1 : 0) << c.pointer;
        if (!c.dismissed) {
            EXPECT_NEAR(f.sheet->height(), 700 * c.expected, 2) << c.pointer;
        } else {
            EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
        }
    }
}

TEST(VandoBottomDialogDrag, ASheetWithoutADraggableHeightHasNoHandle)
{
    QWidget window;
    window.resize(1000, 700);
    window.show();
    VandoBottomDialog sheet(&window);
    auto *content = new QWidget;
    content->setMinimumHeight(200);
    sheet.contentLayout()->addWidget(content);
    sheet.open();
    // Placed against the bottom of the window: only then has its content set its height.
    ASSERT_TRUE(test::waitUntil([&] {
        return sheet.isVisible() && sheet.geometry().bottom() == window.mapToGlobal(QPoint(0, 699)).y();
    }));
    EXPECT_EQ(sheet.dragHandle(), nullptr);
    EXPECT_LT(sheet.height(), 350) << "its content decides its height";
}

TEST(VandoPopupDialog, AClickOutsideClosesItWithNoAnswerAndAClickInsideDoesNot)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    auto *popup = new VandoPopupDialog(&window);
    auto *layout = new QVBoxLayout(popup);
    auto *ok = new QPushButton(QStringLiteral("OK"), popup);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, popup, &QDialog::accept);
    popup->resize(300, 200);
    QSignalSpy finished(popup, &QDialog::finished);
    popup->open();
    ASSERT_TRUE(test::waitUntil([&] {
        return popup->isVisible()
            && popup->geometry().center() == QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).center();
    }));
    ASSERT_TRUE(popup->isVisible());
    const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_EQ(popup->geometry().center(), area.center()) << "centred over its window";

    // Inside the dialog, away from the button: nothing happens.
    QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    test::pumpEvents();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(finished.count(), 0);

    // On the window beside it, through the window system as a real click arrives.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(test::waitUntil([&] { return finished.count() == 1 && !popup->isVisible(); }));
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
    delete popup;
}
