#pragma once

#include "sandbox/src/sandbox_store.h"

#include <QByteArray>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace vando::sandbox {

// What a test reads of a sandbox answer: the status and the body parsed as JSON (discarded when
// it is not JSON).
struct SandboxCallReply {
    int status = 0;
    Json body;
};

// One request as the application sends it: JSON in, the session token in "X-User-Token" when
// there is one.
inline QCoro::Task<SandboxCallReply> sendSandboxRequest(QNetworkAccessManager &nam, QByteArray method, QUrl url, QByteArray body,
                                                        QByteArray token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("X-User-Token", "Bearer " + token);
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    const QByteArray bytes = reply->readAll();
    SandboxCallReply answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                            Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false)};
    reply->deleteLater();
    co_return answer;
}

} // namespace vando::sandbox
