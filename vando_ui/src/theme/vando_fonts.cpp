#include "vando_ui/src/theme/vando_fonts.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStandardPaths>

namespace vando {

namespace {

constexpr int preloadLimitMs = 4000;
const QString interFamily = QStringLiteral("Inter");

struct InterFile {
    int weight;
    const char *file;
};
constexpr InterFile interFiles[] = {
    {400, "Inter-Regular.otf"}, {500, "Inter-Medium.otf"}, {600, "Inter-SemiBold.otf"},
    {700, "Inter-Bold.otf"},    {800, "Inter-ExtraBold.otf"},
};

QStringList interFolders()
{
    QStringList folders;
    for (const QString &root : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << root + QStringLiteral("/fonts/opentype/inter");
    folders << QStringLiteral("/usr/share/fonts/opentype/inter")
            << QStringLiteral("/usr/local/share/fonts/opentype/inter");
    folders.removeDuplicates();
    return folders;
}

bool interRegistered()
{
    return QFontDatabase::families().contains(interFamily, Qt::CaseInsensitive);
}

// Fontconfig normally lists the package's files already; registering them ourselves covers a
// platform whose font database does not scan that folder.
void registerInterFiles(QStringList &errors)
{
    for (const InterFile &entry : interFiles) {
        bool found = false;
        for (const QString &folder : interFolders()) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(entry.file));
            if (!QFile::exists(path))
                continue;
            found = true;
            if (QFontDatabase::addApplicationFont(path) < 0)
                errors << QStringLiteral("cannot load %1").arg(path);
            break;
        }
        if (!found)
            errors << QStringLiteral("%1 not installed").arg(QString::fromLatin1(entry.file));
    }
}

} // namespace

bool VandoFonts::hasInter()
{
    static const bool present = [] {
        if (interRegistered())
            return true;
        QStringList ignored;
        registerInterFiles(ignored);
        return interRegistered();
    }();
    return present;
}

QString VandoFonts::family()
{
    if (hasInter())
        return interFamily;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont VandoFonts::font(int pixelSize, int weight)
{
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

namespace {
void preloadInter()
{
    QElapsedTimer clock;
    clock.start();
    QStringList errors;
    if (!interRegistered())
        registerInterFiles(errors);
    if (!VandoFonts::hasInter())
        errors << QStringLiteral("the Inter typeface is not available");
    for (const InterFile &entry : interFiles) {
        if (clock.elapsed() > preloadLimitMs) {
            errors << QStringLiteral("timed out after %1 ms").arg(preloadLimitMs);
            break;
        }
        // Resolving a font makes the font database open the file and cache its glyph tables.
        const QFontInfo info(VandoFonts::font(14, entry.weight));
        if (VandoFonts::hasInter() && info.family().compare(interFamily, Qt::CaseInsensitive) != 0)
            errors << QStringLiteral("weight %1 resolved to %2").arg(entry.weight).arg(info.family());
    }
    if (!errors.isEmpty())
        qDebug().noquote() << QStringLiteral("VandoFonts.preload: ") + errors.join(QStringLiteral("; "));
}
} // namespace

QCoro::Task<> VandoFonts::preload()
{
    // Fonts are local files here; the work is short and synchronous, but callers keep the
    // asynchronous shape so that a fetched typeface could replace it.
    preloadInter();
    co_return;
}

} // namespace vando
