#pragma once

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json_rows.h"

#include <QList>
#include <QString>

namespace vando {

// A list request's answer with its status, for pages that must tell a failed load from an
// empty resource.
struct ErpListAnswer {
    int status = 0;
    QList<Json> rows;    // empty unless the answer is a 2xx
    QString message;     // the answer's message ("Unknown error" when it has none)
    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// The same answer with its rows kept as text (JsonRows): for whole resources, which run to tens
// of thousands of rows.
struct ErpListRowsAnswer {
    int status = 0;
    JsonRows rows;       // empty unless the answer is a 2xx
    QString message;     // the answer's message ("Unknown error" when it has none)
    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// The typed layer over one REST resource "/" + module + "/" + resource: plain rows and plain
// records out of the server's usual envelopes. HTTP errors give empty lists and absent records;
// transport failures reach the caller as ConnectionFailure. An id that cannot address one record
// ("", "." or "..") is refused before any request: absent, or a 400 answer "Invalid record id.".
class ErpService {
public:
    ErpService(QString module, QString resource);

    const QString &module() const { return m_module; }
    const QString &resource() const { return m_resource; }
    QString base() const;

    QCoro::Task<QList<Json>> list(QueryParams query = {}) const;
    // The same request; the rows come with the answer's status and message.
    QCoro::Task<ErpListAnswer> listAnswer(QueryParams query = {}) const;
    // The same request again; the rows kept as the answer's text, the same rows listAnswer gives.
    QCoro::Task<ErpListRowsAnswer> listRows(QueryParams query = {}) const;
    QCoro::Task<std::optional<Json>> getById(QString id) const;
    QCoro::Task<ApiResponse> create(Json payload) const;
    QCoro::Task<ApiResponse> update(QString id, Json payload) const;
    QCoro::Task<ApiResponse> partialUpdate(QString id, Json payload) const;
    QCoro::Task<ApiResponse> del(QString id) const;
    // subPath may hold several segments and a query after "?"; each segment is percent-encoded.
    // An empty, "." or ".." segment sends nothing and answers an empty list.
    QCoro::Task<QList<Json>> listCustom(QString subPath) const;

    // The record out of a one-record answer (see the implementation for the envelopes).
    static std::optional<Json> unwrapRecord(const ApiResponse &answer, const QString &resource);
    static QString singularize(const QString &resource);

private:
    QString m_module;
    QString m_resource;
};

} // namespace vando
