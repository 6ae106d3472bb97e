#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace vando::test {

// One scripted answer of the fake gateway.
struct FakeReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;   // wait before the answer begins
    bool drop = false; // close the connection without answering
    bool hang = false; // never answer (the client's own limit must end the call)

    static FakeReply json(int status, const nlohmann::ordered_json &body);
    // The body exactly as written, with a JSON content type: for answers whose key order or
    // number spelling (3.0 against 3) matters to the test.
    static FakeReply rawJson(int status, const QByteArray &body);
    static FakeReply text(int status, const QByteArray &body,
                          const QByteArray &contentType = "text/plain; charset=utf-8");
    static FakeReply empty(int status);
    static FakeReply dropped();
    static FakeReply hanging();

    FakeReply &withHeader(const QByteArray &name, const QByteArray &value);
    FakeReply &after(int ms);
};

// One request as it reached the fake gateway.
struct RecordedRequest {
    QByteArray method;
    QString path;      // as sent, still percent-encoded, without the query
    QUrlQuery query;
    QByteArray target; // the whole request target as sent
    QList<QPair<QByteArray, QByteArray>> headerList; // in the order they arrived
    QByteArray body;

    // Case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QList<QByteArray> headerNames() const;
    // The body decoded as JSON, or a discarded value when it is not JSON.
    nlohmann::ordered_json json() const;
};

// An HTTP server on loopback that answers what a test scripts and records what arrived.
// Replies are matched by method and path (the path as sent, without the query; a pattern ending
// in "*" matches by prefix). Replies scripted for one route are used once each, in order, and the
// last one keeps answering. An unscripted request gets 404 {"message": "unscripted ..."}.
class FakeGateway : public QObject {
    Q_OBJECT
public:
    explicit FakeGateway(QObject *parent = nullptr);
    ~FakeGateway() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString origin() const;
    // origin() + "/api/v1", the API base a client under test is pointed at
    QString apiBase() const;

    FakeGateway &on(const QByteArray &method, const QString &path, const FakeReply &reply);
    // A handler sees every request first; when it answers a reply, that reply is used.
    void setHandler(std::function<std::optional<FakeReply>(const RecordedRequest &)> handler);
    void setFallback(const FakeReply &reply);

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const;
    std::optional<RecordedRequest> last() const;
    void clearRequests() { m_requests.clear(); }
    void reset();
    // Processes events until n requests in all have arrived.
    bool waitForRequests(int n, int timeoutMs = 20000) const;

Q_SIGNALS:
    void requestArrived(const vando::test::RecordedRequest &request);

private:
    struct Route {
        QByteArray method;
        QString pattern;
        QList<FakeReply> replies;
        int used = 0;
    };
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const RecordedRequest &request);
    FakeReply pick(const RecordedRequest &request);

    QTcpServer *m_server;
    QList<Route> m_routes;
    QList<RecordedRequest> m_requests;
    std::function<std::optional<FakeReply>(const RecordedRequest &)> m_handler;
    std::optional<FakeReply> m_fallback;
};

} // namespace vando::test
