#include "vando_business/features/erp_payment_gateway/webhook_event_pages.h"

#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::gateway {

namespace {

const Tr3 kWebhookEvents{"Webhook Events", "Webhook Événements", "Webhook Matukio"};
const Tr3 kWebhookGateway{"Payment Gateway", "Paiement Passerelle", "Malipo Njia"};
const Tr3 kWebhookEventType{"Event Type", "Type d'événement", "Aina ya Tukio"};
const Tr3 kWebhookProvider{"Provider", "Prestataire", "Mtoa Huduma"};
const Tr3 kWebhookReference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 kWebhookStatus{"Status", "Statut", "Hali"};
const Tr3 kWebhookReceived{"Received", "Reçu", "Imepokelewa"};

} // namespace

QList<ErpField> _webhookFields()
{
    return {
        {.key = "event_type", .label = kWebhookEventType},
        {.key = "provider_code", .label = kWebhookProvider},
        {.key = "reference", .label = kWebhookReference},
        {.key = "status", .label = kWebhookStatus},
        {.key = "received_at", .label = kWebhookReceived},
    };
}

ErpListConfig WebhookEventsListPage::config()
{
    return {
        .module = "payment-gateway",
        .resource = "webhooks",
        .title = kWebhookEvents,
        .breadcrumbs = {kWebhookGateway, kWebhookEvents},
        .columns = {
            {.label = {"Event", "Événement", "Tukio"}, .key = "event_type"},
            {.label = kWebhookProvider, .key = "provider_code"},
            {.label = kWebhookReference, .key = "reference"},
            {.label = kWebhookStatus, .key = "status"},
            {.label = kWebhookReceived, .key = "received_at"},
        },
        .recordRoute = "/payment-gateway/webhooks",
        .showEdit = false,
    };
}

ErpDetailConfig WebhookEventDetailPage::config(const QString &id)
{
    return {
        .module = "payment-gateway",
        .resource = "webhooks",
        .recordId = id,
        .title = {"Webhook Event", "Événement webhook", "Tukio la Webhook"},
        .breadcrumbs = {kWebhookGateway, kWebhookEvents, {"Detail", "Détail", "Maelezo"}},
        .fields = _webhookFields(),
        .recordRoute = "/payment-gateway/webhooks",
        .backRoute = "/payment-gateway/webhooks",
        .showEdit = false,
    };
}

} // namespace vando::gateway
