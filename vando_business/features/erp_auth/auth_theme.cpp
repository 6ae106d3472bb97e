#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/features/erp_auth/auth_theme.h"

#include "vando_ui/src/theme/vando_theme.h"

namespace vando::authpages {

QString authCardStyle(const QString &objectName)
{
    return QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; }").arg(objectName, erptone::border().name());
}

QString authChipStyle(const QString &objectName, const QColor &tone)
{
    // By name only: a label in the chip is a frame too and keeps the chip's ground.
    const VandoPalette &p = VandoTheme::current().palette;
    const QColor fill = tone.isValid() ? VandoTheme::chipColors(tone).fill : p.chipBackground;
    return QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; } QLabel { color: %3; background: transparent; }")
        .arg(objectName, fill.name(QColor::HexArgb), p.textMain.name());
}

} // namespace vando::authpages
