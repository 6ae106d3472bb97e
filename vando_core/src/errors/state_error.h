#pragma once

#include <QString>

#include <stdexcept>

namespace vando {

// A call made in a state that does not allow it (the build environment not installed, an invalid
// gateway). Its text is meant for the developer and the log.
class StateError : public std::runtime_error {
public:
    explicit StateError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A value that does not have the required form (a gateway URL that fails validation); its text is
// the validation message shown to the user.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace vando
