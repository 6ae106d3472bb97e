#pragma once

namespace vando {
class PageRegistry;
}

namespace vando::lms {

// The school module's pages. Registering them also names the record pages that ask for a school
// term (their institutionTermKey) after the active institution's own words.
void registerLmsPages(PageRegistry &registry);

} // namespace vando::lms
