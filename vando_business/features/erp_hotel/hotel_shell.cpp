#include "vando_business/features/erp_hotel/hotel_shell.h"

#include "vando_business/features/erp_hotel/hotel_branch_switcher.h"
#include "vando_business/shared/layout/shell_extensions.h"

namespace vando::hotel {

void registerHotelShell(ShellExtensions &shell)
{
    shell.addHeaderWidget({
        .name = QString::fromLatin1(kHotelBranchSwitcher),
        .showsOn = [](const QString &path) { return path.startsWith(QLatin1String("/hotel")); },
        .create = [](QWidget *parent) -> QWidget * { return new HotelBranchSwitcher(parent); },
    });
}

} // namespace vando::hotel
