#pragma once

#include <QPushButton>

namespace vando {

// A card, or a whole row, that the user clicks: it shows its content on the theme's card colour,
// with a border that takes the primary colour under the pointer, never the filled look of an
// action button. Put labels and icons in it with a layout of its own.
class VandoCardButton : public QPushButton {
    Q_OBJECT
public:
    explicit VandoCardButton(QWidget *parent = nullptr);
};

} // namespace vando
