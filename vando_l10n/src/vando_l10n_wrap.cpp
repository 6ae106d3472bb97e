#include "vando_l10n_wrap.h"

#include <QGuiApplication>

namespace vando {

Qt::LayoutDirection VandoL10n::directionFor(const VandoLocale &locale)
{
    return isRtl(locale) ? Qt::RightToLeft : Qt::LeftToRight;
}

void VandoL10n::applyDirectionality(const VandoLocale &locale)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(directionFor(locale));
}

} // namespace vando
