#include "vando_business/shared/pickers/api_call.h"

#include "vando_core/src/errors/connection_failure.h"

#include <exception>

namespace vando {

namespace api_call_detail {

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConnectionFailure &failure) {
        return failure.message();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace api_call_detail

QCoro::Task<> callThen(QPointer<QObject> guard, std::function<QCoro::Task<ApiResponse>()> call,
                       std::function<void(CallOutcome)> done)
{
    CallOutcome outcome;
    try {
        outcome.response = co_await call();
    } catch (...) {
        outcome.failure = api_call_detail::failureText(std::current_exception());
    }
    if (guard)
        done(std::move(outcome));
}

} // namespace vando
