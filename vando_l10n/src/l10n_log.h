#pragma once

#include <QLoggingCategory>

namespace vando {

// Localisation diagnostics: debug level only, never shown to the user.
Q_DECLARE_LOGGING_CATEGORY(lcVandoL10n)

} // namespace vando
