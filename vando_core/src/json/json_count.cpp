#include "vando_core/src/json/json_count.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vando::json {

std::optional<qint64> countOf(const Json &value)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    if (value.is_number_unsigned()) {
        const std::uint64_t n = value.get<std::uint64_t>();
        return n > std::uint64_t(most) ? most : qint64(n);
    }
    if (value.is_number_integer())
        return std::max<qint64>(value.get<qint64>(), 0);
    if (!value.is_number_float())
        return std::nullopt;
    const double d = value.get<double>();
    if (std::isnan(d) || d <= 0)
        return 0;
    // 2^63 is exactly representable and the first double past the range; a double below it
    // converts exactly once its fraction is cut.
    if (d >= 9223372036854775808.0)
        return most;
    return qint64(std::trunc(d));
}

std::optional<qint64> count(const Json &object, std::string_view key)
{
    const Json *entry = find(object, key);
    return entry ? countOf(*entry) : std::nullopt;
}

} // namespace vando::json
