#pragma once

#include "vando_auth/src/auth_controller.h"
#include "vando_core/src/json/json.h"

#include <QList>

namespace vando {

// The application's sign-in controller: the shared one, plus the employee choice of users linked
// to several employee records and the registration of the device's push token.
class AuthController : public VandoAuthController {
    Q_OBJECT
public:
    explicit AuthController(QObject *parent = nullptr);

    bool pushRegistered() const { return m_pushRegistered; }
    bool employeeSelectionRequired() const { return m_employeeSelectionRequired; }
    const QList<Json> &employees() const { return m_employees; }
    const std::optional<QString> &activeEmployeeId() const { return m_activeEmployeeId; }

    // "Please pick an employee." for an empty id; none once the choice is recorded.
    QCoro::Task<std::optional<QString>> selectEmployee(QString employeeId);
    std::optional<QString> employeeId() const;
    bool isEmployeeUser() const;
    bool isSupervisor() const;
    bool isSupplierUser() const;

    // (Re)registers the push token of this session; none on success, else the reason.
    QCoro::Task<std::optional<QString>> refreshPushTokenRegistration();

    QCoro::Task<> logout() override;

    static inline const QString kPushAppId = QStringLiteral("business");
    static inline const QString kPushPlatform = QStringLiteral("windows");

    // Tests: forget the run's last push token and renewal subscription.
    static void resetPushStateForTests();

protected:
    QCoro::Task<> onSessionApplied() override;
    QCoro::Task<> onSessionCleared() override;
    void clearSessionState() override;

private:
    QCoro::Task<> probeEmployees();
    QCoro::Task<> pushBootstrap();
    QCoro::Task<std::optional<QString>> synchroniseToken();
    QCoro::Task<std::optional<QString>> registerToken(QString token);
    QCoro::Task<> deactivatePushToken();
    void ensureTokenRenewalSubscription();
    void resetEmployeeState();

    bool m_pushRegistered = false;
    bool m_employeeSelectionRequired = false;
    QList<Json> m_employees;
    std::optional<QString> m_activeEmployeeId;
};

} // namespace vando
