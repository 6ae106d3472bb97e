#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::crm {

// The interaction form and feed, the pipeline board and the reminder settings.
void registerCrmActivityPages(PageRegistry &registry);

} // namespace vando::crm
