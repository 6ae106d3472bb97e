#pragma once

#include "test_support/src/run_task.h"
#include "vando_business/shared/documents/file_picker.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QWidget>

namespace vando::doctest {

// Views rebuild their content and drop the old one later: only what is shown counts.
template <typename T>
T *shownNow(QWidget *root, const QString &name)
{
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisibleTo(root))
            return w;
    return nullptr;
}

// What is shown once the queued work has run: for checks that something is absent.
template <typename T>
T *shown(QWidget *root, const QString &name)
{
    test::pumpEvents();
    return shownNow<T>(root, name);
}

// Waits until one is shown: a rebuilt view shows its new children a moment after its state
// changes, later still on a loaded machine. nullptr when none appears in time.
template <typename T>
T *waitShown(QWidget *root, const QString &name)
{
    T *found = nullptr;
    test::waitUntil([&] {
        found = shownNow<T>(root, name);
        return found != nullptr;
    });
    return found;
}

// Waits for the button and clicks it; false when it never appeared.
template <typename T>
bool clickShown(QWidget *root, const QString &name)
{
    T *button = waitShown<T>(root, name);
    if (!button)
        return false;
    button->click();
    return true;
}

// The file picker answers these files (or a cancel when absent) for as long as it lives.
class ScriptedPicker {
public:
    explicit ScriptedPicker(std::optional<QList<PickedFile>> files) : m_files(std::move(files))
    {
        FilePicker::setPicker([this](QWidget *, FilePickRequest request) -> QCoro::Task<std::optional<QList<PickedFile>>> {
            lastRequest = request;
            ++calls;
            const std::optional<QList<PickedFile>> files = m_files;
            co_return files;
        });
    }
    ~ScriptedPicker() { FilePicker::setPicker({}); }
    void answer(std::optional<QList<PickedFile>> files) { m_files = std::move(files); }

    FilePickRequest lastRequest;
    int calls = 0;

private:
    std::optional<QList<PickedFile>> m_files;
};

inline PickedFile file(const QString &name, const QByteArray &bytes)
{
    return PickedFile{.name = name, .size = bytes.size(), .path = {}, .bytes = bytes};
}

// Waits for the open dialog of that name and presses one of its buttons.
inline bool pressInDialog(const QString &dialogName, const QString &buttonName)
{
    QDialog *dialog = nullptr;
    const bool found = test::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == dialogName && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    });
    if (!found)
        return false;
    auto *button = dialog->findChild<QPushButton *>(buttonName);
    if (!button)
        return false;
    button->click();
    test::pumpEvents(10);
    return true;
}

} // namespace vando::doctest
