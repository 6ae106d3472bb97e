#pragma once

#include "vando_core/src/api/api_client.h"

#include <QPointer>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace vando {

namespace api_call_detail {
// The text of a failure: a transport failure's connection sentence, an error's own text.
QString failureText(std::exception_ptr error);
} // namespace api_call_detail

// The answer of one call a shared view makes: the response, or the text of the failure that
// stopped it (a transport failure gives the connection sentence).
struct CallOutcome {
    std::optional<ApiResponse> response;
    QString failure;
    bool ok() const { return response.has_value(); }
};

// Runs one API call and hands its outcome to done, but only while the guard's object still
// exists: an answer for a view that has gone is dropped. Nothing escapes as an exception, so no
// view is ever left busy by a failed call.
QCoro::Task<> callThen(QPointer<QObject> guard, std::function<QCoro::Task<ApiResponse>()> call,
                       std::function<void(CallOutcome)> done);

} // namespace vando
