#pragma once

#include "host/src/wide_text.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace vando::host {

class HostPlatform;

inline constexpr char kPaymentReturnPrefix[] = "vando-business://payment-return";
inline constexpr char kUrlScheme[] = "vando-business";
inline constexpr char kUrlProtocolDescription[] = "URL:Vando Divoruza Payment Return";
inline constexpr char kHostWindowClass[] = "VANDO_BUSINESS_HOST_WINDOW";
inline constexpr char kWindowTitle[] = "vando_business";
inline constexpr QPoint kWindowOrigin{10, 10};
inline constexpr QSize kWindowSize{1280, 720};
// The Windows path limit; a longer program path is never written into the link command.
inline constexpr int kMaxProgramPath = 260;

int HostMain(HostPlatform &platform);

void RegisterPaymentReturnProtocol(HostPlatform &platform);
// The program path to register, or nothing when it is empty or reaches the path limit.
std::optional<QString> RegistrableProgramPath(const QString &programPath);
// The Windows command value: the quoted program path, a blank, and the quoted "%1".
QString ProtocolCommandText(const QString &programPath);

// Exactly one argument that begins with the payment-return prefix, compared byte for byte.
bool IsPaymentReturnHandOver(const std::vector<std::string> &arguments);
// Hands a lone payment-return link to a running instance; true when this start must end.
bool TryHandOver(HostPlatform &platform, const std::vector<std::string> &arguments);

// Every argument after the program, each checked to be UTF-8; one that is not becomes the empty
// text, as an argument that does not convert does on Windows.
std::vector<std::string> CollectCommandLineArguments(int argc, const char *const *argv);

void OpenDebugConsole(HostPlatform &platform);

// Logical placement times DPI / 96, each value truncated toward zero.
QRect ScaleToDpi(QPoint origin, QSize size, int dpi);

} // namespace vando::host
