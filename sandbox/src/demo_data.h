#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace vando::sandbox {

class SandboxStore;

struct DemoMembership {
    QString tenantId;
    QStringList roles;
};

// One demo account. The passwords live only here and in the start-up banner; the database keeps
// salted hashes of them.
struct DemoUser {
    QString id;
    QString username;
    QString password;
    QString email;
    QString phone;
    QString mfaCode; // empty: the account signs in without a second factor
    QList<DemoMembership> memberships;
    QString employeeId; // the one employee record the profile points at, when any
    QString note;       // what the account is for, shown in the banner
};

struct DemoTenant {
    QString id;
    QString name;
    QString slug;
    QString country;
    QString currency;
    QString timezone;
    QString dateFormat;
};

const QList<DemoTenant> &demoTenants();
const QList<DemoUser> &demoUsers();

// The permission codes a role grants; an unknown role grants none.
QStringList permissionsForRole(const QString &role);
// The union of the roles' permissions, in first-seen order.
QStringList permissionsForRoles(const QStringList &roles);

// Fills a new database: tenants, demo accounts and a few records per tenant, so that the first
// lists the application opens are not empty.
void seedDemoData(SandboxStore &store, const QDateTime &now);

} // namespace vando::sandbox
