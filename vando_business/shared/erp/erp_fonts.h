#pragma once

#include <QFont>

#include <algorithm>
#include <cmath>

namespace vando {

// The theme sizes its fonts in pixels (VandoFonts::font), Qt's own defaults are in points, and a
// font answers -1 for the unit it was not given in. Arithmetic on pointSizeF() of a theme font
// therefore ends in a size of 0 or 1 point (and a QFont warning); these work in whichever unit
// the font carries. `points` may be negative; the result never drops below `minPoints`.
inline QFont fontSizedBy(QFont font, double points, double minPoints = 6.0)
{
    if (font.pixelSize() > 0) {
        const double pixels = font.pixelSize() + points * 4.0 / 3.0;
        font.setPixelSize(std::max(int(std::lround(minPoints * 4.0 / 3.0)), int(std::lround(pixels))));
    } else if (font.pointSizeF() > 0) {
        font.setPointSizeF(std::max(minPoints, font.pointSizeF() + points));
    }
    return font;
}

inline QFont fontScaledBy(QFont font, double factor, double minPoints = 6.0)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(int(std::lround(minPoints * 4.0 / 3.0)), int(std::lround(font.pixelSize() * factor))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(minPoints, font.pointSizeF() * factor));
    return font;
}

} // namespace vando
