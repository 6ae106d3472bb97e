#pragma once

#include <QColor>
#include <QString>

namespace vando::authpages {

// The colours the access-control pages take from the current theme when they draw themselves
// (each page draws itself again on a change of theme). Captions, hints and secondary lines:
QColor authHintColour();
// A colour of the pages' design (an error's red, a lock's orange) moved just far enough to read as
// text on the theme's cards.
QColor authInk(const QColor &tone);
// The thin lines around cards and between sections.
QColor authLineColour();
// The style of a bordered card frame called `objectName`.
QString authCardStyle(const QString &objectName);
// A chip frame called `objectName` holding a name and perhaps a remove button: the theme's chip
// fill, or a tone's chip fill when one is given.
QString authChipStyle(const QString &objectName, const QColor &tone = QColor());

} // namespace vando::authpages
