#include "path_encoding.h"

#include <QUrl>

namespace vando {

QString encodePathSegment(const QString &value)
{
    // Percent-encoding leaves dots alone, yet a whole segment of "." or ".." would still walk the
    // path; encode those too.
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString pathWithId(const QString &base, const QString &id)
{
    return base + QLatin1Char('/') + encodePathSegment(id);
}

} // namespace vando
