#pragma once

#include <QString>
#include <QCoro/QCoroTask>

// The few tenant-brand and tenant-profile operations the session layer and the start-up call.
// They forward to the tenant brand once it is part of this build; until then they keep only the
// application name.
namespace vando::brandseam {

void setDefaultAppName(const QString &name);
QString appName();
QCoro::Task<> hydrate();
QCoro::Task<> refresh();

} // namespace vando::brandseam
