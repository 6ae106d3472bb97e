#include "path_encoding.h"

#include <QUrl>

namespace vando {

QString encodePathSegment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString pathWithId(const QString &base, const QString &id)
{
    return base + QLatin1Char('/') + encodePathSegment(id);
}

} // namespace vando
