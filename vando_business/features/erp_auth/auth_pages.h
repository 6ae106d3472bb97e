#pragma once

#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace vando {
class ApiClient;
class ApiResponse;
class PageRegistry;
} // namespace vando

namespace vando::authpages {

// "a_b" → "A b": underscores to blanks, trimmed, the first letter raised.
QString _roleLabel(const QString &code);
// The roles cell of the users list: codes split at ", ", each through _roleLabel.
QString roleLabels(const QString &codes);
// "Locked", "Inactive" or "Active".
QString userStatusText(const Json &row);

// What an answer of the access pages says: the server's "message", else its "error", else the
// fallback (an answer without either must not read "Unknown error", least of all on a success).
QString authAnswerText(const ApiResponse &response, const QString &fallback);
// What a request that got no answer says: the connection sentence for a transport failure.
QString authFailureText(std::exception_ptr error);

ErpListConfig usersListConfig();
ErpListConfig rolesListConfig();
ErpFormConfig userAddConfig();
ErpFormConfig userEditConfig(const QString &id);

// What the user detail page reads of the signed-in session.
struct SessionView {
    bool present = false;
    QString userId;
    QStringList roles;
    QStringList permissions;
    bool canManageAccountSecurity() const { return roles.contains(QStringLiteral("admin")) || roles.contains(QStringLiteral("super_admin")); }
};

// One user account with its sign-in state, security actions, password recovery and roles.
class UserDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit UserDetailPage(QString id, QWidget *parent = nullptr);

    static SessionView currentSession();
    static void setSessionForTests(std::optional<SessionView> session);
    // The "Login Status" text of an account.
    static QString loginStatus(const Json &account);

    bool isLoading() const { return m_loading; }
    bool isRolesLoading() const { return m_rolesLoading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const Json &account() const { return m_account; }
    const QList<Json> &assignedRoles() const { return m_assigned; }
    QList<Json> addableRoles() const;
    std::optional<QString> passwordMessage() const { return m_passwordMessage; }
    std::optional<Json> security() const { return m_security; }
    std::optional<QString> securityError() const { return m_securityError; }

    QCoro::Task<> load();
    QCoro::Task<> loadRoles();
    QCoro::Task<> loadAccountSecurity();
    QCoro::Task<> unlock();
    QCoro::Task<> sendPasswordReset();
    QCoro::Task<> setPassword();
    QCoro::Task<> changeSuspension();
    // Carries out a suspension change confirmed with the password and reason given.
    QCoro::Task<> applySuspension(QString currentPassword, QString reason);
    QCoro::Task<> removeRole(QString roleId);
    void chooseRole(const std::optional<QString> &roleId);
    QCoro::Task<> addRole();

Q_SIGNALS:
    void loadFinished();
    void rolesLoaded();
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QString accountId() const;
    void snack(bool ok, const QString &text);

    ApiClient *m_api;
    QString m_id;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    Json m_account = Json::object();
    std::optional<Json> m_security;
    std::optional<QString> m_securityError;
    bool m_unlocking = false;
    bool m_changingSuspension = false;
    bool m_sendingReset = false;
    bool m_settingPassword = false;
    bool m_panelOpen = false;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
    std::optional<QString> m_passwordMessage;
    QList<Json> m_assigned;
    QList<Json> m_allRoles;
    bool m_rolesLoading = true;
    std::optional<QString> m_chosenRole;
    bool m_addingRole = false;
    QLineEdit *m_currentPassword = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_confirmPassword = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

void registerAuthAdminPages(PageRegistry &registry);

} // namespace vando::authpages
