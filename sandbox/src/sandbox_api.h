#pragma once

#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_options.h"
#include "sandbox/src/sandbox_store.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace vando::sandbox {

class JwtSigner;

struct SandboxRequest {
    QByteArray method;
    QString path; // as sent, still percent-encoded, without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Case-insensitive; empty when absent.
    QByteArray header(const QByteArray &name) const;
};

struct SandboxReply {
    int status = 200;
    Json body;
    // A download answers these bytes as they are instead of the JSON body.
    std::optional<QByteArray> raw;
    QByteArray contentType = "application/octet-stream";

    static SandboxReply error(int status, const QString &message);
};

// The sandbox's answers, independent of the HTTP transport: "/health", the sign-in family under
// "/api/v1", the modules' own endpoints (handlers/) and generic JSON records for any module and
// resource.
class SandboxApi {
public:
    SandboxApi(SandboxStore &store, const JwtSigner &signer, const SandboxOptions &options);

    // Larger bodies are refused before they are read as JSON: the largest real ones are document
    // captures, up to five files of 8 MB each in Base64.
    static constexpr qsizetype kMaxBodyBytes = 64 * 1024 * 1024;

    SandboxReply handle(const SandboxRequest &request);
    // The session of an access token, checked as a bearer token is (the chat's WebSocket).
    std::optional<SandboxSession> sessionForToken(const QByteArray &token) const;

private:
    using Session = SandboxSession;

    QDateTime now() const;
    SandboxReply route(const SandboxRequest &request, const QStringList &segments);
    std::optional<Session> authenticate(const SandboxRequest &request, SandboxReply *refusal) const;

    SandboxReply login(const Json &body);
    SandboxReply verifyMfa(const Json &body);
    SandboxReply refresh(const Json &body);
    SandboxReply logout(const Json &body);
    SandboxReply publicSession();
    SandboxReply preferences() const;
    SandboxReply permissions(const Session &session, const QUrlQuery &query) const;
    SandboxReply tenantProfile(const Session &session) const;
    SandboxReply me(const Session &session) const;
    SandboxReply updateMe(const Session &session, const Json &body);
    SandboxReply employeesMe(const Session &session) const;
    SandboxReply sessionAnswer(const StoredUser &user, const QString &tenantId);
    SandboxReply replayAs(const QByteArray &method, const QString &path, const Json &body, const QString &userId,
                          const QString &tenantId);

    SandboxReply records(const Session &session, const QByteArray &method, const QString &module,
                         const QString &resource, const std::optional<QString> &id,
                         const Json &body, const QUrlQuery &query);
    SandboxReply listRecords(const Session &session, const QString &module,
                             const QString &resource, const QUrlQuery &query) const;

    SandboxStore &m_store;
    const JwtSigner &m_signer;
    const SandboxOptions &m_options;
    HandlerTable m_handlers;
    // True while a held write is carried out, so that the write gates let it through.
    bool m_replaying = false;
};

} // namespace vando::sandbox
