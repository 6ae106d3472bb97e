#pragma once

#ifdef _WIN32

// The host's Windows calls, free of Qt: registry, command line, the hand-over beacon, desktop
// window manager, DPI, console, COM and the thread's message loop. The Qt side
// (Win32HostPlatform) only converts texts and window handles. Being free of Qt, this layer is
// compiled with MinGW-w64 on every test run (scripts/check-windows-build).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vando::host::win32 {

std::string WideToUtf8(const wchar_t *wide);
// The program's arguments after the program name, split by the Windows rules, each as UTF-8;
// empty when the command line cannot be split.
std::vector<std::string> CollectCommandLineArguments();

// The running program's full path; empty when it cannot be read or reaches MAX_PATH.
std::wstring ProgramPath();

// Writes the per-user URL protocol entries. Without a command the command key is created but
// its value is left as it was. Failures are swallowed.
void WriteUrlProtocol(const std::wstring &scheme, const std::wstring &description,
                      const std::optional<std::wstring> &command);

// A hidden top-level window of the host's class: what a later start finds by class name and
// sends its link to (WM_COPYDATA, UTF-8).
class HandOverBeacon {
public:
    using Sink = std::function<void(const std::string &utf8Link)>;

    HandOverBeacon() = default;
    ~HandOverBeacon();
    HandOverBeacon(const HandOverBeacon &) = delete;
    HandOverBeacon &operator=(const HandOverBeacon &) = delete;

    // Registers the class and creates the window once; later calls only replace the sink.
    void open(const std::wstring &className, Sink sink);
    void close(const std::wstring &className);
    bool isOpen() const { return window_ != nullptr; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    Sink sink_;
    HWND window_ = nullptr;
};

// Sends a link to the window of that class; false when no such window exists.
bool HandOverLink(const std::wstring &className, const std::string &utf8Link);

// The user's "AppsUseLightTheme"; absent when it cannot be read.
std::optional<std::uint32_t> AppsUseLightTheme();
void SetDarkTitleBar(HWND window, bool dark);
// Dots per inch of the monitor nearest to a point; 96 when the system cannot say.
int MonitorDpi(int x, int y);
void EnableNonClientDpiScaling(HWND window);

bool AttachParentConsole();
bool IsDebuggerAttached();
bool AllocateConsole();
// Points standard output and error at the console just allocated.
void RedirectStandardStreams();

bool InitializeCom();
void UninitializeCom();

// Gets, translates and dispatches the thread's messages until the quit message; answers its code.
int RunMessageLoop();
void PostQuit(int exitCode);

} // namespace vando::host::win32

#endif
