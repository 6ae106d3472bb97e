#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace vando::testing {

// WCAG's contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// The text and background colours of an area that shows text, read from its pixels: the
// background is the commonest colour, the text the one that stands out most from it among those
// drawn often enough to be glyph cores rather than the fringe of anti-aliasing. Nothing when the
// area holds a single colour (no text drawn there).
struct InkOnGround {
    QColor ink;
    QColor ground;
    double ratio = 0;
};
std::optional<InkOnGround> measureInk(const QImage &image, const QRect &area);

// A text on screen and how well it reads.
struct ShownText {
    QString where; // class and object name of the widget, with its ancestors' names
    QString text;
    QRect area;    // in window coordinates
    InkOnGround ink;
};

// Every visible text of the window (labels, buttons, inputs and their placeholders, tabs, table
// cells and headers) measured on the window's own pixels (`shot`, grabbed from `window`).
// Disabled controls are left out, as WCAG leaves them.
QList<ShownText> measureTexts(QWidget *window, const QImage &shot);

// What the window shows that says a page failed: an error box or banner, "Failed to load", an
// HTTP status, "not found", "Method not allowed", a Retry button, the "not yet available" page.
QStringList errorStates(QWidget *window);

} // namespace vando::testing
