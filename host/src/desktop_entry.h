#pragma once

#include <QString>

#include <optional>

namespace vando::host {

// The per-user desktop entry that makes the desktop hand "vando-business:" links to the program,
// standing in for the Windows registry entries of the URL protocol.
inline constexpr char kDesktopEntryFileName[] = "vando-business.desktop";

// The folder of per-user desktop entries: $XDG_DATA_HOME/applications, or
// ~/.local/share/applications when XDG_DATA_HOME is unset or not absolute.
QString XdgApplicationsFolder();

// The Exec value: the program path as one quoted argument followed by %u. Nothing when the path
// holds a control character, which no desktop entry line can carry safely.
std::optional<QString> DesktopExecLine(const QString &programPath);

// The Exec value of an existing entry, if it has one.
std::optional<QString> ExistingExecLine(const QString &entryText);

// The whole entry; without an Exec value when `exec` is absent.
QString DesktopEntryText(const QString &scheme, const QString &description,
                         const std::optional<QString> &exec);

} // namespace vando::host
