#include "vando_business/core/router/routes/route_blocks.h"

namespace vando::routes {

void addNotificationsAiChatRoutes(TableBuilder &b)
{
    b.block("notifications-monitoring-ai-chat").guard(RouteGuard::Auth);
    // Notifications and messaging
    b.module("notifications");
    b.page("/notifications/inbox", "InAppNotificationsPage");
    b.page("/notifications", "NotificationsListPage");
    b.guard(RouteGuard::Admin);
    b.page("/notifications/send", "SendNotificationPage");
    b.page("/notifications/email-providers", "EmailProvidersListPage");
    b.page("/notifications/email-providers/add", "EmailProviderAddPage");
    b.page("/notifications/email-templates", "EmailTemplatesPage");
    b.page("/notifications/email-providers/:id", "EmailProviderDetailPage");
    b.page("/notifications/email-providers/:id/edit", "EmailProviderEditPage");
    b.crud("/notifications/sms-channels", "SmsChannelsListPage", "SmsChannelAddPage", "SmsChannelEditPage", "SmsChannelEditPage");
    b.crud("/notifications/instant-channels", "InstantChannelsListPage", "InstantChannelAddPage", "InstantChannelEditPage", "InstantChannelEditPage");
    b.crud("/notifications/contacts", "NotifContactsListPage", "NotifContactAddPage", dash, "NotifContactEditPage");
    b.crud("/notifications/contact-groups", "NotifContactGroupsListPage", dash, "NotifContactGroupDetailPage", dash);
    b.crud("/notifications/campaigns", "NotifCampaignsListPage", "NotifCampaignAddPage", "NotifCampaignDetailPage", dash);
    b.guard(RouteGuard::Auth);
    b.page("/notifications/:id", "NotificationDetailPage");
    // Monitoring
    b.module("monitor").guard(RouteGuard::Monitor);
    b.page("/monitor/services", "ServiceStatusPage");
    b.crud("/monitor/db-monitors", "DbMonitorsListPage", "DbMonitorAddPage", "DbMonitorDetailPage", "DbMonitorEditPage");
    b.crud("/monitor/web-monitors", "WebMonitorsListPage", "WebMonitorAddPage", "WebMonitorDetailPage", "WebMonitorEditPage");
    b.crud("/monitor/agent-configs", "AgentConfigsListPage", "AgentConfigAddPage", "AgentConfigDetailPage", "AgentConfigEditPage");
    b.crud("/monitor/check-logs", "CheckLogsListPage", dash, "CheckLogDetailPage", dash);
    // AI
    b.module("ai").guard(RouteGuard::Ai);
    b.page("/ai/dashboard", "AIDashboardPage");
    b.page("/ai/models", "AIModelsListPage");
    b.page("/ai/models/create", {"AIModelCreatePage", {query("hf_model_id"), query("hf_pipeline")}});
    b.page("/ai/models/:id", "AIModelDetailPage");
    b.page("/ai/models/:id/predict", {"AIPredictPage", {flag("embedded", false)}});
    b.page("/ai/erp-data", "AIErpDataPage");
    b.page("/ai/huggingface", "AIHuggingFacePage");
    b.page("/ai/usage", "AIUsagePage");
    b.page("/ai/assistant", {"AIAssistantPage", {query("s")}});
    b.page("/ai/settings", "AISettingsPage");
    // Chat
    b.module("chat").guard(RouteGuard::Auth);
    b.page("/chat", {"ChatPage", {query("conversation_id"), queryIs("reply", "reply", "true"), extraText("initialMessage")}});
}

} // namespace vando::routes
