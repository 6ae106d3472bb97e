#pragma once

#include "vando_core/src/json/json.h"

#include <QString>

#include <optional>

namespace vando {

// The typed view of the stored user record.
struct UserProfile {
    std::optional<QString> id;
    std::optional<QString> username;
    std::optional<QString> email;
    std::optional<bool> mustChangePassword;
    std::optional<QString> employeeId;

    // Absent when value is not an object, or when "must_change_password" or
    // "two_factor_enabled" is present and not a boolean.
    static std::optional<UserProfile> fromJson(const Json &value);
};

} // namespace vando
