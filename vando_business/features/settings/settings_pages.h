#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::settings {

// The settings hubs, the settings pages and the logs pages under the route table's keys.
void registerSettingsPages(PageRegistry &registry);

} // namespace vando::settings
