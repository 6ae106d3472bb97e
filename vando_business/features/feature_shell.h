#pragma once

namespace vando {

class ShellExtensions;

// Lets every module add its part of the shell (header widgets, banners, sidebar decorations,
// navigation rules, the bell); the root view runs it beside the page registration.
void registerFeatureShell(ShellExtensions &shell);

} // namespace vando
