#pragma once

#include <QColor>
#include <QString>
#include <QCoro/QCoroTask>

class QWidget;

namespace vando {

// A yes/no question in a small modal dialog; true only when the confirming button was pressed.
// The buttons are named "confirmCancel" and "confirmOk". With closeOnOutsideClick a click outside
// the dialog closes it with no answer (false). A destructive question's button is filled red,
// in `destructiveColor` when the module has a red of its own.
QCoro::Task<bool> askConfirmation(QWidget *parent, QString title, QString text, QString cancelText,
                                  QString confirmText, bool destructive = true, bool closeOnOutsideClick = false,
                                  QColor destructiveColor = QColor(0xD3, 0x2F, 0x2F));

} // namespace vando
