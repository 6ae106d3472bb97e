#include "vando_business/features/notifications/notifications_shell.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_business/features/notifications/in_app_notification_panel.h"
#include "vando_business/shared/layout/shell_extensions.h"
#include "vando_core/src/services/app_services.h"

namespace vando::notifications {

void registerNotificationsShell(ShellExtensions &shell)
{
    shell.setNotificationBell({
        .unreadCount =
            [] {
                const auto *inbox = AppServices::find<InAppNotificationController>();
                return inbox ? inbox->unreadCount() : 0;
            },
        .changes = [](QObject *receiver, std::function<void()> onChange) -> QMetaObject::Connection {
            auto *inbox = AppServices::find<InAppNotificationController>();
            if (!inbox)
                return {};
            return QObject::connect(inbox, &InAppNotificationController::unreadCountChanged, receiver,
                                    [onChange](int) { onChange(); });
        },
        // Its "View All" leads on to the inbox page.
        .open = [](QWidget *bell) { showNotificationPanel(bell); },
    });
}

} // namespace vando::notifications
