#pragma once

#include <QColor>
#include <QString>

namespace vando::authpages {

// The style of a bordered card frame called `objectName`.
QString authCardStyle(const QString &objectName);
// A chip frame called `objectName` holding a name and perhaps a remove button: the theme's chip
// fill, or a tone's chip fill when one is given.
QString authChipStyle(const QString &objectName, const QColor &tone = QColor());

} // namespace vando::authpages
