#include "vando_business/shared/erp/erp_theme.h"

#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QFontInfo>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include <algorithm>

namespace vando {

namespace erptone {

QColor hint()
{
    return VandoTheme::current().palette.textSecondary;
}

QColor text()
{
    return VandoTheme::current().palette.textMain;
}

QColor on(const QColor &tone)
{
    return VandoTheme::readableOn(tone, VandoTheme::current().palette.card);
}

QColor on(const QColor &tone, const QColor &ground)
{
    return VandoTheme::readableOn(tone, ground);
}

QColor tintOnCard(const QColor &tone, int alpha)
{
    const QColor card = VandoTheme::current().palette.card;
    const double a = std::clamp(alpha, 0, 255) / 255.0;
    return QColor::fromRgbF(float(tone.redF() * a + card.redF() * (1 - a)), float(tone.greenF() * a + card.greenF() * (1 - a)),
                            float(tone.blueF() * a + card.blueF() * (1 - a)));
}

QColor onFilled()
{
    return QColor(Qt::white);
}

QColor error()
{
    // The forms' red (#D32F2F) where it reads; the theme's own error colour is lighter and
    // falls short of body text's contrast on the light card.
    return on(QColor(0xD3, 0x2F, 0x2F));
}

QColor border()
{
    return VandoTheme::current().palette.border;
}

QString css(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace erptone

void erpStyleCardTable(QTableView *table, int headerPixels)
{
    // A section drawn by a style sheet does not take the header's own font: its size is named.
    if (headerPixels <= 0) {
        const QFont font = table->horizontalHeader()->font();
        headerPixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    }
    VandoTheme::follow(table, [table, headerPixels] {
        const VandoPalette &p = VandoTheme::current().palette;
        QPalette rows = VandoTheme::current().qpalette();
        rows.setColor(QPalette::Base, p.card);
        table->setPalette(rows);
        table->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(p.border.name()));
        table->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView { background: transparent; border: none; }"
                           " QHeaderView::section { background-color: %1; color: %2; border: none;"
                           " border-bottom: 1px solid %3; border-right: 1px solid %3; padding: 0px 4px;"
                           " font-weight: 700; font-size: %4px; }")
                .arg(p.card.name(), p.textMain.name(), p.border.name())
                .arg(headerPixels));
    });
}

} // namespace vando
