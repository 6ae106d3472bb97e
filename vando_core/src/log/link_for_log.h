#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vando {

// A link or location as it may be written to a log: its path only. The query and the fragment
// carry what a user typed and one-time secrets (a signing link's "#token=..."), so they are cut
// at the first "?" or "#".
QString linkForLog(QStringView link);
QString linksForLog(const QStringList &links, QStringView separator);

} // namespace vando
