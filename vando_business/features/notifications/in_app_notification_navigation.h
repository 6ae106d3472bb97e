#pragma once

#include <QString>

#include <optional>

namespace vando::notifications {

struct InAppNotification;

// The short label of a notification's type in the active language, or none for an unknown type.
std::optional<QString> inAppNotificationCueLabel(const InAppNotification &notification);

// The in-app location a notification leads to, or none (no entity id, or a type that leads
// nowhere). The entity id goes in as one encoded path segment.
std::optional<QString> inAppNotificationRoute(const InAppNotification &notification);

} // namespace vando::notifications
