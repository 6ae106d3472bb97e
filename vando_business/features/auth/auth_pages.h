#pragma once

#include <QString>

#include <optional>

namespace vando {
class PageRegistry;
}

namespace vando::auth {

// Where the connect page leads once a gateway is stored: back to the password link that was
// opened without one, else the sign-in page.
QString afterConnectLocation(const std::optional<QString> &returnTo);

// The pages before the main layout and the account profile, under the "auth/" keys.
void registerAuthPages(PageRegistry &registry);

} // namespace vando::auth
