#include "vando_business/shared/payment/gateway_payment.h"

#include <QStringList>

namespace vando {

QString GatewayPaymentChannel::displayLabel() const
{
    QStringList parts;
    for (const QString &part : {label.trimmed(), provider.trimmed()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" - "));
}

namespace {

bool statusIn(const QString &status, std::initializer_list<const char *> set)
{
    const QString lower = status.toLower();
    for (const char *entry : set)
        if (lower == QLatin1String(entry))
            return true;
    return false;
}

} // namespace

bool GatewayPaymentResult::isSuccess() const
{
    return statusIn(status, {"completed", "paid", "succeeded", "success", "captured", "settled"});
}

bool GatewayPaymentResult::isPending() const
{
    return statusIn(status, {"pending", "initiated", "processing", "requires_action", "approval_pending"});
}

bool GatewayPaymentResult::isFailure() const
{
    return statusIn(status, {"failed", "cancelled", "canceled", "declined", "expired", "error"});
}

QString gatewayMethodForProvider(const QString &provider)
{
    const QString p = provider.toLower();
    if (p.isEmpty())
        return QStringLiteral("other");
    if (p.contains(QLatin1String("vando-managed")))
        return QStringLiteral("vando-managed");
    if (p.contains(QLatin1String("mpesa")) || p.contains(QLatin1String("m-pesa")))
        return QStringLiteral("mpesa_stk");
    if (p.contains(QLatin1String("stripe")) || p.contains(QLatin1String("card")))
        return QStringLiteral("card");
    if (p.contains(QLatin1String("bank")))
        return QStringLiteral("bank_transfer");
    if (p.contains(QLatin1String("pesapal")))
        return QStringLiteral("pesapal");
    if (p.contains(QLatin1String("flutterwave")))
        return QStringLiteral("flutterwave");
    return QStringLiteral("other");
}

} // namespace vando
