#pragma once

#include <QDialog>

namespace vando {

// A light dialog that a click outside it closes with no answer (as rejected), the way a menu
// closes: pickers and choices the user may simply walk away from. It stands centred over its
// parent's window, draws its own frame, and is awaited like any dialog (open(), then finished).
// Escape closes it too. A dialog whose work must not be lost to a stray click (a form being
// filled in) is a plain QDialog instead.
class VandoPopupDialog : public QDialog {
    Q_OBJECT
public:
    explicit VandoPopupDialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vando
