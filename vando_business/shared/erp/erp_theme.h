#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QTableView;
class QWidget;

namespace vando {

// Colours the record pages set in code. Each is read from the current theme when asked, so a
// caller that asks again after a switch between light and dark gets the other theme's colour.
namespace erptone {

// A hint, a caption, a muted value or an icon that only decorates.
QColor hint();
// Text the user reads: values, read-only values included.
QColor text();
// A status tone (the red of an error, the green of "active") made readable on the theme's card;
// `ground` names another background the text sits on.
QColor on(const QColor &tone);
QColor on(const QColor &tone, const QColor &ground);
// The tone laid over the theme's card at `alpha` (0-255): the ground a tinted tile shows.
QColor tintOnCard(const QColor &tone, int alpha);
// Text and icons on a filled button: the application's style sheet keeps a filled button's text
// white in both themes (the palette's onPrimary turns black on the dark one).
QColor onFilled();
// The error red of the forms as text on the card.
QColor error();
QColor border();
QString css(const QColor &color);

} // namespace erptone

// A table on a card: its rows on the card's colour (not the inputs' fill, darker than the card
// when dark) and a flat header row in the card's colours with bold text of `headerPixels` (the
// header's own font when 0), ruled like the rows, never the style's raised bevel. Follows a
// switch of theme.
void erpStyleCardTable(QTableView *table, int headerPixels = 0);

} // namespace vando
