#include "path_encoding.h"

#include <QUrl>

namespace vando {

QString encodePathSegment(const QString &value)
{
    // Whole "." and ".." segments are refused before a request is built (isAddressableSegment);
    // encoding their dots here still keeps them from walking a path that is only displayed.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString pathWithId(const QString &base, const QString &id)
{
    return base + QLatin1Char('/') + encodePathSegment(id);
}

bool isAddressableSegment(const QString &value)
{
    return !value.isEmpty() && value != QLatin1String(".") && value != QLatin1String("..");
}

bool hasDotSegment(const QString &path)
{
    const QString route = path.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    for (const QString &segment : route.split(QLatin1Char('/'))) {
        if (segment.isEmpty())
            continue;
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return true;
    }
    return false;
}

} // namespace vando
