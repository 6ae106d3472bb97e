#pragma once

namespace vando {
class ShellExtensions;
}

namespace vando::healthcare {

// The name of the branch switcher among the header's module widgets.
inline constexpr char kHealthcareBranchSwitcher[] = "healthcareBranchSwitcher";

// The healthcare module's place in the shell: the branch switcher in the header on its pages, and
// a page built afresh (and loaded for the new branch) whenever the active branch changes.
void registerHealthcareShell(ShellExtensions &shell);

} // namespace vando::healthcare
