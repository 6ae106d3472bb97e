#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::notifications {

// The in-app inbox pages and the messaging centre.
void registerNotificationsPages(PageRegistry &registry);

} // namespace vando::notifications
