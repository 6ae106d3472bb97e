#include "log_categories.h"

Q_LOGGING_CATEGORY(vandoNetwork, "vando.network")
Q_LOGGING_CATEGORY(vandoStorage, "vando.storage")
Q_LOGGING_CATEGORY(vandoAuth, "vando.auth")
