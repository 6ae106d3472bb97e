#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vando {

// The Material 3 type scale; seven roles carry the application's own sizes, the rest keep the
// toolkit's defaults set in Inter.
enum class VandoTextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

struct VandoTextStyle {
    int pixelSize = 14;
    int weight = 400;
    QColor color;

    QFont font() const;
};

struct VandoPalette {
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor background;
    QColor onBackground;
    QColor scaffoldBackground;
    QColor textMain;
    QColor textSecondary;
    QColor border;
    QColor card;
    QColor inputFill;
    QColor chipBackground;
    // The primary colour as text or an outline on the theme's cards and background: the brand
    // colour itself where it reads well, lightened on the dark theme's cards where it does not.
    QColor primaryText;
};

// One complete theme: the palette, the text styles, the application style sheet and the
// QPalette built from them.
class VandoThemeData {
public:
    VandoPalette palette;

    bool isDark() const { return palette.dark; }
    VandoTextStyle textStyle(VandoTextRole role) const;
    QString styleSheet() const;
    QPalette qpalette() const;

    // The name a widget carries in its "vandoRole" property to take a role's style.
    static QString roleName(VandoTextRole role);
};

class VandoTheme {
public:
    static constexpr QRgb defaultPrimary = 0xFF5F63F2;

    static VandoThemeData light(std::optional<QColor> primary = std::nullopt);
    static VandoThemeData dark(std::optional<QColor> primary = std::nullopt);

    // Installs the theme application-wide (style, palette, font, style sheet); every widget
    // restyles itself. Widgets that paint with theme colours read current().
    static void apply(const VandoThemeData &theme);
    static const VandoThemeData &current();
    // The current palette when it is of that brightness, else the other one with the same primary
    // colour: for widgets told their brightness apart from the installed theme (the shell).
    static VandoPalette paletteFor(bool dark);
    // Counts the themes installed; a widget that set colours in code compares it to know whether
    // a palette change is a change of theme.
    static int generation();
    // Runs `restyle` now and again after every change of theme while `widget` lives, for a widget
    // that sets theme colours in code (in a style sheet of its own, a pixmap, ...).
    static void follow(QWidget *widget, std::function<void()> restyle);
    // The same without the first call, for a widget that took the theme's colours as it was built.
    static void onChange(QWidget *widget, std::function<void()> restyle);

    // Gives a widget a text role of the style sheet and re-polishes it when it is already shown.
    static void setTextRole(QWidget *widget, VandoTextRole role);
    // Any other style-sheet property (e.g. "vandoVariant" = "outlined").
    static void setStyleProperty(QWidget *widget, const char *name, const QVariant &value);

    // WCAG's contrast ratio of two colours (1 to 21); a translucent colour counts as laid over
    // the other.
    static double contrast(const QColor &a, const QColor &b);
    // The colour moved towards black or white, whichever the ground is farther from, just far
    // enough to read at `ratio` on it (4.5:1 is body text's aim). A colour that reads already
    // comes back as it is.
    static QColor readableOn(const QColor &ink, const QColor &ground, double ratio = 4.5);
    // A status chip or badge of a tone (green for active, red for errors, ...): its fill, the
    // tone faint on the current theme's card, and its text, the tone made readable on that fill.
    struct ChipColors {
        QColor fill;
        QColor text;
    };
    static ChipColors chipColors(const QColor &tone);
};

} // namespace vando
