#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vando {

// What the router reads of the sign-in state, copied at one moment so that the redirect and the
// guards decide on plain values.
struct SignInSnapshot {
    bool isServerConfigured = false; // a usable gateway URL is known
    bool isCheckingSession = false;  // the stored session is still being restored
    bool isLoggedIn = false;
    bool mustChangePassword = false; // a user profile is present and demands a new password
    QString activeRole;
    QStringList permissions;
    bool employeeSelectionRequired = false;
    bool isEmployeeUser = false;
    // The remembered route held in memory, and whether it may be reopened.
    std::optional<QString> lastRoute;
    bool lastRouteRestorable = false;

    bool activeRoleIsAdmin() const;
    bool hasPermission(const QString &code) const { return permissions.contains(code); }

    static bool isAdminRole(const QString &role);
};

// Where the router gets the sign-in state from. The application's sign-in controller implements
// it (or an adapter over it does): `changed` is emitted on every change of the signed-in flag,
// the user, the session check, the active role, the permissions, the employee-choice flag and the
// chosen employee, once per change and unfiltered.
class SignInSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual SignInSnapshot snapshot() const = 0;
    // Forgets the remembered route (in memory at once, in the preferences in the background).
    virtual void forgetLastRoute() = 0;

Q_SIGNALS:
    void changed();
};

// A source that holds a snapshot given to it; it stands in until the sign-in controller exists,
// and tests drive the router through it.
class StaticSignInSource : public SignInSource {
    Q_OBJECT
public:
    explicit StaticSignInSource(const SignInSnapshot &state = {}, QObject *parent = nullptr)
        : SignInSource(parent), state_(state)
    {
    }

    SignInSnapshot snapshot() const override { return state_; }
    void forgetLastRoute() override;
    void setSnapshot(const SignInSnapshot &state);
    int forgetCount() const { return forgetCount_; }

private:
    SignInSnapshot state_;
    int forgetCount_ = 0;
};

} // namespace vando
