#pragma once

#include <QString>
#include <QCoro/QCoroTask>

class QWidget;

namespace vando {

// A yes/no question in a small modal dialog; true only when the confirming button was pressed.
// The buttons are named "confirmCancel" and "confirmOk". With closeOnOutsideClick a click outside
// the dialog closes it with no answer (false).
QCoro::Task<bool> askConfirmation(QWidget *parent, QString title, QString text, QString cancelText,
                                  QString confirmText, bool destructive = true, bool closeOnOutsideClick = false);

} // namespace vando
