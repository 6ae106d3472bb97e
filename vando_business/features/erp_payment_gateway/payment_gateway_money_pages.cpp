#include "vando_business/features/erp_payment_gateway/payment_gateway_money_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_payment_gateway/offline_payments_page.h"
#include "vando_business/features/erp_payment_gateway/payment_request_pages.h"
#include "vando_business/features/erp_payment_gateway/payout_pages.h"
#include "vando_business/features/erp_payment_gateway/payout_record.h"
#include "vando_business/features/erp_payment_gateway/receive_payment_page.h"
#include "vando_business/features/erp_payment_gateway/webhook_event_pages.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::gateway {

void registerPaymentGatewayMoneyPages(PageRegistry &registry)
{
    const auto add = [&registry](const char *page, PageFactory factory) {
        registry.add(QStringLiteral("payment-gateway/") + QLatin1String(page), std::move(factory));
    };
    add("ReceivePaymentPage", [](const PageArgs &, QWidget *parent) -> QWidget * { return new ReceivePaymentPage(parent); });
    add("PaymentTransactionsPage",
        [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(PaymentTransactionsPage::config(), parent); });
    add("PaymentIntentDetailPage",
        [](const PageArgs &args, QWidget *parent) -> QWidget * { return new PaymentIntentDetailPage(args.textOr(QStringLiteral("id")), parent); });
    add("PayoutsListPage", [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(PayoutsListPage::config(), parent); });
    // Each visit of the form is one payout, with a reference of its own.
    add("PayoutAddPage",
        [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(PayoutAddPage::config(makePayoutReference()), parent); });
    add("PayoutDetailPage",
        [](const PageArgs &args, QWidget *parent) -> QWidget * { return new PayoutDetailPage(args.textOr(QStringLiteral("id")), parent); });
    add("WebhookEventsListPage",
        [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(WebhookEventsListPage::config(), parent); });
    add("WebhookEventDetailPage", [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpDetailPage(WebhookEventDetailPage::config(args.textOr(QStringLiteral("id"))), parent);
    });
    add("OfflinePaymentsPage", [](const PageArgs &, QWidget *parent) -> QWidget * { return new OfflinePaymentsPage(parent); });
}

} // namespace vando::gateway
