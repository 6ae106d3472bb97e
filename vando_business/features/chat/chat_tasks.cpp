#include "vando_business/features/chat/chat_tasks.h"

#include <QDialog>
#include <QPointer>
#include <QCoro/QCoroSignal>

namespace vando::chat {

QCoro::Task<> chatDetached(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

QCoro::Task<int> chatAwaitDialog(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    co_return result;
}

} // namespace vando::chat
