#include "sandbox/src/demo_data.h"
#include "sandbox/src/sandbox_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>

#include <cstdio>

namespace {

void printLine(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toLocal8Bit().constData());
}

int fail(const QString &message)
{
    std::fprintf(stderr, "vando_sandbox: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// The application accepts plain HTTP only for loopback gateways, and the demo accounts have
// published passwords, so the sandbox never listens beyond this machine.
std::optional<QHostAddress> loopbackAddress(const QString &host)
{
    QHostAddress address;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host))
        return std::nullopt;
    if (!address.isLoopback())
        return std::nullopt;
    return address;
}

void printBanner(const vando::sandbox::SandboxServer &server, const QString &databasePath,
                 int accessSeconds)
{
    using namespace vando::sandbox;
    printLine(QStringLiteral("Vando sandbox back end"));
    printLine(QStringLiteral("  Gateway URL: %1").arg(server.origin()));
    printLine(QStringLiteral("  API base:    %1").arg(server.apiBase()));
    printLine(QStringLiteral("  Database:    %1").arg(databasePath));
    printLine(QStringLiteral("  Access tokens last %1 s").arg(accessSeconds));
    printLine(QString());
    printLine(QStringLiteral("Demo users (user name / password):"));
    QHash<QString, QString> tenantNames;
    for (const DemoTenant &tenant : demoTenants())
        tenantNames.insert(tenant.id, tenant.name);
    for (const DemoUser &user : demoUsers()) {
        QStringList places;
        for (const DemoMembership &m : user.memberships)
            places << QStringLiteral("%1 \"%2\" as %3")
                          .arg(m.tenantId, tenantNames.value(m.tenantId), m.roles.join(QLatin1String(", ")));
        printLine(QStringLiteral("  %1 / %2").arg(user.username, -16).arg(user.password));
        printLine(QStringLiteral("      %1; %2").arg(user.note, places.join(QLatin1String("; "))));
        if (!user.mfaCode.isEmpty())
            printLine(QStringLiteral("      verification code: %1").arg(user.mfaCode));
    }
    printLine(QString());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vando"));
    QCoreApplication::setApplicationName(QStringLiteral("vando_sandbox"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local back end for running and testing the Vando business client."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8765)."),
                                        QStringLiteral("N"), QStringLiteral("8765"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Loopback address to listen on (default 127.0.0.1)."),
                                        QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption dbOption(QStringLiteral("db"),
                                      QStringLiteral("Database file, or :memory: (default: sandbox.sqlite in the user's data folder)."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption resetOption(QStringLiteral("reset"),
                                         QStringLiteral("Delete the database first and start from the demo data."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    const QCommandLineOption ttlOption(QStringLiteral("access-ttl"),
                                       QStringLiteral("Lifetime of access tokens in seconds (default 900, or VANDO_SANDBOX_ACCESS_TTL)."),
                                       QStringLiteral("SECONDS"));
    const QCommandLineOption modeOption(QStringLiteral("deployment-mode"),
                                        QStringLiteral("\"onprem\" (default) or \"saas\": the hosted service, with registration and workspace onboarding (or VANDO_SANDBOX_DEPLOYMENT_MODE)."),
                                        QStringLiteral("MODE"));
    parser.addOptions({portOption, hostOption, dbOption, resetOption, quietOption, ttlOption, modeOption});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return fail(QStringLiteral("--port needs a number from 1 to 65535"));
    const auto address = loopbackAddress(parser.value(hostOption));
    if (!address)
        return fail(QStringLiteral("--host must be a loopback address (127.0.0.1, ::1 or localhost)"));

    vando::sandbox::SandboxOptions options;
    options.quiet = parser.isSet(quietOption);
    QString ttl = parser.value(ttlOption);
    if (ttl.isEmpty())
        ttl = qEnvironmentVariable("VANDO_SANDBOX_ACCESS_TTL");
    if (!ttl.isEmpty()) {
        const int seconds = ttl.toInt(&ok);
        if (!ok || seconds < 1)
            return fail(QStringLiteral("the access token lifetime must be a positive number of seconds"));
        options.accessTokenSeconds = seconds;
    }
    options.jwtSecret = qgetenv("VANDO_SANDBOX_JWT_SECRET");
    QString mode = parser.value(modeOption);
    if (mode.isEmpty())
        mode = qEnvironmentVariable("VANDO_SANDBOX_DEPLOYMENT_MODE", QStringLiteral("onprem"));
    if (mode != QLatin1String("onprem") && mode != QLatin1String("saas"))
        return fail(QStringLiteral("--deployment-mode must be \"onprem\" or \"saas\""));
    options.deploymentMode = mode;

    QString dbPath = parser.value(dbOption);
    if (dbPath.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return fail(QStringLiteral("cannot find a data folder; pass --db PATH"));
        dbPath = QDir(folder).filePath(QStringLiteral("sandbox.sqlite"));
    }
    if (parser.isSet(resetOption) && dbPath != QLatin1String(":memory:")) {
        for (const QString &suffix : {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                      QStringLiteral("-shm")}) {
            QFile file(dbPath + suffix);
            if (file.exists() && !file.remove())
                return fail(QStringLiteral("cannot delete %1: %2").arg(file.fileName(), file.errorString()));
        }
    }
    options.databasePath = dbPath;

    vando::sandbox::SandboxServer server(options);
    if (server.listen(*address, quint16(port)) == 0)
        return fail(server.errorString());
    printBanner(server, dbPath, options.accessTokenSeconds);
    return app.exec();
}
