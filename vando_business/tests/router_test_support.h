#pragma once

#include "vando_business/core/router/sign_in_snapshot.h"

#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vando::test {

inline SignInSnapshot signedOutState()
{
    SignInSnapshot s;
    s.isServerConfigured = true;
    return s;
}

inline SignInSnapshot signedInAs(const char *role, QStringList permissions = {})
{
    SignInSnapshot s = signedOutState();
    s.isLoggedIn = true;
    s.activeRole = QString::fromLatin1(role);
    s.permissions = permissions;
    return s;
}

inline SignInSnapshot adminState() { return signedInAs("admin"); }

inline SignInSnapshot employeeState()
{
    SignInSnapshot s = signedInAs("employee", {QStringLiteral("leave.apply")});
    s.isEmployeeUser = true;
    return s;
}

} // namespace vando::test
