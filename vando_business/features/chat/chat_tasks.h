#pragma once

#include <QCoro/QCoroTask>

class QDialog;

namespace vando::chat {

// Runs a task nobody waits for (a button's action, a timer's search). Each task reports its own
// failures on the page; whatever it still throws must not reach the event loop.
QCoro::Task<> chatDetached(QCoro::Task<> task);

// Opens a dialog with open() and answers its result. The dialog is deleted after the answer,
// never on close: the awaited signal arrives queued and must find the dialog alive.
QCoro::Task<int> chatAwaitDialog(QDialog *dialog);

} // namespace vando::chat
