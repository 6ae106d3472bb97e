#pragma once

#include <QFont>
#include <QString>

#include <QCoro/QCoroTask>

namespace vando {

class VandoFonts {
public:
    // Makes the Inter weights the themes use available before the first screen, so that it does
    // not reflow. Never fails and gives up after four seconds; problems become one debug line
    // "VandoFonts.preload: ...".
    static QCoro::Task<> preload();

    // "Inter" when the typeface is installed (fonts-inter) or was loaded, else the platform's
    // sans-serif family.
    static QString family();
    static bool hasInter();

    // A font of the family at a pixel size and weight (100–900).
    static QFont font(int pixelSize, int weight = 400);
};

} // namespace vando
