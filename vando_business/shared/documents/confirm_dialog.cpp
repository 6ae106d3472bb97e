#include "vando_business/shared/documents/confirm_dialog.h"

#include "vando_ui/src/kit/popup_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando {

QCoro::Task<bool> askConfirmation(QWidget *parent, QString title, QString text, QString cancelText,
                                  QString confirmText, bool destructive, bool closeOnOutsideClick, QColor destructiveColor)
{
    QDialog *dialog = closeOnOutsideClick ? new VandoPopupDialog(parent) : new QDialog(parent);
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);
    dialog->setMaximumWidth(420);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *body = new QLabel(text, dialog);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(body);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QStringLiteral("confirmCancel"));
    auto *ok = new QPushButton(confirmText, dialog);
    ok->setObjectName(QStringLiteral("confirmOk"));
    if (destructive)
        ok->setStyleSheet(QStringLiteral("background: %1; color: white; padding: 4px 12px;").arg(destructiveColor.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->open();
    QPointer<QDialog> guard(dialog);
    // Not deleted on close: the awaited signal is delivered queued, and a dialog already
    // deleted by then would never resume this coroutine.
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (guard)
        guard->deleteLater();
    co_return result == QDialog::Accepted;
}

} // namespace vando
