#include "role_policy.h"

#include <QHash>

namespace vando {

const RolePolicy &RolePolicy::standard()
{
    static const RolePolicy policy = [] {
        const QSet<QString> portalOnly{
            "driver", "school_driver", "delivery_partner", "supplier", "client", "project_guest", "merchant",
            "customer", "student", "parent", "doctor", "instructor", "cashier", "employee"};
        RolePolicy p;
        p.portalOnlyRoles = portalOnly;
        p.adminRoles = {"admin", "super_admin", "hr_manager"};
        p.nonDefaultRoles = portalOnly;
        p.defaultRolePreference = {"super_admin", "admin", "hr_manager", "employee", "supplier", "student", "parent"};
        p.roleLabels = {{"admin", "Admin"},       {"super_admin", "Super Admin"}, {"hr_manager", "HR Manager"},
                        {"employee", "Employee"}, {"supplier", "Supplier"},       {"student", "Student"},
                        {"parent", "Parent"}};
        p.rejectionMessage = QStringLiteral("This app is for users with an internal Divoruza role. Please use the "
                                            "dedicated app for portal-only accounts.");
        return p;
    }();
    return policy;
}

bool RolePolicy::accepts(const QStringList &roles) const
{
    if (roles.isEmpty())
        return false;
    if (!portalOnlyRoles.isEmpty()) {
        const bool allPortal = std::all_of(roles.begin(), roles.end(),
                                           [this](const QString &r) { return portalOnlyRoles.contains(r); });
        if (allPortal)
            return false;
    }
    if (allowedRoles.isEmpty())
        return true;
    return std::any_of(roles.begin(), roles.end(), [this](const QString &r) { return allowedRoles.contains(r); });
}

QString RolePolicy::pickDefaultRole(const QStringList &roles) const
{
    for (const QString &preferred : defaultRolePreference)
        if (roles.contains(preferred) && !nonDefaultRoles.contains(preferred))
            return preferred;
    for (const QString &role : roles)
        if (!nonDefaultRoles.contains(role))
            return role;
    return roles.isEmpty() ? QString() : roles.first();
}

QString RolePolicy::labelFor(const QString &role) const
{
    const QString label = roleLabels.value(role);
    if (!label.isEmpty())
        return label;
    if (role.isEmpty())
        return QString();
    QStringList pieces = role.split(QLatin1Char('_'));
    for (QString &piece : pieces)
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    return pieces.join(QLatin1Char(' '));
}

} // namespace vando
