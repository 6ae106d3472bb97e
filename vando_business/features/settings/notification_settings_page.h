#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

class QWidget;

namespace vando::settings {

// The tenant's notification channels, digest and per-category choices, with a test send.
class NotificationSettingsPage {
public:
    static QWidget *create(QWidget *parent);

    // The status line of a test send from its answer (status, body) and the push problem, if any;
    // second: whether it reads as an error.
    static std::pair<QString, bool> testOutcome(int status, const Json &body, const QString &message, const QString &pushProblem);
};

} // namespace vando::settings
