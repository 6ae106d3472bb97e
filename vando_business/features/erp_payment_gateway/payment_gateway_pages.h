#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::gateway {

// The connection pages, the dashboard and the report under the route table's keys
// ("payment-gateway/PaymentChannelsPage", ...).
void registerPaymentGatewayConnectionPages(PageRegistry &registry);

} // namespace vando::gateway
