#pragma once

#include "sandbox/src/demo_data.h"
#include "sandbox/src/sandbox_options.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vando::sandbox {

class SandboxApi;
class SandboxChatSockets;
class SandboxHttpFront;
class SandboxStore;
class JwtSigner;

// The local back end: the sign-in family, generic records and "/health" over loopback HTTP,
// kept in SQLite. Runs in the caller's thread on its event loop, so tests start it in process.
class SandboxServer : public QObject {
    Q_OBJECT
public:
    explicit SandboxServer(SandboxOptions options = {}, QObject *parent = nullptr);
    ~SandboxServer() override;

    // Opens (and on first use creates and seeds) the database and loads the signing key. listen()
    // calls it when it has not run yet.
    bool open();
    // Answers the port it listens on (the chosen one for port 0), or 0 with errorString() set.
    quint16 listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>": the gateway URL the application is pointed at.
    QString origin() const;
    // origin() + "/api/v1"
    QString apiBase() const;
    QString errorString() const { return m_error; }
    // Tests: cuts every chat WebSocket as a network failure would (clients reconnect by themselves).
    void dropChatConnections();
    // The chat WebSockets signed in now.
    int chatConnectionCount() const;
    // Tests: told of every HTTP answer as it is written (method, path, status), e.g. to see when
    // a page has stopped asking.
    using AnswerObserver = std::function<void(const QByteArray &method, const QString &path, int status)>;
    void setAnswerObserver(AnswerObserver observer);

private:
    SandboxOptions m_options;
    std::unique_ptr<SandboxStore> m_store;
    std::unique_ptr<JwtSigner> m_signer;
    std::unique_ptr<SandboxApi> m_api;
    SandboxHttpFront *m_http = nullptr;
    SandboxChatSockets *m_chat = nullptr;
    AnswerObserver m_observer;
    QHostAddress m_address;
    quint16 m_port = 0;
    bool m_open = false;
    QString m_error;
};

} // namespace vando::sandbox
