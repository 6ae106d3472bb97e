#include "vando_business/features/notifications/notifications_module.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/notifications/email_templates_page.h"
#include "vando_business/features/notifications/in_app_notifications_page.h"
#include "vando_business/features/notifications/notifications_pages.h"

namespace vando::notifications {

void registerNotificationsPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("notifications/InAppNotificationsPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new InAppNotificationsPage(parent); });
    registry.add(QStringLiteral("notifications/EmailTemplatesPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new EmailTemplatesPage(parent); });
    registry.add(QStringLiteral("notifications/SendNotificationPage"),
                 [](const PageArgs &, QWidget *parent) { return createSendNotificationPage(parent); });
    registry.add(QStringLiteral("notifications/NotifCampaignsListPage"),
                 [](const PageArgs &, QWidget *parent) { return createCampaignsListPage(parent); });
    registry.add(QStringLiteral("notifications/NotifCampaignAddPage"),
                 [](const PageArgs &, QWidget *parent) { return createCampaignAddPage(parent); });
    registry.add(QStringLiteral("notifications/NotifCampaignDetailPage"), [](const PageArgs &args, QWidget *parent) {
        return createCampaignDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("notifications/EmailProvidersListPage"),
                 [](const PageArgs &, QWidget *parent) { return createEmailProvidersListPage(parent); });
    registry.add(QStringLiteral("notifications/EmailProviderAddPage"),
                 [](const PageArgs &, QWidget *parent) { return createEmailProviderForm(std::nullopt, parent); });
    registry.add(QStringLiteral("notifications/EmailProviderEditPage"), [](const PageArgs &args, QWidget *parent) {
        return createEmailProviderForm(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("notifications/SmsChannelsListPage"),
                 [](const PageArgs &, QWidget *parent) { return createSmsChannelsListPage(parent); });
    registry.add(QStringLiteral("notifications/SmsChannelAddPage"),
                 [](const PageArgs &, QWidget *parent) { return createSmsChannelForm(std::nullopt, parent); });
    registry.add(QStringLiteral("notifications/SmsChannelEditPage"), [](const PageArgs &args, QWidget *parent) {
        return createSmsChannelForm(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("notifications/InstantChannelsListPage"),
                 [](const PageArgs &, QWidget *parent) { return createInstantChannelsListPage(parent); });
    registry.add(QStringLiteral("notifications/InstantChannelAddPage"),
                 [](const PageArgs &, QWidget *parent) { return createInstantChannelForm(std::nullopt, parent); });
    registry.add(QStringLiteral("notifications/InstantChannelEditPage"), [](const PageArgs &args, QWidget *parent) {
        return createInstantChannelForm(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("notifications/NotifContactGroupsListPage"),
                 [](const PageArgs &, QWidget *parent) { return createContactGroupsListPage(parent); });
    registry.add(QStringLiteral("notifications/NotifContactGroupDetailPage"), [](const PageArgs &args, QWidget *parent) {
        return createContactGroupDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("notifications/NotifContactsListPage"),
                 [](const PageArgs &, QWidget *parent) { return createContactsListPage(parent); });
    registry.add(QStringLiteral("notifications/NotifContactAddPage"),
                 [](const PageArgs &, QWidget *parent) { return createContactForm(std::nullopt, parent); });
    registry.add(QStringLiteral("notifications/NotifContactEditPage"), [](const PageArgs &args, QWidget *parent) {
        return createContactForm(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("notifications/NotificationsListPage"),
                 [](const PageArgs &, QWidget *parent) { return createNotificationsListPage(parent); });
    registry.add(QStringLiteral("notifications/NotificationDetailPage"), [](const PageArgs &args, QWidget *parent) {
        return createNotificationDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("notifications/EmailProviderDetailPage"), [](const PageArgs &args, QWidget *parent) {
        return createEmailProviderDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("manufacturing/ManufacturingInAppNotificationsPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ManufacturingInAppNotificationsPage(parent); });
}

} // namespace vando::notifications
