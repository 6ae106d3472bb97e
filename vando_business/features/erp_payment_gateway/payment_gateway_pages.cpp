#include "vando_business/features/erp_payment_gateway/payment_gateway_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_dashboard.h"
#include "vando_business/features/erp_payment_gateway/provider_connection_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"

namespace vando::gateway {

void registerPaymentGatewayConnectionPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("payment-gateway/PaymentChannelsPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new PaymentChannelsPage(parent); });
    registry.add(QStringLiteral("payment-gateway/AddPaymentChannelPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new AddPaymentChannelPage(parent); });
    registry.add(QStringLiteral("payment-gateway/ProviderConnectionDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpDetailPage(ProviderConnectionDetailPage::config(args.textOr(QStringLiteral("id"))), parent);
    });
    registry.add(QStringLiteral("payment-gateway/ProviderConnectionEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ProviderConnectionEditPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("payment-gateway/PaymentGatewayDashboardPage"),
                 [](const PageArgs &, QWidget *parent) { return PaymentGatewayDashboardPage::create(parent); });
    registry.add(QStringLiteral("payment-gateway/PaymentGatewayReportPage"),
                 [](const PageArgs &, QWidget *parent) { return PaymentGatewayReportPage::create(parent); });
}

} // namespace vando::gateway
