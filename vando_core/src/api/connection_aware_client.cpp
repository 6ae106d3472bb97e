#include "connection_aware_client.h"

#include "vando_core/src/async/shared_task.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/log/log_categories.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vando {

namespace {

ConnectionFailure failure(const QString &cause, const QUrl &url)
{
    // Only the address without its query: a query may carry search texts, never log those.
    qCWarning(vandoNetwork).noquote()
        << "Connection request failed:" << cause << "for"
        << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    return ConnectionFailure(cause);
}

// With an HTTP status at hand, only a connection-level error (the answer cut off half-way) is a
// transport failure; Qt also reports HTTP statuses such as 400 or 404 as errors, and those are
// ordinary answers here.
bool isCutOff(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError)
        return false; // the redirect was not followed: its own answer stands
    const int code = int(error);
    return code > 0 && code < 100;
}

} // namespace

ConnectionAwareClient::ConnectionAwareClient() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

ConnectionAwareClient::~ConnectionAwareClient() = default;

QCoro::Task<RawResponse> ConnectionAwareClient::send(HttpRequest request)
{
    QNetworkRequest req(request.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);

    QNetworkReply *reply = nullptr;
    if (request.multipart) {
        reply = m_manager->post(req, request.multipart.get());
    } else if (request.hasBody) {
        reply = m_manager->sendCustomRequest(req, request.method, request.body);
    } else if (request.method == "GET") {
        reply = m_manager->get(req);
    } else {
        reply = m_manager->sendCustomRequest(req, request.method);
    }
    // The reply owns nothing of ours; it is released however this coroutine ends.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) {
        r->disconnect();
        r->abort();
        r->deleteLater();
    });

    struct Flags {
        bool timedOut = false;
        bool tooLarge = false;
    };
    auto flags = std::make_shared<Flags>();
    auto finished = std::make_shared<detail::SharedState<std::monostate>>();
    const qint64 maxBody = m_maxBodyBytes;
    QPointer<QNetworkReply> guard(reply);

    auto *startTimer = new QTimer(reply);
    startTimer->setSingleShot(true);
    QObject::connect(startTimer, &QTimer::timeout, reply, [guard, flags] {
        flags->timedOut = true;
        if (guard)
            guard->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, startTimer, [guard, startTimer, flags, maxBody] {
        if (!guard || !guard->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return;
        startTimer->stop();
        const QVariant length = guard->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBody) {
            flags->tooLarge = true;
            guard->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [guard, flags, maxBody](qint64 received, qint64) {
        if (received > maxBody && guard && !flags->tooLarge) {
            flags->tooLarge = true;
            guard->abort();
        }
    });
    // Resumed from the event loop, not from inside the signal: the coroutine releases the reply
    // (and this very connection) as soon as it runs on.
    QObject::connect(reply, &QNetworkReply::finished, reply, [finished, startTimer] {
        startTimer->stop();
        QTimer::singleShot(0, [finished] {
            if (!finished->done) {
                finished->value.emplace();
                finished->finish();
            }
        });
    });
    const std::chrono::milliseconds limit = request.startLimit.value_or(m_startLimit);
    if (limit.count() > 0)
        startTimer->start(limit);
    if (reply->isFinished() && !finished->done) {
        finished->value.emplace();
        finished->finish();
    }
    detail::SharedAwaiter<std::monostate> untilFinished{finished.get()};
    co_await untilFinished;

    if (flags->timedOut)
        throw failure(QStringLiteral("no answer within %1 ms").arg(limit.count()), request.url);
    if (flags->tooLarge)
        throw failure(QStringLiteral("answer larger than %1 bytes").arg(maxBody), request.url);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!status.isValid() || isCutOff(error))
        throw failure(reply->errorString(), request.url);

    RawResponse response;
    response.statusCode = status.toInt();
    for (const auto &pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.body = reply->readAll();
    co_return response;
}

} // namespace vando
