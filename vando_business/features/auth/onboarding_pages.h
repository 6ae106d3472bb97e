#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::auth {

// The pages of a new organisation's way in: registration, the workspace onboarding wizard and
// the first-run set-up of an on-premises server.
void registerOnboardingPages(PageRegistry &registry);

} // namespace vando::auth
