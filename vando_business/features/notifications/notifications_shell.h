#pragma once

namespace vando {
class ShellExtensions;
}

namespace vando::notifications {

// The header's bell: the unread count of the in-app inbox and its panel under the bell.
void registerNotificationsShell(ShellExtensions &shell);

} // namespace vando::notifications
