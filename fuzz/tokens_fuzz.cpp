// Tokens: the expiry the client reads from a stored access token.
#include "fuzz/fuzz_input.h"
#include "vando_core/src/auth/token_storage.h"

#include <QDateTime>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const QString token = in.text();
    const std::optional<QDateTime> expiry = TokenStorage::tokenExpiry(token);
    if (expiry)
        VANDO_FUZZ_CHECK(expiry->isValid());
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const bool valid = TokenStorage::isTokenValidAt(token, now);
    VANDO_FUZZ_CHECK(!valid || expiry.has_value());
    return 0;
}
