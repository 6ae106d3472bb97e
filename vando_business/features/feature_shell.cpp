#include "vando_business/features/feature_shell.h"

#include "vando_business/features/erp_healthcare/healthcare_shell.h"
#include "vando_business/features/erp_hotel/hotel_shell.h"
#include "vando_business/features/erp_lms/lms_shell.h"
#include "vando_business/features/notifications/notifications_shell.h"

namespace vando {

void registerFeatureShell(ShellExtensions &shell)
{
    healthcare::registerHealthcareShell(shell);
    hotel::registerHotelShell(shell);
    lms::registerLmsShell(shell);
    notifications::registerNotificationsShell(shell);
}

} // namespace vando
