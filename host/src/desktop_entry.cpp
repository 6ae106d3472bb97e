#include "host/src/desktop_entry.h"

#include <QDir>
#include <QStringList>

namespace vando::host {

QString XdgApplicationsFolder()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/applications"));
}

std::optional<QString> DesktopExecLine(const QString &programPath)
{
    QString quoted;
    quoted.reserve(programPath.size() + 8);
    for (const QChar c : programPath) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
        // Inside a quoted argument these four need a backslash; a literal percent sign is
        // doubled so that it is not read as a field code.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    // The value is also a desktop-entry string, whose own escaping doubles every backslash.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + quoted + QStringLiteral("\" %u");
}

std::optional<QString> ExistingExecLine(const QString &entryText)
{
    bool inMainGroup = false;
    const QStringList lines = entryText.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(QStringLiteral("Exec=")))
            return line.mid(5);
    }
    return std::nullopt;
}

QString DesktopEntryText(const QString &scheme, const QString &description,
                         const std::optional<QString> &exec)
{
    QString name = description;
    if (name.startsWith(QStringLiteral("URL:")))
        name = name.mid(4);
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name + u'\n';
    if (exec)
        text += QStringLiteral("Exec=") + *exec + u'\n';
    text += QStringLiteral("NoDisplay=true\nMimeType=x-scheme-handler/") + scheme + QStringLiteral(";\n");
    return text;
}

} // namespace vando::host
