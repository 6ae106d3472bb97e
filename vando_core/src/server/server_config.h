#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// The gateway the client talks to: the user's on-premises server when one is stored, else the
// build's hosted gateway. Validates every gateway URL and derives the API base.
class ServerConfig {
public:
    static ServerConfig &instance();

    static inline const QString kPreferenceKey = QStringLiteral("erp_server_url");

    // Reads the stored URL once per run; an invalid stored URL is dropped.
    QCoro::Task<> load();

    QString gatewayBaseUrl() const;
    // gatewayBaseUrl without trailing "/" + "/api/v1"; throws StateError with the validation
    // text when that URL is invalid (and when no build environment is installed).
    QString apiBaseUrl() const;
    static std::optional<QString> gatewayUrlError(const QString &url);
    // Throws FormatError with the validation text, keeping the previous value.
    QCoro::Task<> setGatewayUrl(QString url);
    QCoro::Task<> clear();
    bool isConfigured() const;

    std::optional<QString> defaultGatewayName() const;
    bool isOnNamedGateway() const;
    QString gatewayLabel() const;

    static QString withoutTrailingSlash(const QString &url);

    // Tests start from a fresh configuration.
    void resetForTests();

private:
    ServerConfig() = default;

    std::optional<QString> m_storedUrl;
    bool m_loaded = false;
};

// The small facade views read.
class AppConstants {
public:
    static inline const QString kDeploymentMode = QStringLiteral("onprem");

    static bool isServerConfigured();
    static bool isServerLocked();
    static QString serverLabel();
    static std::optional<QString> defaultServerName();
    static QCoro::Task<> setServerUrl(QString url);
    static QCoro::Task<> clearServerUrl();
    static QString apiBase();
    static bool isSaasDeployment();
};

} // namespace vando
