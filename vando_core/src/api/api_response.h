#pragma once

#include "vando_core/src/json/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace vando {

// A server answer as it arrived: status, headers in order, body bytes. Downloads use it as is.
struct RawResponse {
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
};

// A decoded server answer. An HTTP error status is an ordinary answer here, never an exception.
class ApiResponse {
public:
    ApiResponse() = default;
    ApiResponse(int statusCode, Json data) : m_statusCode(statusCode), m_data(std::move(data)) {}

    // Decodes a raw answer: the body text by the charset of its Content-Type, an empty body as an
    // empty object, and a body that is not JSON as {"message": <the whole text>}.
    static ApiResponse fromRaw(const RawResponse &raw);
    static Json decode(const QByteArray &body, const QByteArray &contentType);
    // Whether a body of this Content-Type is read as UTF-8: a UTF-8 charset named, or JSON
    // naming none.
    static bool readsAsUtf8(const QByteArray &contentType);

    int statusCode() const { return m_statusCode; }
    const Json &data() const { return m_data; }

    bool isSuccess() const { return m_statusCode >= 200 && m_statusCode <= 299; }
    // The "data" entry when present and not null, else the whole answer.
    const Json &body() const;
    // The rows of a list answer: the bare list, else "data", "items" or "results" when a list,
    // else the first list-valued entry in key order; else an empty list.
    const Json &list() const;
    // The same list, to be moved from (the answer is spent afterwards).
    Json &takeList();
    // "message", else "error" (text forms), else "Unknown error".
    QString message() const;
    // The integer "code" of the answer, else the status.
    int code() const;

private:
    int m_statusCode = 0;
    Json m_data = Json::object();
};

} // namespace vando
