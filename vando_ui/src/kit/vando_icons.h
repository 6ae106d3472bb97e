#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

namespace vando {

// Material icons by their names ("check_circle_outline", "chevron_right"), drawn from the
// Material icon font (fonts-material-design-icons-iconfont). A name the font lacks, or a
// machine without the font, gives a transparent image of the asked size, so layouts keep their
// shape.
class VandoIcons {
public:
    static bool isAvailable();
    static bool has(const QString &name);
    static std::optional<char32_t> codepoint(const QString &name);
    // The icon font at a pixel size; only meaningful when isAvailable().
    static QFont font(int pixelSize);

    static QPixmap pixmap(const QString &name, int size, const QColor &color,
                          qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString &name, const QColor &color, int size = 24);
    // Draws the glyph centred in the rectangle; draws nothing for a missing name.
    static void paint(QPainter *painter, const QRectF &rect, const QString &name,
                      const QColor &color, int size);
};

} // namespace vando
