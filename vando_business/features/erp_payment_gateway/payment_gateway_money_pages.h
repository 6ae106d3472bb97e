#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::gateway {

// Receive payment, payment requests, payouts, webhook events and offline payments.
void registerPaymentGatewayMoneyPages(PageRegistry &registry);

} // namespace vando::gateway
