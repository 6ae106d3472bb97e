#include "file_saving.h"

#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace vando {

QString plainFileName(const QString &fileName)
{
    // Only the last part of a path counts; both separators, whatever the platform.
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString out;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    // Windows refuses trailing dots and blanks; leading dots would hide the file or mean "..".
    while (!out.isEmpty() && (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))))
        out.chop(1);
    while (!out.isEmpty() && (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char(' '))))
        out.remove(0, 1);
    if (out.isEmpty())
        out = QStringLiteral("export");
    return out;
}

QCoro::Task<QString> saveOrShareBytes(QByteArray bytes, QString fileName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw std::runtime_error("No Downloads or Documents folder is available.");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + plainFileName(fileName);
    // Written beside and renamed over the old file: an existing export is never left half-written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Could not save %1: %2").arg(path, file.errorString()).toStdString());
    co_return path;
}

} // namespace vando
