#pragma once

#include "vando_core/src/api/api_response.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace vando {

class ConnectionAwareClient;

class OnboardingError : public std::runtime_error {
public:
    explicit OnboardingError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// The HTTP client of a person who registers a new organisation and is not yet a user of any
// workspace: its own tokens and registrant details in the secure store, its own connection, one
// token renewal on 401. It shares only ApiResponse with the application's ApiClient. An instance
// only proves that an onboarding token existed when it was made.
class TenantOnboardingApi {
public:
    static inline const QString kAccessTokenKey = QStringLiteral("tenant_onboarding_access_token");
    static inline const QString kRefreshTokenKey = QStringLiteral("tenant_onboarding_refresh_token");
    static inline const QString kUserKey = QStringLiteral("tenant_onboarding_user");

    static constexpr std::chrono::milliseconds kRequestLimit = std::chrono::seconds(30);
    static constexpr std::chrono::milliseconds kRenewalLimit = std::chrono::seconds(20);

    // An instance when an onboarding access token is stored.
    static QCoro::Task<std::optional<TenantOnboardingApi>> restore();
    // The stored registrant details; an empty object when there are none or they are unreadable.
    static QCoro::Task<Json> user();
    // Raises OnboardingError and stores nothing when the answer carries no access token.
    static QCoro::Task<> saveRegistration(Json registration, QString password, QString companyEmail,
                                          QString companyPhone);
    static QCoro::Task<> saveWorkspaceDetails(Json details);
    static QCoro::Task<> clear();

    // The password typed at registration, kept in memory only, for the workspace administrator.
    static std::optional<QString> registrationPassword();

    // Never raise: a transport failure is status 0 with {"message": the connection sentence}.
    QCoro::Task<ApiResponse> get(QString path) const;
    QCoro::Task<ApiResponse> post(QString path, std::optional<Json> body = std::nullopt) const;
    QCoro::Task<ApiResponse> put(QString path, std::optional<Json> body = std::nullopt) const;
    // Any method other than "GET" and "PUT" is sent as POST.
    QCoro::Task<ApiResponse> send(QByteArray method, QString path, std::optional<Json> body) const;

    // The connection shared by every instance, apart from the application's.
    static ConnectionAwareClient &transport();
    static QString connectionMessage();
    // The answer text as JSON, or {"message": text} when it is not JSON.
    static Json decode(const QByteArray &body);

    static void resetForTests();

private:
    TenantOnboardingApi() = default;
    static QCoro::Task<bool> renew();
};

} // namespace vando
