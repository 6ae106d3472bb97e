#pragma once

#include <QLoggingCategory>

// Diagnostic channels of the core. Nothing secret (tokens, passwords, keys) is ever written to them.
Q_DECLARE_LOGGING_CATEGORY(vandoNetwork) // "vando.network"
Q_DECLARE_LOGGING_CATEGORY(vandoStorage) // "vando.storage"
Q_DECLARE_LOGGING_CATEGORY(vandoAuth)    // "vando.auth"
