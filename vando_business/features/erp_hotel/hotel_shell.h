#pragma once

namespace vando {
class ShellExtensions;
}

namespace vando::hotel {

// The name of the branch switcher among the header's module widgets.
inline constexpr char kHotelBranchSwitcher[] = "hotelBranchSwitcher";

// The hotel module's place in the shell: the branch switcher in the header on its pages.
void registerHotelShell(ShellExtensions &shell);

} // namespace vando::hotel
