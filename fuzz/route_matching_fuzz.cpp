// Route matching and resolution of any location, signed in and out.
#include "fuzz/fuzz_input.h"
#include "vando_business/core/router/app_route_table.h"
#include "vando_business/core/router/route_location.h"
#include "vando_business/core/router/route_resolver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const quint8 who = in.byte();
    const QString location = in.text();

    static const RouteResolver resolver(appRouteTable());
    SignInSnapshot state;
    state.isServerConfigured = (who & 1) != 0;
    state.isLoggedIn = (who & 2) != 0;
    if (who & 4)
        state.activeRole = QStringLiteral("admin");
    state.isCheckingSession = (who & 16) != 0;
    state.employeeSelectionRequired = (who & 32) != 0;
    if (who & 8) {
        state.lastRoute = in.text();
        state.lastRouteRestorable = (who & 64) != 0;
    }

    const RouteLocation parsed = RouteLocation::parse(location);
    (void)appRouteTable().match(parsed.path);
    const Resolution r = resolver.resolve(location, state);
    VANDO_FUZZ_CHECK(r.isPage() || !r.error.isEmpty());
    VANDO_FUZZ_CHECK(!r.pageKey.isEmpty());
    return 0;
}
