#include "vando_business/core/utils/ai_service_error.h"

#include "vando_core/src/json/json.h"

namespace vando {

QString aiServiceErrorMessage(const QString &answerText, const std::optional<QString> &fallback)
{
    const QString otherwise = fallback.value_or(answerText);
    const std::optional<Json> decoded = json::parse(answerText);
    if (!decoded || !decoded->is_object())
        return otherwise;
    if (const Json *detail = json::find(*decoded, "detail")) {
        if (detail->is_object()) {
            const Json *message = json::find(*detail, "message");
            if (message && message->is_string())
                return json::toQString(message->get<std::string>());
        } else if (detail->is_string()) {
            return json::toQString(detail->get<std::string>());
        }
    }
    const Json *message = json::find(*decoded, "message");
    if (message && message->is_string())
        return json::toQString(message->get<std::string>());
    return otherwise;
}

} // namespace vando
