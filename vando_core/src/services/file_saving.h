#pragma once

#include <QByteArray>
#include <QString>
#include <QCoro/QCoroTask>

namespace vando {

// Writes a finished export into the user's Downloads folder (Documents when there is none) and
// answers the full path. A file of the same name is replaced. Throws std::runtime_error with the
// file system's reason when the file cannot be written.
QCoro::Task<QString> saveOrShareBytes(QByteArray bytes, QString fileName);

// The name reduced to a plain file name: no folders, no "..", no characters that file systems
// refuse; "export" when nothing is left.
QString plainFileName(const QString &fileName);

} // namespace vando
