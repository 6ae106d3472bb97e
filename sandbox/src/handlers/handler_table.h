#pragma once

#include "sandbox/src/sandbox_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>

namespace vando::sandbox {

class JwtSigner;
struct SandboxRequest;
struct SandboxReply;

// The signed-in caller of a request: the user, the workspace of the token and its roles.
struct SandboxSession {
    StoredUser user;
    QString tenantId;
    QStringList roles;
};

// What a handler gets: the request, the path parameters its pattern named, the parsed body (an
// object, or null when the request had none), the caller (absent on public routes) and the store.
struct HandlerContext {
    const SandboxRequest &request;
    QHash<QString, QString> params;
    const Json &body;
    const SandboxSession *session = nullptr;
    SandboxStore &store;
    const JwtSigner &signer;
    QDateTime now;

    // Runs a write again as the given user of the caller's workspace, past the write gates: how
    // an approved change that a checker held is carried out.
    std::function<SandboxReply(const QByteArray &method, const QString &path, const Json &body, const QString &userId)> replay{};

    QString param(const QString &name) const { return params.value(name); }
    QString tenantId() const { return session ? session->tenantId : QString(); }
    const QUrlQuery &query() const;
};

using SandboxHandler = std::function<SandboxReply(HandlerContext &)>;
// Sees every signed-in write (POST, PUT, PATCH, DELETE) before it is handled, with the path's
// segments; an answer it gives replaces the write's own (a change held for a checker).
using SandboxWriteGate = std::function<std::optional<SandboxReply>(HandlerContext &, const QStringList &segments)>;

// The endpoints that generic record storage cannot answer (actions, aggregates, flows), kept as
// data: a method, a path pattern under "/api/v1" ("tenant/services/:id/verify") and a handler.
// A pattern segment ":name" matches one segment and hands it over decoded. Routes are tried in
// the order they were added; the first match wins, before generic records.
class HandlerTable {
public:
    struct Route {
        QByteArray method;
        QStringList pattern;
        bool isPublic = false;
        SandboxHandler handler;
    };
    struct Match {
        const Route *route = nullptr;
        QHash<QString, QString> params;
        bool pathMatched = false; // some route had this path, perhaps with another method
    };

    // A route that needs a signed-in caller.
    void add(const QByteArray &method, const QString &pattern, SandboxHandler handler);
    // A route open without a session (sign-in flows, registration).
    void addPublic(const QByteArray &method, const QString &pattern, SandboxHandler handler);

    Match match(const QByteArray &method, const QStringList &segments, bool publicOnly) const;

    void addWriteGate(SandboxWriteGate gate) { m_gates.append(std::move(gate)); }
    const QList<SandboxWriteGate> &writeGates() const { return m_gates; }

private:
    QList<Route> m_routes;
    QList<SandboxWriteGate> m_gates;
};

// The text form of a string or whole-number member of a JSON object; empty for anything else.
QString jsonText(const Json &object, const char *key);

// Whether the lookups offer this currency code, time-zone name or language code.
bool isKnownCurrency(const QString &code);
bool isKnownTimezone(const QString &name);
bool isKnownLanguage(const QString &code);

// Each module's file adds its routes here; handlers.cpp calls every one of them.
void registerAllHandlers(HandlerTable &table);

} // namespace vando::sandbox
