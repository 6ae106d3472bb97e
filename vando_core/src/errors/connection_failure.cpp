#include "connection_failure.h"

#include "vando_core/src/log/log_categories.h"

namespace vando {

namespace {
const char kConnectionSentence[] =
    "We couldn't connect to the server. Check your connection and try again.";
}

ConnectionFailure::ConnectionFailure(QString cause) : m_cause(std::move(cause)) {}

const char *ConnectionFailure::what() const noexcept
{
    return kConnectionSentence;
}

QString ConnectionFailure::message() const
{
    return sentence();
}

QString ConnectionFailure::sentence()
{
    return QString::fromLatin1(kConnectionSentence);
}

QString userFacingConnectionError(const std::exception &error)
{
    if (!dynamic_cast<const ConnectionFailure *>(&error))
        qCWarning(vandoNetwork).noquote() << "Connection request failed:" << error.what();
    return ConnectionFailure::sentence();
}

QString userFacingConnectionError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return userFacingConnectionError(e);
    } catch (...) {
        qCWarning(vandoNetwork) << "Connection request failed: unknown error";
    }
    return ConnectionFailure::sentence();
}

} // namespace vando
