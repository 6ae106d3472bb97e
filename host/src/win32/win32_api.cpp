#ifdef _WIN32

#include "host/src/win32/win32_api.h"

#include "host/src/wide_text.h"

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#ifdef _MSC_VER
#pragma comment(lib, "advapi32.lib")
#pragma comment(lib, "dwmapi.lib")
#pragma comment(lib, "ole32.lib")
#pragma comment(lib, "shell32.lib")
#endif

namespace vando::host::win32 {

namespace {

// The hand-over message carries the link as UTF-8 under this tag.
constexpr ULONG_PTR kHandOverTag = 0x56414e44; // "VAND"
// The longest link a beacon accepts; a payment-return link is a few hundred bytes.
constexpr DWORD kMaxHandOverBytes = 64 * 1024;
constexpr DWORD kDarkModeAttribute = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

bool setStringValue(HKEY key, const wchar_t *name, const std::wstring &data)
{
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(data.c_str()), bytes)
        == ERROR_SUCCESS;
}

} // namespace

std::string WideToUtf8(const wchar_t *wide)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return vando::host::WideToUtf8(reinterpret_cast<const char16_t *>(wide));
}

std::vector<std::string> CollectCommandLineArguments()
{
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(WideToUtf8(argv[i]));
    LocalFree(argv);
    return arguments;
}

std::wstring ProgramPath()
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A path that fills the buffer was cut off; it is treated as too long.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(buffer, length);
}

void WriteUrlProtocol(const std::wstring &scheme, const std::wstring &description,
                      const std::optional<std::wstring> &command)
{
    const std::wstring root = L"Software\\Classes\\" + scheme;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    setStringValue(key, nullptr, description);
    setStringValue(key, L"URL Protocol", std::wstring());
    RegCloseKey(key);

    const std::wstring commandKey = root + L"\\shell\\open\\command";
    if (RegCreateKeyExW(HKEY_CURRENT_USER, commandKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    if (command)
        setStringValue(key, nullptr, *command);
    RegCloseKey(key);
}

HandOverBeacon::~HandOverBeacon()
{
    if (window_)
        DestroyWindow(window_);
}

LRESULT CALLBACK HandOverBeacon::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto *self = reinterpret_cast<HandOverBeacon *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == WM_COPYDATA) {
        // Any process of the desktop can send this; only a tagged, bounded text is taken.
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lparam);
        if (data && data->dwData == kHandOverTag && data->lpData && data->cbData <= kMaxHandOverBytes
            && self->sink_) {
            self->sink_(std::string(static_cast<const char *>(data->lpData), data->cbData));
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void HandOverBeacon::open(const std::wstring &className, Sink sink)
{
    sink_ = std::move(sink);
    if (window_)
        return;
    WNDCLASSW windowClass{};
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className.c_str();
    windowClass.lpfnWndProc = &HandOverBeacon::WindowProc;
    RegisterClassW(&windowClass);
    // The visible window is the toolkit's own; this hidden top-level window of the host's class is
    // what a later start finds by class name and sends its link to.
    window_ = CreateWindowExW(0, className.c_str(), L"vando_business", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
}

void HandOverBeacon::close(const std::wstring &className)
{
    if (window_) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
    UnregisterClassW(className.c_str(), GetModuleHandleW(nullptr));
}

bool HandOverLink(const std::wstring &className, const std::string &utf8Link)
{
    HWND running = FindWindowW(className.c_str(), nullptr);
    if (!running)
        return false;
    COPYDATASTRUCT data{};
    data.dwData = kHandOverTag;
    data.cbData = static_cast<DWORD>(utf8Link.size());
    data.lpData = const_cast<char *>(utf8Link.data());
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                        2000, &ignored);
    return true;
}

std::optional<std::uint32_t> AppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void SetDarkTitleBar(HWND window, bool dark)
{
    const BOOL enabled = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kDarkModeAttribute, &enabled, sizeof(enabled));
}

int MonitorDpi(int x, int y)
{
    const POINT point{x, y};
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (shcore) {
        if (auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(
                reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor"))))
            getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY);
        FreeLibrary(shcore);
    }
    return static_cast<int>(dpiX);
}

void EnableNonClientDpiScaling(HWND window)
{
    using EnableNonClientDpiScalingFn = BOOL(WINAPI *)(HWND);
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    if (auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
            reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
        enable(window);
    FreeLibrary(user32);
}

bool AttachParentConsole()
{
    return AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
}

bool IsDebuggerAttached()
{
    return IsDebuggerPresent() != FALSE;
}

bool AllocateConsole()
{
    return AllocConsole() != FALSE;
}

void RedirectStandardStreams()
{
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

bool InitializeCom()
{
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void UninitializeCom()
{
    CoUninitialize();
}

int RunMessageLoop()
{
    // Qt's windows and timers are driven by ordinary thread messages, so the plain loop serves
    // them as well as the beacon.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void PostQuit(int exitCode)
{
    PostQuitMessage(exitCode);
}

} // namespace vando::host::win32

#endif
