#include "vando_auth/src/tenant_brand_seam.h"

namespace vando::brandseam {

namespace {
QString &defaultAppName()
{
    static QString name;
    return name;
}
} // namespace

void setDefaultAppName(const QString &name)
{
    defaultAppName() = name;
}

QString appName()
{
    return defaultAppName().isEmpty() ? QStringLiteral("Vando Divoruza") : defaultAppName();
}

QCoro::Task<> hydrate()
{
    co_return;
}

QCoro::Task<> refresh()
{
    co_return;
}

} // namespace vando::brandseam
