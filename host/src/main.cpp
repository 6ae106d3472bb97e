#include "host/src/host_main.h"

#ifdef _WIN32
#include "host/src/win32_host_platform.h"
#else
#include "host/src/portable_host_platform.h"
#endif

#include <QApplication>

namespace {
// Names the per-user preferences file and folders of the application.
void nameApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Vando"));
    QApplication::setApplicationName(QStringLiteral("vando_business"));
}
} // namespace

#ifdef _WIN32
#include <windows.h>

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int)
{
    // Qt reads the real command line itself on Windows; the arguments for the application come
    // from CollectCommandLineArguments.
    static char programName[] = "vando_business";
    char *argv[] = {programName, nullptr};
    int argc = 1;
    QApplication app(argc, argv);
    nameApplication();
    QApplication::setQuitOnLastWindowClosed(false);
    vando::host::Win32HostPlatform platform;
    return vando::host::HostMain(platform);
}
#else
int main(int argc, char **argv)
{
    // Taken before Qt sees argv: the application gets the arguments exactly as they were given.
    std::vector<std::string> arguments = vando::host::CollectCommandLineArguments(argc, argv);
    QApplication app(argc, argv);
    nameApplication();
    // The main window decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    vando::host::PortableHostPlatform platform(std::move(arguments));
    return vando::host::HostMain(platform);
}
#endif
