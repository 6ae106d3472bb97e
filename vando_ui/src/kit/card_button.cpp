#include "vando_ui/src/kit/card_button.h"

namespace vando {

VandoCardButton::VandoCardButton(QWidget *parent) : QPushButton(parent)
{
    // The application style sheet draws every push button carrying this variant as a card.
    setProperty("vandoVariant", QStringLiteral("card"));
    setCursor(Qt::PointingHandCursor);
}

} // namespace vando
