#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace vando::sandbox {

struct SandboxOptions {
    // A file path, or ":memory:" for a database that lives only as long as the server.
    QString databasePath = QStringLiteral(":memory:");
    int accessTokenSeconds = 15 * 60;
    int refreshTokenSeconds = 7 * 24 * 60 * 60;
    // Signing key of the tokens; when empty, a random key kept in the database.
    QByteArray jwtSecret;
    // Writes one line per request to standard output when false.
    bool quiet = true;
    // What "/auth/settings/preferences" reports: "onprem" (a server set up with "/setup") or
    // "saas" (the hosted service, with self-service registration and workspace onboarding).
    QString deploymentMode = QStringLiteral("onprem");
    // The current time; tests move it forward to let tokens expire.
    std::function<QDateTime()> clock;
};

} // namespace vando::sandbox
