#include "vando_ui/src/kit/vando_icons.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace vando {

namespace {

struct IconFont {
    QString family;
    QHash<QString, char32_t> codepoints;
};

QStringList iconDataRoots()
{
    QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    roots << QStringLiteral("/usr/share") << QStringLiteral("/usr/local/share");
    roots.removeDuplicates();
    return roots;
}

QString firstExisting(const QStringList &relativePaths)
{
    for (const QString &root : iconDataRoots()) {
        for (const QString &relative : relativePaths) {
            const QString path = QDir(root).filePath(relative);
            if (QFile::exists(path))
                return path;
        }
    }
    return QString();
}

// Two layouts of the code-point list are understood: the upstream "codepoints" file
// ("name e5cc" per line) and the Sass map the Debian package ships ("name": e5cc,).
void readCodepoints(const QString &path, QHash<QString, char32_t> &into)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    static const QRegularExpression lineRe(
        QStringLiteral("^\\s*\"?([a-z0-9_]+)\"?\\s*:?\\s+([0-9a-fA-F]{4,6})\\s*,?\\s*$"));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const auto m = lineRe.match(line);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const uint value = m.captured(2).toUInt(&ok, 16);
        if (ok)
            into.insert(m.captured(1), char32_t(value));
    }
}

// Used when the font is installed without a code-point list: the names the kit itself draws.
const QHash<QString, char32_t> &builtInCodepoints()
{
    static const QHash<QString, char32_t> table = {
        {QStringLiteral("check_circle_outline"), 0xe92d},
        {QStringLiteral("info_outline"), 0xe88f},
        {QStringLiteral("warning_amber"), 0xf083},
        {QStringLiteral("error_outline"), 0xe001},
        {QStringLiteral("chevron_right"), 0xe5cc},
        {QStringLiteral("arrow_back"), 0xe5c4},
        {QStringLiteral("close"), 0xe5cd},
        {QStringLiteral("check"), 0xe5ca},
    };
    return table;
}

const IconFont &iconFont()
{
    static const IconFont loaded = [] {
        IconFont result;
        const QString fontPath = firstExisting({
            QStringLiteral("fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"),
            QStringLiteral("fonts/woff/material-design-icons-iconfont/MaterialIcons-Regular.woff"),
        });
        if (fontPath.isEmpty()) {
            qDebug() << "VandoIcons: the Material icon font is not installed";
            return result;
        }
        const int id = QFontDatabase::addApplicationFont(fontPath);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            qDebug() << "VandoIcons: cannot load" << fontPath;
            return result;
        }
        result.family = families.first();
        const QString folder = QFileInfo(fontPath).absolutePath();
        QString listPath = QDir(folder).filePath(QStringLiteral("codepoints"));
        if (!QFile::exists(listPath))
            listPath = firstExisting({
                QStringLiteral("fonts-material-design-icons-iconfont/codepoints"),
                QStringLiteral("fonts-material-design-icons-iconfont/scss/_variables.scss"),
            });
        if (!listPath.isEmpty())
            readCodepoints(listPath, result.codepoints);
        if (result.codepoints.isEmpty())
            result.codepoints = builtInCodepoints();
        return result;
    }();
    return loaded;
}

void noteMissing(const QString &name)
{
    static QSet<QString> reported;
    if (!reported.contains(name)) {
        reported.insert(name);
        qDebug() << "VandoIcons: no icon named" << name;
    }
}

} // namespace

bool VandoIcons::isAvailable()
{
    return !iconFont().family.isEmpty();
}

std::optional<char32_t> VandoIcons::codepoint(const QString &name)
{
    const IconFont &font = iconFont();
    if (font.family.isEmpty())
        return std::nullopt;
    const auto it = font.codepoints.constFind(name);
    if (it == font.codepoints.constEnd())
        return std::nullopt;
    return *it;
}

bool VandoIcons::has(const QString &name)
{
    return codepoint(name).has_value();
}

QFont VandoIcons::font(int pixelSize)
{
    QFont f(iconFont().family);
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void VandoIcons::paint(QPainter *painter, const QRectF &rect, const QString &name,
                       const QColor &color, int size)
{
    const auto point = codepoint(name);
    if (!point) {
        noteMissing(name);
        return;
    }
    painter->save();
    painter->setFont(font(size));
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignCenter, QString::fromUcs4(&*point, 1));
    painter->restore();
}

QPixmap VandoIcons::pixmap(const QString &name, int size, const QColor &color,
                           qreal devicePixelRatio)
{
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(&p, QRectF(0, 0, size, size), name, color, size);
    return pm;
}

QIcon VandoIcons::icon(const QString &name, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, size, color, 1.0));
    icon.addPixmap(pixmap(name, size, color, 2.0));
    return icon;
}

} // namespace vando
