#include "vando_core/src/log/link_for_log.h"

namespace vando {

QString linkForLog(QStringView link)
{
    qsizetype end = link.size();
    for (qsizetype i = 0; i < link.size(); ++i) {
        if (link[i] == u'?' || link[i] == u'#') {
            end = i;
            break;
        }
    }
    return link.left(end).toString();
}

QString linksForLog(const QStringList &links, QStringView separator)
{
    QString out;
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (i > 0)
            out += separator;
        out += linkForLog(links[i]);
    }
    return out;
}

} // namespace vando
