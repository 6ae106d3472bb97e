#include "fake_gateway.h"

#include "run_task.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vando::test {

namespace {
const char *reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool matches(const QString &pattern, const QString &path)
{
    if (pattern.endsWith(QLatin1Char('*')))
        return path.startsWith(pattern.chopped(1));
    return pattern == path;
}

// Per-connection parse state, kept on the socket so that a request may arrive in pieces.
struct Pending {
    QByteArray buffer;
};
} // namespace

FakeReply FakeReply::json(int status, const nlohmann::ordered_json &body)
{
    return rawJson(status, QByteArray::fromStdString(body.dump()));
}

FakeReply FakeReply::rawJson(int status, const QByteArray &body)
{
    FakeReply r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

FakeReply FakeReply::text(int status, const QByteArray &body, const QByteArray &contentType)
{
    FakeReply r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    return r;
}

FakeReply FakeReply::empty(int status)
{
    FakeReply r;
    r.status = status;
    return r;
}

FakeReply FakeReply::dropped()
{
    FakeReply r;
    r.drop = true;
    return r;
}

FakeReply FakeReply::hanging()
{
    FakeReply r;
    r.hang = true;
    return r;
}

FakeReply &FakeReply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append(qMakePair(name, value));
    return *this;
}

FakeReply &FakeReply::after(int ms)
{
    delayMs = ms;
    return *this;
}

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headerList)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headerList)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> RecordedRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &[key, value] : headerList)
        names.append(key);
    return names;
}

nlohmann::ordered_json RecordedRequest::json() const
{
    return nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr,
                                         false);
}

FakeGateway::FakeGateway(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        qFatal("fake gateway: cannot listen on loopback");
    connect(m_server, &QTcpServer::newConnection, this, &FakeGateway::onConnection);
}

FakeGateway::~FakeGateway() = default;

quint16 FakeGateway::port() const
{
    return m_server->serverPort();
}

QString FakeGateway::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QString FakeGateway::apiBase() const
{
    return origin() + QStringLiteral("/api/v1");
}

FakeGateway &FakeGateway::on(const QByteArray &method, const QString &path, const FakeReply &reply)
{
    for (Route &route : m_routes) {
        if (route.method == method && route.pattern == path) {
            route.replies.append(reply);
            return *this;
        }
    }
    m_routes.append(Route{method, path, {reply}, 0});
    return *this;
}

void FakeGateway::setHandler(std::function<std::optional<FakeReply>(const RecordedRequest &)> handler)
{
    m_handler = std::move(handler);
}

void FakeGateway::setFallback(const FakeReply &reply)
{
    m_fallback = reply;
}

QList<RecordedRequest> FakeGateway::requests(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const auto &r : m_requests)
        if (r.method == method && matches(path, r.path))
            out.append(r);
    return out;
}

int FakeGateway::count(const QByteArray &method, const QString &path) const
{
    return int(requests(method, path).size());
}

std::optional<RecordedRequest> FakeGateway::last() const
{
    if (m_requests.isEmpty())
        return std::nullopt;
    return m_requests.last();
}

void FakeGateway::reset()
{
    m_routes.clear();
    m_requests.clear();
    m_handler = nullptr;
    m_fallback.reset();
}

bool FakeGateway::waitForRequests(int n, int timeoutMs) const
{
    return waitUntil([&] { return m_requests.size() >= n; }, timeoutMs);
}

void FakeGateway::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        auto pending = std::make_shared<Pending>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending] {
            pending->buffer += socket->readAll();
            const int headerEnd = int(pending->buffer.indexOf("\r\n\r\n"));
            if (headerEnd < 0)
                return;
            const QList<QByteArray> lines = pending->buffer.left(headerEnd).split('\n');
            RecordedRequest req;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            req.method = first.value(0);
            req.target = first.value(1);
            qsizetype contentLength = 0;
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const int colon = int(line.indexOf(':'));
                if (colon <= 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                req.headerList.append(qMakePair(name, value));
                if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                    contentLength = value.toLongLong();
            }
            const qsizetype bodyStart = headerEnd + 4;
            if (pending->buffer.size() - bodyStart < contentLength)
                return;
            req.body = pending->buffer.mid(bodyStart, contentLength);
            pending->buffer.clear();
            const int q = int(req.target.indexOf('?'));
            req.path = QString::fromUtf8(q < 0 ? req.target : req.target.left(q));
            if (q >= 0)
                req.query = QUrlQuery(QString::fromUtf8(req.target.mid(q + 1)));
            m_requests.append(req);
            Q_EMIT requestArrived(req);
            answer(socket, req);
        });
    }
}

FakeReply FakeGateway::pick(const RecordedRequest &request)
{
    if (m_handler) {
        if (auto reply = m_handler(request))
            return *reply;
    }
    for (Route &route : m_routes) {
        if (route.method != request.method || !matches(route.pattern, request.path))
            continue;
        const int index = std::min<int>(route.used, int(route.replies.size()) - 1);
        ++route.used;
        return route.replies[index];
    }
    if (m_fallback)
        return *m_fallback;
    nlohmann::ordered_json body = {
        {"message", "unscripted " + request.method.toStdString() + " " + request.path.toStdString()}};
    return FakeReply::json(404, body);
}

void FakeGateway::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    const FakeReply reply = pick(request);
    if (reply.hang)
        return;
    QPointer<QTcpSocket> guard(socket);
    auto send = [guard, reply] {
        if (!guard)
            return;
        if (reply.drop) {
            guard->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                         reasonPhrase(reply.status) + "\r\n";
        for (const auto &[name, value] : reply.headers)
            out += name + ": " + value + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += reply.body;
        guard->write(out);
        guard->flush();
        guard->disconnectFromHost();
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}

} // namespace vando::test
