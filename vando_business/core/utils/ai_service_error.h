#pragma once

#include <QString>

#include <optional>

namespace vando {

// The message to show for the error body of an AI service answer: "detail.message", a text
// "detail", or "message"; otherwise the fallback, or the body itself when none is given.
QString aiServiceErrorMessage(const QString &answerText, const std::optional<QString> &fallback = std::nullopt);

} // namespace vando
