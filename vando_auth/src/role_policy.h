#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace vando {

// The fixed rules about role codes: outside-portal roles that may not use this application on
// their own, administrative roles, the role a user starts in, and how a role is shown. Role codes
// compare as exact, case-sensitive texts.
class RolePolicy {
public:
    // The one policy of the application.
    static const RolePolicy &standard();

    QSet<QString> allowedRoles;
    QSet<QString> portalOnlyRoles;
    QSet<QString> adminRoles;
    QSet<QString> nonDefaultRoles;
    QStringList defaultRolePreference;
    QHash<QString, QString> roleLabels;
    QString rejectionMessage;

    bool accepts(const QStringList &roles) const;
    QString pickDefaultRole(const QStringList &roles) const;
    QString labelFor(const QString &role) const;
};

} // namespace vando
