// Gateway URLs as the user types them on the connect screen.
#include "fuzz/fuzz_input.h"
#include "vando_core/src/server/server_config.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const QString text = in.text();
    const std::optional<QString> error = ServerConfig::gatewayUrlError(text);
    if (!error) {
        // An accepted gateway is an https URL (or http to this machine) with a host and nothing
        // a request could carry along: no credentials, query or fragment.
        const QUrl url(text.trimmed(), QUrl::StrictMode);
        VANDO_FUZZ_CHECK(url.isValid() && !url.host().isEmpty());
        VANDO_FUZZ_CHECK(url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment());
        const QString scheme = url.scheme().toLower();
        VANDO_FUZZ_CHECK(scheme == u"https" || scheme == u"http");
        const QString base = ServerConfig::withoutTrailingSlash(text.trimmed()) + QStringLiteral("/api/v1");
        VANDO_FUZZ_CHECK(QUrl(base).isValid());
    }
    return 0;
}
