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

namespace {

// What tells one theme from another for the colours pages derive from it.
QString erpThemeSignature()
{
    const VandoPalette &p = VandoTheme::current().palette;
    return p.card.name(QColor::HexArgb) + p.textMain.name(QColor::HexArgb) + p.primary.name(QColor::HexArgb);
}

class ErpThemeFollower : public QObject {
public:
    ErpThemeFollower(QWidget *widget, std::function<void()> apply)
        : QObject(widget)
        , m_apply(std::move(apply))
        , m_theme(erpThemeSignature())
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::StyleChange: {
            // Restyling the widget sends it a style change of its own: only a new theme counts.
            const QString theme = erpThemeSignature();
            if (theme != m_theme) {
                m_theme = theme;
                m_apply();
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_apply;
    QString m_theme;
};

} // namespace

void erpFollowTheme(QWidget *widget, std::function<void()> apply)
{
    apply();
    new ErpThemeFollower(widget, std::move(apply));
}

void erpOnThemeChange(QWidget *widget, std::function<void()> apply)
{
    new ErpThemeFollower(widget, std::move(apply));
}

void erpStyleCardTable(QTableView *table, int headerPixels)
{
    // A section drawn by a style sheet does not take the header's own font: its size is named.
    if (headerPixels <= 0) {
        const QFont font = table->horizontalHeader()->font();
        headerPixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    }
    erpFollowTheme(table, [table, headerPixels] {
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
