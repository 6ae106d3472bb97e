#include "vando_ui/src/kit/popup_dialog.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace vando {

VandoPopupDialog::VandoPopupDialog(QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("popupDialog"));
    // The click that closes the dialog is not passed on to what lies under it.
    setAttribute(Qt::WA_NoMouseReplay);
}

void VandoPopupDialog::showEvent(QShowEvent *event)
{
    // A popup has no window manager to place it: centre it over the window it belongs to.
    QRect area;
    if (QWidget *window = parentWidget() ? parentWidget()->window() : nullptr)
        area = QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(area.center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

void VandoPopupDialog::paintEvent(QPaintEvent *)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    QPainter p(this);
    p.fillRect(rect(), palette.surface);
    p.setPen(QPen(palette.border, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vando
