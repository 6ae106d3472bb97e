#ifdef _WIN32

#include "host/src/win32_host_platform.h"

#include "host/src/host_main.h"

#include <QCoreApplication>
#include <QWidget>

#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#pragma comment(lib, "dwmapi.lib")
#pragma comment(lib, "ole32.lib")
#pragma comment(lib, "shell32.lib")

namespace vando::host {

namespace {

// The hand-over message carries the link as UTF-8 under this tag.
constexpr ULONG_PTR kHandOverTag = 0x56414e44; // "VAND"
constexpr DWORD kDarkModeAttribute = 20;       // DWMWA_USE_IMMERSIVE_DARK_MODE
constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

std::wstring toWide(const QString &text)
{
    return text.toStdWString();
}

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
    return WideToUtf8(reinterpret_cast<const char16_t *>(wide));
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

// Per-monitor DPI awareness (version 2) is declared by Qt when the application object is made,
// before this platform exists.
Win32HostPlatform::Win32HostPlatform() = default;

Win32HostPlatform::~Win32HostPlatform()
{
    if (beacon_)
        DestroyWindow(beacon_);
}

std::vector<std::string> Win32HostPlatform::commandLineArguments()
{
    return CollectCommandLineArguments();
}

QString Win32HostPlatform::programPath()
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A path that fills the buffer was cut off; it is treated as too long.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
}

QString Win32HostPlatform::programFolder()
{
    return QCoreApplication::applicationDirPath();
}

void Win32HostPlatform::writeUrlProtocol(const UrlProtocolRegistration &registration)
{
    const std::wstring root = L"Software\\Classes\\" + toWide(registration.scheme);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    setStringValue(key, nullptr, toWide(registration.description));
    setStringValue(key, L"URL Protocol", std::wstring());
    RegCloseKey(key);

    const std::wstring commandKey = root + L"\\shell\\open\\command";
    if (RegCreateKeyExW(HKEY_CURRENT_USER, commandKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    if (registration.programPath)
        setStringValue(key, nullptr, toWide(ProtocolCommandText(*registration.programPath)));
    RegCloseKey(key);
}

LRESULT CALLBACK Win32HostPlatform::HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<CREATESTRUCTW *>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto *self = reinterpret_cast<Win32HostPlatform *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == WM_COPYDATA) {
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lparam);
        if (data && data->dwData == kHandOverTag && data->lpData && self->sink_) {
            self->sink_(QString::fromUtf8(static_cast<const char *>(data->lpData),
                                          static_cast<qsizetype>(data->cbData)));
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

void Win32HostPlatform::registerWindowClass(const QString &className, HandOverSink sink)
{
    sink_ = std::move(sink);
    if (beacon_)
        return;
    const std::wstring name = toWide(className);
    WNDCLASSW windowClass{};
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101));
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name.c_str();
    windowClass.lpfnWndProc = &Win32HostPlatform::HostWindowProc;
    RegisterClassW(&windowClass);
    // The visible window is the toolkit's own; this hidden top-level window of the host's class is
    // what a later start finds by class name and sends its link to.
    beacon_ = CreateWindowExW(0, name.c_str(), L"vando_business", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
}

void Win32HostPlatform::unregisterWindowClass(const QString &className)
{
    if (beacon_) {
        DestroyWindow(beacon_);
        beacon_ = nullptr;
    }
    UnregisterClassW(toWide(className).c_str(), GetModuleHandleW(nullptr));
}

bool Win32HostPlatform::handOverLink(const QString &className, const QString &link)
{
    HWND running = FindWindowW(toWide(className).c_str(), nullptr);
    if (!running)
        return false;
    const QByteArray utf8 = link.toUtf8();
    COPYDATASTRUCT data{};
    data.dwData = kHandOverTag;
    data.cbData = static_cast<DWORD>(utf8.size());
    data.lpData = const_cast<char *>(utf8.constData());
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                        2000, &ignored);
    return true;
}

std::optional<quint32> Win32HostPlatform::appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<quint32>(value);
}

void Win32HostPlatform::setDarkTitleBar(QWidget *window, bool dark)
{
    const BOOL enabled = dark ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), kDarkModeAttribute, &enabled,
                          sizeof(enabled));
}

int Win32HostPlatform::monitorDpi(QPoint logicalPoint)
{
    const POINT point{logicalPoint.x(), logicalPoint.y()};
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    UINT dpiX = 96;
    UINT dpiY = 96;
    if (shcore) {
        if (auto getDpi = reinterpret_cast<GetDpiForMonitorFn>(GetProcAddress(shcore, "GetDpiForMonitor")))
            getDpi(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY);
        FreeLibrary(shcore);
    }
    return static_cast<int>(dpiX);
}

void Win32HostPlatform::enableNonClientDpiScaling(QWidget *window)
{
    using EnableNonClientDpiScalingFn = BOOL(WINAPI *)(HWND);
    HMODULE user32 = LoadLibraryW(L"User32.dll");
    if (!user32)
        return;
    if (auto enable = reinterpret_cast<EnableNonClientDpiScalingFn>(
            GetProcAddress(user32, "EnableNonClientDpiScaling")))
        enable(reinterpret_cast<HWND>(window->winId()));
    FreeLibrary(user32);
}

bool Win32HostPlatform::attachParentConsole()
{
    return AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
}

bool Win32HostPlatform::isDebuggerPresent()
{
    return IsDebuggerPresent() != FALSE;
}

bool Win32HostPlatform::allocateConsole()
{
    return AllocConsole() != FALSE;
}

void Win32HostPlatform::redirectStandardStreams()
{
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

bool Win32HostPlatform::initializeCom()
{
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void Win32HostPlatform::uninitializeCom()
{
    CoUninitialize();
}

int Win32HostPlatform::runMessageLoop()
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

void Win32HostPlatform::postQuit(int exitCode)
{
    PostQuitMessage(exitCode);
}

} // namespace vando::host

#endif
