#pragma once

namespace vando {
class ShellExtensions;
}

namespace vando::lms {

// The names of the school's level switcher among the sidebar's decorations and of its calendar
// among the banners above the page.
inline constexpr char kLmsLevelSwitcher[] = "lmsLevelSwitcher";
inline constexpr char kLmsCalendarBanner[] = "lmsCalendarBanner";

// The school's place in the shell: the school modules the active institution hides leave the
// navigation, school entries take the school's own words, the level switcher follows the caption
// of "LEARNING (LMS)" and the academic calendar stands above the school pages.
void registerLmsShell(ShellExtensions &shell);

} // namespace vando::lms
