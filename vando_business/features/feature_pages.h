#pragma once

namespace vando {

class PageRegistry;

// Every module's page factories, registered once at start-up (and by tests that walk the routes).
void registerFeaturePages(PageRegistry &registry);

} // namespace vando
