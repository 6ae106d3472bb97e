#pragma once

#include "vando_business/core/router/app_router.h"
#include "vando_business/testing/running_app.h"
#include "test_support/src/run_task.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/services/app_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

// The steps a road takes through the running application, as a user would: find the page on
// screen, press a button once it can be pressed, type into a field, read what the server holds.
namespace vando::testing::road {

// The page the router shows, as the type the road expects there. Some pages sit in a wrapper and
// not every page carries a meta-object, so the page and its children are tried by their C++ type.
template <class T>
T *shownPage(RunningApp &app)
{
    T *found = nullptr;
    test::waitUntil([&] {
        QWidget *page = app.currentPage();
        if (!page)
            return false;
        found = dynamic_cast<T *>(page);
        for (QWidget *child : page->findChildren<QWidget *>()) {
            if (found)
                break;
            found = dynamic_cast<T *>(child);
        }
        return found != nullptr;
    });
    return found;
}

template <class T = QWidget>
T *visibleChild(QWidget *root, const QString &name)
{
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

inline QString location()
{
    auto *router = AppServices::find<AppRouter>();
    return router ? router->location() : QString();
}

// A click where a user clicks: on the button, once it is shown and can be pressed (the newest of
// that name, when a header is being replaced); a check box on its box.
inline bool press(RunningApp &app, QWidget *root, const QString &name)
{
    QAbstractButton *button = nullptr;
    const auto pressable = [&] {
        button = nullptr;
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>(name))
            if (b->isVisible() && b->isEnabled())
                button = b;
        return button != nullptr;
    };
    if (!test::waitUntil(pressable))
        return false;
    const bool box = qobject_cast<QCheckBox *>(button) != nullptr;
    QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(8, button->height() / 2) : button->rect().center());
    return app.settle();
}

// Types over what the field holds; true when the field then holds the text.
inline bool typeInto(QWidget *root, const QString &name, const QString &text)
{
    QLineEdit *input = nullptr;
    if (!test::waitUntil([&] { return (input = visibleChild<QLineEdit>(root, name)) != nullptr; }))
        return false;
    input->setFocus();
    input->selectAll();
    QTest::keyClicks(input, text);
    return input->text() == text;
}

// The shown dialog of that name, once it is open.
inline QDialog *shownDialog(const QString &name)
{
    QDialog *found = nullptr;
    test::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                found = qobject_cast<QDialog *>(w);
        return found != nullptr;
    });
    return found;
}

// The first record of the list at `path` whose `key` reads `value`; null when none does.
inline Json recordWhere(RunningApp &app, const QString &path, const char *key, const QString &value)
{
    const ApiResponse answer = app.apiGet(path);
    for (const Json &row : answer.list())
        if (json::text(row, key) == value)
            return row;
    return nullptr;
}

} // namespace vando::testing::road
