#include "sandbox/src/sandbox_server.h"

#include "sandbox/src/jwt_signer.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_chat_sockets.h"
#include "sandbox/src/sandbox_crypto.h"
#include "sandbox/src/sandbox_store.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QWebSocket>

#include <cstdio>

namespace vando::sandbox {

// The HTTP transport: turns each request into a SandboxRequest and writes the API's answer.
class SandboxHttpFront : public QAbstractHttpServer {
public:
    SandboxHttpFront(SandboxApi &api, bool quiet, const SandboxServer::AnswerObserver &observer, QObject *parent)
        : QAbstractHttpServer(parent), m_api(api), m_quiet(quiet), m_observer(observer)
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // A WebSocket upgrade is taken (nothing written): the server then hands the socket on to
        // the chat's sockets, which check its path and token.
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
        SandboxRequest in;
        in.method = methodName(request.method());
        in.path = request.url().path(QUrl::FullyEncoded);
        in.query = request.query();
        in.headers = request.headers();
        in.body = request.body();
        const SandboxReply out = in.method.isEmpty()
            ? SandboxReply::error(405, QStringLiteral("Method not allowed"))
            : m_api.handle(in);
        const QByteArray body = out.raw ? *out.raw : QByteArray::fromStdString(out.body.dump());
        const QByteArray type = out.raw ? out.contentType : QByteArray("application/json");
        makeResponder(request, socket)
            .write(body, {{"Content-Type", type}, {"Cache-Control", "no-store"}},
                   QHttpServerResponder::StatusCode(out.status));
        if (m_observer)
            m_observer(in.method, in.path, out.status);
        if (!m_quiet) {
            // The path only: queries and bodies may hold what a user typed or a token.
            std::fprintf(stdout, "%s %s -> %d\n", in.method.constData(),
                         in.path.toUtf8().constData(), out.status);
            std::fflush(stdout);
        }
        return true;
    }

    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket)
            .write(QByteArray(R"({"message":"Not found"})"), {{"Content-Type", "application/json"}},
                   QHttpServerResponder::StatusCode::NotFound);
    }

private:
    static QByteArray methodName(QHttpServerRequest::Method method)
    {
        switch (method) {
        case QHttpServerRequest::Method::Get: return "GET";
        case QHttpServerRequest::Method::Post: return "POST";
        case QHttpServerRequest::Method::Put: return "PUT";
        case QHttpServerRequest::Method::Patch: return "PATCH";
        case QHttpServerRequest::Method::Delete: return "DELETE";
        case QHttpServerRequest::Method::Head: return "HEAD";
        case QHttpServerRequest::Method::Options: return "OPTIONS";
        default: return {};
        }
    }

    SandboxApi &m_api;
    bool m_quiet;
    const SandboxServer::AnswerObserver &m_observer;
};

SandboxServer::SandboxServer(SandboxOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
}

SandboxServer::~SandboxServer()
{
    // The HTTP front refers to the API, and the API to the store: take them down in that order.
    delete m_chat;
    m_chat = nullptr;
    delete m_http;
    m_http = nullptr;
    m_api.reset();
}

bool SandboxServer::open()
{
    if (m_open)
        return true;
    m_store = std::make_unique<SandboxStore>();
    QString error;
    if (!m_store->open(m_options.databasePath, &error)) {
        m_error = QStringLiteral("Cannot open the database: %1").arg(error);
        return false;
    }
    const QDateTime now = m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
    try {
        if (m_store->isNew())
            seedDemoData(*m_store, now);
        QByteArray secret = m_options.jwtSecret;
        if (secret.isEmpty()) {
            // A key of this database's own, so that tokens survive a restart of the sandbox but
            // no two databases ever accept each other's tokens.
            auto stored = m_store->meta(QStringLiteral("jwt_secret"));
            if (!stored) {
                stored = QString::fromLatin1(crypto::randomBytes(32).toHex());
                m_store->setMeta(QStringLiteral("jwt_secret"), *stored);
            }
            secret = QByteArray::fromHex(stored->toLatin1());
        }
        if (secret.size() < 16) {
            m_error = QStringLiteral("The token signing secret must be at least 16 bytes long");
            return false;
        }
        m_signer = std::make_unique<JwtSigner>(secret);
    } catch (const StoreError &e) {
        m_error = QStringLiteral("Cannot prepare the database: %1").arg(QString::fromStdString(e.what()));
        return false;
    }
    m_api = std::make_unique<SandboxApi>(*m_store, *m_signer, m_options);
    m_http = new SandboxHttpFront(*m_api, m_options.quiet, m_observer, nullptr);
    // The chat's WebSocket shares the HTTP port: upgraded requests arrive here.
    m_chat = new SandboxChatSockets(*m_api, *m_store, m_options.clock, nullptr);
    QObject::connect(m_http, &QAbstractHttpServer::newWebSocketConnection, m_chat, [this] {
        while (m_http->hasPendingWebSocketConnections())
            if (std::unique_ptr<QWebSocket> socket = m_http->nextPendingWebSocketConnection())
                m_chat->accept(socket.release());
    });
    m_open = true;
    return true;
}

quint16 SandboxServer::listen(const QHostAddress &address, quint16 port)
{
    if (!open())
        return 0;
    m_port = m_http->listen(address, port);
    if (m_port == 0) {
        m_error = QStringLiteral("Cannot listen on %1 port %2").arg(address.toString()).arg(port);
        return 0;
    }
    m_address = address;
    return m_port;
}

void SandboxServer::dropChatConnections()
{
    if (m_chat)
        m_chat->dropAll();
}

void SandboxServer::setAnswerObserver(AnswerObserver observer)
{
    m_observer = std::move(observer);
}

int SandboxServer::chatConnectionCount() const
{
    return m_chat ? m_chat->connectedCount() : 0;
}

QString SandboxServer::origin() const
{
    QString host = m_address.toString();
    if (m_address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2").arg(host).arg(m_port);
}

QString SandboxServer::apiBase() const
{
    return origin() + QStringLiteral("/api/v1");
}

} // namespace vando::sandbox
