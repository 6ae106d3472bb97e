#include "vando_business/core/providers/auth_controller.h"

#include "vando_business/core/services/push/firebase_bootstrap.h"
#include "vando_business/core/services/push/push_routes.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/auth/token_storage.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

namespace vando {

Q_LOGGING_CATEGORY(lcPush, "vando.push")

namespace {
struct PushRunState {
    QString lastToken;
    bool renewalSubscribed = false;
    QMetaObject::Connection renewal;
};

PushRunState &pushRunState()
{
    static PushRunState state;
    return state;
}

const QString kNoSession = QString::fromUtf8("No signed-in session is available.");

// Logging macros leave a local type in a coroutine frame; coroutines log through these instead.
void logPushInfo(const QString &line)
{
    qCInfo(lcPush).noquote() << line;
}

void logPushDebug(const QString &line)
{
    qCDebug(lcPush).noquote() << line;
}

PushFailure pushFailureFrom(std::exception_ptr error)
{
    PushFailure failure;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        failure.text = QString::fromUtf8(e.what());
    } catch (...) {
        failure.text = QString::fromUtf8("Unknown error");
    }
    return failure;
}
} // namespace

AuthController::AuthController(QObject *parent) : VandoAuthController(parent) {}

void AuthController::resetPushStateForTests()
{
    QObject::disconnect(pushRunState().renewal);
    pushRunState() = {};
}

QCoro::Task<std::optional<QString>> AuthController::selectEmployee(QString employeeId)
{
    if (employeeId.isEmpty())
        co_return QString::fromUtf8("Please pick an employee.");
    {
        UpdateBatch batch(this);
        assign(m_activeEmployeeId, std::optional<QString>(employeeId));
        assign(m_employeeSelectionRequired, false);
    }
    co_await TokenStorage::saveActiveEmployeeId(employeeId);
    co_return std::nullopt;
}

std::optional<QString> AuthController::employeeId() const
{
    if (m_activeEmployeeId)
        return m_activeEmployeeId;
    if (user() && user()->employeeId)
        return user()->employeeId;
    return std::nullopt;
}

bool AuthController::isEmployeeUser() const
{
    return hasPermission(QString::fromUtf8("attendance.checkin")) || hasPermission(QString::fromUtf8("leave.apply"))
        || hasPermission(QString::fromUtf8("payslip.view"));
}

bool AuthController::isSupervisor() const
{
    return hasPermission(QString::fromUtf8("attendance.team.read"))
        || hasPermission(QString::fromUtf8("leave.team.approve"))
        || hasPermission(QString::fromUtf8("employee.subordinate.read"));
}

bool AuthController::isSupplierUser() const
{
    return roles().contains(QString::fromUtf8("supplier"));
}

QCoro::Task<> AuthController::onSessionApplied()
{
    if (user() && user()->mustChangePassword.value_or(false))
        co_return;

    const RolePolicy &policy = rolePolicy();
    QStringList internalRoles;
    for (const QString &role : roles())
        if (!policy.portalOnlyRoles.contains(role))
            internalRoles.append(role);
    if (!internalRoles.isEmpty() && policy.portalOnlyRoles.contains(activeRole())) {
        const QString internalDefault = policy.pickDefaultRole(internalRoles);
        co_await setActiveRole(internalDefault);
    }

    if (isEmployeeUser()) {
        const auto stored = co_await TokenStorage::getActiveEmployeeId();
        const bool hasStored = stored && !stored->isEmpty();
        if (hasStored)
            assign(m_activeEmployeeId, stored);
        co_await probeEmployees();
        if (hasStored) {
            for (const Json &employee : m_employees) {
                const Json *id = json::find(employee, "id");
                if (id && json::textForm(*id) == *stored) {
                    assign(m_employeeSelectionRequired, false);
                    break;
                }
            }
        }
    }

    // The registration asks whether the user is signed in, which the base controller sets only
    // once this hook has returned: start it on the next turn of the event loop.
    QTimer::singleShot(0, this, [this] { pushBootstrap(); });
}

QCoro::Task<> AuthController::probeEmployees()
{
    try {
        const ApiResponse res = co_await ApiClient::instance().get(QStringLiteral("/hrm/employees/me"));
        if (res.statusCode() == 300) {
            QList<Json> offered;
            const Json &body = res.body();
            if (const Json *list = json::find(body, "employees"); list && list->is_array())
                for (const Json &employee : *list)
                    if (employee.is_object())
                        offered.append(employee);
            assign(m_employees, offered);
            assign(m_employeeSelectionRequired, offered.size() > 1);
        } else {
            assign(m_employeeSelectionRequired, false);
            assign(m_employees, QList<Json>());
        }
    } catch (const std::exception &e) {
        // The earlier employee state stands.
        logPushInfo(QString::fromUtf8("Employee probe failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> AuthController::pushBootstrap()
{
    QPointer<AuthController> self(this);
    try {
        if (!isLoggedIn())
            co_return;
        const auto reason = co_await refreshPushTokenRegistration();
        if (reason)
            logPushInfo(QString::fromUtf8("Push registration skipped: ") + *reason);
    } catch (const std::exception &e) {
        logPushInfo(QString::fromUtf8("Push registration failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<QString>> AuthController::refreshPushTokenRegistration()
{
    assign(m_pushRegistered, false);
    if (!isLoggedIn())
        co_return kNoSession;
    const bool ready = co_await FirebaseBootstrap::ensureInitialized();
    if (!ready)
        co_return QString::fromUtf8("Firebase messaging could not be initialized.");
    const std::optional<QString> outcome = co_await synchroniseToken();
    ensureTokenRenewalSubscription();
    co_return outcome;
}

QCoro::Task<std::optional<QString>> AuthController::synchroniseToken()
{
    if (!isLoggedIn())
        co_return kNoSession;
    const QString permission = co_await FirebaseBootstrap::platform().requestPermission();
    logPushDebug(QString::fromUtf8("Notification permission: ") + permission);
    const std::optional<QString> token = co_await FirebaseBootstrap::getMessagingToken();
    if (!token || token->isEmpty())
        co_return QString::fromUtf8("Firebase did not provide a device token.");
    pushRunState().lastToken = *token;
    const std::optional<QString> outcome = co_await registerToken(*token);
    co_return outcome;
}

void AuthController::ensureTokenRenewalSubscription()
{
    PushRunState &state = pushRunState();
    if (state.renewalSubscribed)
        return;
    state.renewalSubscribed = true;
    QPointer<AuthController> self(this);
    state.renewal = connect(&FirebaseBootstrap::platform(), &PushPlatform::tokenRenewed, this,
                            [self](const QString &token) {
                                pushRunState().lastToken = token;
                                if (self)
                                    self->registerToken(token);
                            });
}

QCoro::Task<std::optional<QString>> AuthController::registerToken(QString token)
{
    assign(m_pushRegistered, false);
    if (!isLoggedIn() || token.isEmpty())
        co_return QString::fromUtf8("No signed-in session or Firebase device token is available.");
    const LocaleController *locale = AppServices::find<LocaleController>();
    const Json body{{"token", token},
                    {"platform", kPushPlatform},
                    {"app_id", kPushAppId},
                    {"locale", locale ? locale->tag() : QString()},
                    {"timezone", QString::fromUtf8(QTimeZone::systemTimeZoneId())}};
    PushFailure failure;
    try {
        const ApiResponse res = co_await ApiClient::instance().post(QStringLiteral("/notifications/push/tokens"), body);
        if (res.isSuccess()) {
            assign(m_pushRegistered, true);
            co_return std::nullopt;
        }
        failure.text = QString::fromUtf8("Bad state: HTTP ") + QString::number(res.statusCode())
            + QString::fromUtf8(": ") + res.message();
    } catch (...) {
        failure = pushFailureFrom(std::current_exception());
    }
    const QString reason = PushRoutes::formatFailure(failure);
    logPushInfo(QString::fromUtf8("Push token registration failed: ") + reason);
    co_return reason;
}

QCoro::Task<> AuthController::deactivatePushToken()
{
    try {
        const bool ready = co_await FirebaseBootstrap::ensureInitialized();
        if (!ready)
            co_return;
        QString token = pushRunState().lastToken;
        if (token.isEmpty())
        {
            const std::optional<QString> current = co_await FirebaseBootstrap::getMessagingToken();
            token = current.value_or(QString());
        }
        if (token.isEmpty())
            co_return;
        Json body = Json::object();
        body["token"] = token;
        body["app_id"] = kPushAppId;
        const ApiResponse res =
            co_await ApiClient::instance().post(QStringLiteral("/notifications/push/tokens/deactivate"), body);
        if (!res.isSuccess())
            logPushInfo(QString::fromUtf8("Push token deactivation failed: ")
                        + PushRoutes::formatFailure({.statusCode = res.statusCode(),
                                                     .response = std::nullopt,
                                                     .data = res.data(),
                                                     .text = res.message()}));
    } catch (...) {
        logPushInfo(QString::fromUtf8("Push token deactivation failed: ")
                    + PushRoutes::formatFailure(pushFailureFrom(std::current_exception())));
    }
}

QCoro::Task<> AuthController::logout()
{
    co_await deactivatePushToken();
    co_await VandoAuthController::logout();
}

void AuthController::resetEmployeeState()
{
    assign(m_pushRegistered, false);
    assign(m_employeeSelectionRequired, false);
    assign(m_employees, QList<Json>());
    assign(m_activeEmployeeId, std::optional<QString>());
}

void AuthController::clearSessionState()
{
    VandoAuthController::clearSessionState();
    resetEmployeeState();
}

QCoro::Task<> AuthController::onSessionCleared()
{
    resetEmployeeState();
    co_await TokenStorage::clearActiveEmployeeId();
}

} // namespace vando
