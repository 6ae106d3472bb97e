#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vando {

// The one error for every transport failure (time-out, refused or dropped connection, TLS,
// protocol). Its text is always the connection sentence that views show; the underlying cause is
// kept for the log only.
class ConnectionFailure : public std::exception {
public:
    explicit ConnectionFailure(QString cause);

    const char *what() const noexcept override;
    QString message() const;
    // What actually went wrong, for diagnostics.
    const QString &cause() const { return m_cause; }

    static QString sentence();

private:
    QString m_cause;
};

// The connection sentence for any error a request raised. An error that is not a
// ConnectionFailure is logged first (a ConnectionFailure was logged when it was made).
QString userFacingConnectionError(const std::exception &error);
QString userFacingConnectionError(std::exception_ptr error);

} // namespace vando
