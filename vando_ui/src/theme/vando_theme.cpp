#include "vando_ui/src/theme/vando_theme.h"

#include "vando_ui/src/theme/vando_fonts.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>

namespace vando {

namespace {

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

QString css(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

QColor withAlpha(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

// Style sheets take images only from files; the check box's tick is drawn once per colour into
// a folder that lives as long as the process.
QString checkMarkImage(const QColor &color)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("check-%1.png").arg(color.name().mid(1)));
    if (!QFile::exists(path)) {
        QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(color, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath tick;
        tick.moveTo(8, 18.5);
        tick.lineTo(15, 25.5);
        tick.lineTo(28.5, 11);
        p.drawPath(tick);
        p.end();
        image.save(path);
    }
    return QDir::fromNativeSeparators(path);
}

VandoThemeData build(bool dark, std::optional<QColor> primaryArg)
{
    const QColor primary = primaryArg.value_or(argb(VandoTheme::defaultPrimary));
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    VandoThemeData theme;
    VandoPalette &p = theme.palette;
    p.dark = dark;
    p.primary = primary;
    p.onPrimary = dark ? black : white;
    p.primaryContainer = primary;
    p.onPrimaryContainer = p.onPrimary;
    p.secondary = argb(0xFF20C997);
    p.onSecondary = black;
    p.error = argb(0xFFFF4D4F);
    p.onError = dark ? black : white;
    p.surface = dark ? argb(0xFF272B41) : white;
    p.onSurface = dark ? white : black;
    p.background = dark ? argb(0xFF121212) : white;
    p.onBackground = dark ? white : black;
    p.scaffoldBackground = dark ? argb(0xFF1B1E2B) : argb(0xFFF4F5F7);
    p.textMain = dark ? argb(0xFFE3E6EF) : argb(0xFF272B41);
    p.textSecondary = dark ? argb(0xFFADB5CC) : argb(0xFF5A607F);
    p.border = dark ? argb(0xFF353849) : argb(0xFFE3E6EF);
    p.card = dark ? argb(0xFF272B41) : white;
    p.inputFill = dark ? argb(0xFF1B1E2B) : white;
    p.chipBackground = dark ? argb(0xFF353849) : argb(0xFFEEEEFF);
    p.primaryText = VandoTheme::readableOn(primary, p.card);
    return theme;
}

constexpr VandoTextRole allRoles[] = {
    VandoTextRole::displayLarge,  VandoTextRole::displayMedium,  VandoTextRole::displaySmall,
    VandoTextRole::headlineLarge, VandoTextRole::headlineMedium, VandoTextRole::headlineSmall,
    VandoTextRole::titleLarge,    VandoTextRole::titleMedium,    VandoTextRole::titleSmall,
    VandoTextRole::bodyLarge,     VandoTextRole::bodyMedium,     VandoTextRole::bodySmall,
    VandoTextRole::labelLarge,    VandoTextRole::labelMedium,    VandoTextRole::labelSmall,
};

VandoThemeData &currentTheme()
{
    static VandoThemeData theme = VandoTheme::light();
    return theme;
}

int &themeGeneration()
{
    static int generation = 0;
    return generation;
}

// Watches its widget's palette changes, which every widget receives when a theme is installed,
// and restyles once per installed theme.
// Labels show names, notes, reasons, messages and other text that comes from the server or the
// user. A label reads its text as plain text unless it asks for rich text itself
// (setTextFormat(Qt::RichText), with what it inserts escaped): markup in a record never renders,
// and an image tag in it never loads a file.
class PlainTextLabels : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        return false;
    }
};

void installPlainTextLabels()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(new PlainTextLabels(app));
}

// What tells one installed theme from another for colours set in code: the same theme installed
// again asks nothing of the widgets that follow it.
QString themeKey()
{
    const VandoPalette &p = currentTheme().palette;
    return (p.dark ? QStringLiteral("dark ") : QStringLiteral("light ")) + p.primary.name(QColor::HexArgb);
}

class ThemeFollower : public QObject {
public:
    ThemeFollower(QWidget *widget, std::function<void()> restyle)
        : QObject(widget), m_restyle(std::move(restyle)), m_seen(themeKey())
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool restyling = type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange
            || type == QEvent::StyleChange;
        if (watched == parent() && restyling && m_seen != themeKey()) {
            // Noted first: the restyle may itself change the palette.
            m_seen = themeKey();
            m_restyle();
        }
        return false;
    }

private:
    std::function<void()> m_restyle;
    QString m_seen;
};

} // namespace

QFont VandoTextStyle::font() const
{
    return VandoFonts::font(pixelSize, weight);
}

QString VandoThemeData::roleName(VandoTextRole role)
{
    switch (role) {
    case VandoTextRole::displayLarge: return QStringLiteral("displayLarge");
    case VandoTextRole::displayMedium: return QStringLiteral("displayMedium");
    case VandoTextRole::displaySmall: return QStringLiteral("displaySmall");
    case VandoTextRole::headlineLarge: return QStringLiteral("headlineLarge");
    case VandoTextRole::headlineMedium: return QStringLiteral("headlineMedium");
    case VandoTextRole::headlineSmall: return QStringLiteral("headlineSmall");
    case VandoTextRole::titleLarge: return QStringLiteral("titleLarge");
    case VandoTextRole::titleMedium: return QStringLiteral("titleMedium");
    case VandoTextRole::titleSmall: return QStringLiteral("titleSmall");
    case VandoTextRole::bodyLarge: return QStringLiteral("bodyLarge");
    case VandoTextRole::bodyMedium: return QStringLiteral("bodyMedium");
    case VandoTextRole::bodySmall: return QStringLiteral("bodySmall");
    case VandoTextRole::labelLarge: return QStringLiteral("labelLarge");
    case VandoTextRole::labelMedium: return QStringLiteral("labelMedium");
    case VandoTextRole::labelSmall: return QStringLiteral("labelSmall");
    }
    return QString();
}

VandoTextStyle VandoThemeData::textStyle(VandoTextRole role) const
{
    const QColor main = palette.textMain;
    switch (role) {
    // The application's own seven roles.
    case VandoTextRole::headlineLarge: return {32, 700, main};
    case VandoTextRole::titleLarge: return {20, 600, main};
    case VandoTextRole::titleMedium: return {16, 600, main};
    case VandoTextRole::titleSmall: return {14, 500, main};
    case VandoTextRole::bodyLarge: return {14, 400, main};
    case VandoTextRole::bodyMedium: return {13, 400, main};
    case VandoTextRole::bodySmall: return {12, 400, palette.textSecondary};
    // The Material 3 defaults, in Inter.
    case VandoTextRole::displayLarge: return {57, 400, main};
    case VandoTextRole::displayMedium: return {45, 400, main};
    case VandoTextRole::displaySmall: return {36, 400, main};
    case VandoTextRole::headlineMedium: return {28, 400, main};
    case VandoTextRole::headlineSmall: return {24, 400, main};
    case VandoTextRole::labelLarge: return {14, 500, main};
    case VandoTextRole::labelMedium: return {12, 500, main};
    case VandoTextRole::labelSmall: return {11, 500, main};
    }
    return {14, 400, main};
}

QPalette VandoThemeData::qpalette() const
{
    const VandoPalette &p = palette;
    QPalette q;
    q.setColor(QPalette::Window, p.scaffoldBackground);
    q.setColor(QPalette::WindowText, p.textMain);
    q.setColor(QPalette::Base, p.inputFill);
    q.setColor(QPalette::AlternateBase, p.dark ? p.card.lighter(110) : p.scaffoldBackground);
    q.setColor(QPalette::Text, p.textMain);
    q.setColor(QPalette::PlaceholderText, p.textSecondary);
    q.setColor(QPalette::Button, p.card);
    q.setColor(QPalette::ButtonText, p.textMain);
    q.setColor(QPalette::BrightText, p.error);
    q.setColor(QPalette::Highlight, p.primary);
    q.setColor(QPalette::HighlightedText, p.onPrimary);
    q.setColor(QPalette::Link, p.primary);
    q.setColor(QPalette::LinkVisited, p.primary.darker(120));
    q.setColor(QPalette::ToolTipBase, p.surface);
    q.setColor(QPalette::ToolTipText, p.onSurface);
    q.setColor(QPalette::Light, p.card.lighter(120));
    q.setColor(QPalette::Midlight, p.border);
    q.setColor(QPalette::Mid, p.border);
    q.setColor(QPalette::Dark, p.border.darker(130));
    q.setColor(QPalette::Shadow, Qt::black);
    const QColor disabledText = withAlpha(p.textMain, 0.38);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        q.setColor(QPalette::Disabled, role, disabledText);
    return q;
}

QString VandoThemeData::styleSheet() const
{
    const VandoPalette &p = palette;
    const QString family = VandoFonts::family();
    QString s;
    s.reserve(8000);

    for (VandoTextRole role : allRoles) {
        const VandoTextStyle style = textStyle(role);
        s += QStringLiteral("*[vandoRole=\"%1\"] { font-family: \"%2\"; font-size: %3px; "
                            "font-weight: %4; color: %5; }\n")
                 .arg(roleName(role), family)
                 .arg(style.pixelSize)
                 .arg(style.weight)
                 .arg(css(style.color));
    }

    // Filled and outlined buttons. The filled button's text stays white in the dark theme too.
    s += QStringLiteral(
             "QPushButton { background-color: %1; color: #ffffff; border: none; border-radius: 8px;"
             " padding: 14px 24px; font-family: \"%2\"; font-size: 14px; font-weight: 600; }\n"
             "QPushButton:hover { background-color: %3; }\n"
             "QPushButton:pressed { background-color: %4; }\n"
             "QPushButton:disabled { background-color: %5; color: %6; }\n"
             "QPushButton[vandoVariant=\"outlined\"] { background-color: transparent; color: %8;"
             " border: 1px solid %8; padding: 13px 23px; }\n"
             "QPushButton[vandoVariant=\"outlined\"]:hover { background-color: %7; }\n"
             "QPushButton[vandoVariant=\"outlined\"]:disabled { color: %6; border-color: %5; }\n"
             "QPushButton[vandoVariant=\"text\"] { background-color: transparent; color: %8;"
             " padding: 8px 12px; }\n"
             "QPushButton[vandoVariant=\"text\"]:hover { background-color: %7; }\n")
             .arg(css(p.primary), family, css(p.primary.lighter(110)), css(p.primary.darker(110)),
                  css(withAlpha(p.textMain, 0.12)), css(withAlpha(p.textMain, 0.38)),
                  css(withAlpha(p.primary, 0.08)), css(p.primaryText));

    // Buttons that are whole rows or cards (a log entry, a template tile, a section header that
    // folds): they show what they hold on the card, never the action fill under dark text. A
    // flat button is see-through; a card button is a card that answers the pointer.
    s += QStringLiteral(
             "QPushButton:flat { background-color: transparent; color: %1; border: none;"
             " font-weight: 400; text-align: left; }\n"
             "QPushButton:flat:hover, QPushButton:flat:pressed { background-color: %2; }\n"
             "QPushButton[vandoVariant=\"card\"] { background-color: %3; color: %1; border: 1px solid %4;"
             " border-radius: 10px; font-weight: 400; text-align: left; }\n"
             "QPushButton[vandoVariant=\"card\"]:hover { background-color: %5; border-color: %6; }\n"
             "QPushButton[vandoVariant=\"card\"]:pressed { background-color: %5; }\n"
             "QPushButton[vandoVariant=\"card\"]:checked { border: 2px solid %6; }\n")
             .arg(css(p.textMain), css(withAlpha(p.textMain, 0.06)), css(p.card), css(p.border),
                  css(p.dark ? p.card.lighter(115) : p.card.darker(103)), css(p.primaryText));

    // Chips: checkable buttons carrying vandoChip.
    s += QStringLiteral(
             "QPushButton[vandoChip=\"true\"] { background-color: %1; color: %2; border: none;"
             " border-radius: 6px; padding: 4px 8px; font-size: 12px; font-weight: 500; }\n"
             "QPushButton[vandoChip=\"true\"]:checked { background-color: %3; }\n"
             "QPushButton[vandoChip=\"true\"]:hover { background-color: %4; }\n")
             .arg(css(p.chipBackground), css(VandoTheme::readableOn(p.primary, p.chipBackground)),
                  css(withAlpha(p.primary, 0.2)), css(withAlpha(p.primary, 0.14)));

    // Text inputs; the focused border is 2 px, so its padding shrinks by one to keep the text
    // from moving.
    s += QStringLiteral(
             "QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {"
             " background-color: %1; border: 1px solid %3; border-radius: 8px;"
             " font-family: \"%4\"; font-size: 14px; selection-background-color: %5;"
             " selection-color: %6; }\n"
             "QLineEdit, QAbstractSpinBox, QComboBox { padding: 14px 16px; }\n"
             "QPlainTextEdit, QTextEdit { padding: 10px 12px; }\n"
             "QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border: 2px solid %5;"
             " padding: 13px 15px; }\n"
             "QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid %5; padding: 9px 11px; }\n"
             "QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled,"
             " QAbstractSpinBox:disabled, QComboBox:disabled { color: %7; }\n"
             "QComboBox::drop-down { border: none; width: 28px; }\n"
             "QComboBox QAbstractItemView { background-color: %8; color: %2; border: 1px solid %3;"
             " selection-background-color: %9; selection-color: %2; }\n")
             .arg(css(p.inputFill), css(p.textMain), css(p.border), family, css(p.primary),
                  css(p.onPrimary), css(withAlpha(p.textMain, 0.38)), css(p.surface),
                  css(withAlpha(p.primary, 0.12)));

    // Check boxes.
    s += QStringLiteral(
             "QCheckBox { spacing: 8px; }\n"
             "QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid %1;"
             " border-radius: 4px; background-color: transparent; }\n"
             "QCheckBox::indicator:checked { background-color: %2; border-color: %2;"
             " image: url(\"%3\"); }\n"
             "QCheckBox::indicator:disabled { border-color: %4; }\n")
             .arg(css(p.textSecondary), css(p.primary), checkMarkImage(p.onPrimary),
                  css(withAlpha(p.textMain, 0.38)));

    // Cards and dividers.
    s += QStringLiteral(
             "QFrame[vandoCard=\"true\"] { background-color: %1; border: 1px solid %2;"
             " border-radius: 10px; }\n"
             "QFrame[vandoDivider=\"true\"] { background-color: %2; border: none;"
             " min-height: 1px; max-height: 1px; }\n"
             "QToolTip { background-color: %3; color: %4; border: 1px solid %2; padding: 4px 8px; }\n"
             "QToolButton { border: none; border-radius: 8px; padding: 6px; background: transparent; }\n"
             "QToolButton:hover { background-color: %5; }\n")
             .arg(css(p.card), css(p.border), css(p.surface), css(p.onSurface),
                  css(withAlpha(p.textMain, 0.08)));
    return s;
}

VandoThemeData VandoTheme::light(std::optional<QColor> primary)
{
    return build(false, primary);
}

VandoThemeData VandoTheme::dark(std::optional<QColor> primary)
{
    return build(true, primary);
}

const VandoThemeData &VandoTheme::current()
{
    return currentTheme();
}

VandoPalette VandoTheme::paletteFor(bool dark)
{
    const VandoPalette &now = current().palette;
    if (now.dark == dark)
        return now;
    return (dark ? VandoTheme::dark(now.primary) : VandoTheme::light(now.primary)).palette;
}

int VandoTheme::generation()
{
    return themeGeneration();
}

void VandoTheme::follow(QWidget *widget, std::function<void()> restyle)
{
    restyle();
    new ThemeFollower(widget, std::move(restyle));
}

void VandoTheme::onChange(QWidget *widget, std::function<void()> restyle)
{
    new ThemeFollower(widget, std::move(restyle));
}

void VandoTheme::apply(const VandoThemeData &theme)
{
    currentTheme() = theme;
    ++themeGeneration();
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Fusion draws the same on every platform and honours the palette fully, so style sheet
    // and palette give one look on Windows and Linux.
    if (app->style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
    }
    QApplication::setFont(theme.textStyle(VandoTextRole::bodyLarge).font());
    QApplication::setPalette(theme.qpalette());
    app->setStyleSheet(theme.styleSheet());
}

double VandoTheme::contrast(const QColor &a, const QColor &b)
{
    const auto over = [](const QColor &top, const QColor &under) {
        const float alpha = top.alphaF();
        if (alpha >= 1.0f)
            return top;
        return QColor::fromRgbF(top.redF() * alpha + under.redF() * (1 - alpha),
                                top.greenF() * alpha + under.greenF() * (1 - alpha),
                                top.blueF() * alpha + under.blueF() * (1 - alpha));
    };
    const QColor ground = over(b, Qt::white);
    const QColor ink = over(a, ground);
    const auto channel = [](float c) { return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const auto luminance = [&](const QColor &c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(ink);
    const double lb = luminance(ground);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor VandoTheme::readableOn(const QColor &ink, const QColor &ground, double ratio)
{
    if (contrast(ink, ground) >= ratio)
        return ink;
    // Towards white on a dark ground, towards black on a light one, in small steps of a mix.
    const bool darkGround = contrast(Qt::white, ground) > contrast(Qt::black, ground);
    const QColor target = darkGround ? QColor(Qt::white) : QColor(Qt::black);
    QColor mixed = ink;
    for (int step = 1; step <= 20; ++step) {
        const float t = step / 20.0f;
        mixed = QColor::fromRgbF(ink.redF() + (target.redF() - ink.redF()) * t, ink.greenF() + (target.greenF() - ink.greenF()) * t,
                                 ink.blueF() + (target.blueF() - ink.blueF()) * t);
        if (contrast(mixed, ground) >= ratio)
            break;
    }
    return mixed;
}

VandoTheme::ChipColors VandoTheme::chipColors(const QColor &tone)
{
    const VandoPalette &p = current().palette;
    QColor fill = tone;
    fill.setAlphaF(p.dark ? 0.22f : 0.12f);
    // The text is judged against the fill as it shows on the card.
    const QColor shown = QColor::fromRgbF(tone.redF() * fill.alphaF() + p.card.redF() * (1 - fill.alphaF()),
                                          tone.greenF() * fill.alphaF() + p.card.greenF() * (1 - fill.alphaF()),
                                          tone.blueF() * fill.alphaF() + p.card.blueF() * (1 - fill.alphaF()));
    return {fill, readableOn(tone, shown)};
}

void VandoTheme::setTextRole(QWidget *widget, VandoTextRole role)
{
    setStyleProperty(widget, "vandoRole", VandoThemeData::roleName(role));
}

void VandoTheme::setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    // Property selectors are matched at polish time only.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Every application that uses the theme reads labels as plain text from its start.
Q_COREAPP_STARTUP_FUNCTION(installPlainTextLabels)

} // namespace vando
