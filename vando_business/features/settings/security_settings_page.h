#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

#include <optional>

class QWidget;

namespace vando::settings {

// The tenant's password, two-factor, session, lock-out and token-lifetime policy.
class SecuritySettingsPage {
public:
    static QWidget *create(QWidget *parent);

    // The thirteen members, each with its default.
    static Json defaults();
    // Reads the members in order into `into`; a member of the wrong type stops the reading there
    // and answers false (the members from it on keep what `into` held).
    static bool readPolicy(const Json &payload, Json &into);
    // Why a typed number cannot be saved for the member, or nothing when it can.
    static std::optional<QString> numberProblem(const QString &key, const QString &typed);
};

} // namespace vando::settings
