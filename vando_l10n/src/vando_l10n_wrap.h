#pragma once

#include "vando_l10n/src/vando_locales.h"

#include <Qt>

namespace vando {

class VandoL10n {
public:
    static Qt::LayoutDirection directionFor(const VandoLocale &locale);

    // Lays the whole application out in the direction of the locale's script.
    static void applyDirectionality(const VandoLocale &locale);
};

} // namespace vando
