// Payment-return links and push messages: both come from outside and name a page to open.
#include "fuzz/fuzz_input.h"
#include "vando_business/core/services/push/push_routes.h"
#include "vando_core/src/json/json.h"
#include "vando_core/src/log/link_for_log.h"
#include "vando_core/src/services/last_route_store.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const QString link = in.text();

    const std::optional<QString> route = routeFromPaymentReturn(QUrl(link));
    if (route)
        VANDO_FUZZ_CHECK(route->startsWith(u'/'));
    const QString logged = linkForLog(link);
    VANDO_FUZZ_CHECK(!logged.contains(u'?') && !logged.contains(u'#'));
    VANDO_FUZZ_CHECK(link.startsWith(logged));

    // The rest of the input is a push message's data map.
    const QByteArray payload = in.rest();
    const Json pushData = json::parse(QByteArrayView(payload)).value_or(Json::object());
    const std::optional<QString> pushRoute = PushRoutes::extractRouteFromPushData(pushData);
    if (pushRoute)
        (void)PushRoutes::isSafeInAppRoute(*pushRoute);
    (void)PushRoutes::isSafeInAppRoute(link);
    (void)PushRoutes::encodeQueryComponent(link);
    PushFailure failure;
    failure.data = pushData;
    failure.text = link;
    (void)PushRoutes::formatFailure(failure);
    return 0;
}
