#include "user_profile.h"

namespace vando {

std::optional<UserProfile> UserProfile::fromJson(const Json &value)
{
    if (!value.is_object())
        return std::nullopt;
    for (const char *flag : {"must_change_password", "two_factor_enabled"}) {
        const Json *entry = json::find(value, flag);
        if (entry && !entry->is_null() && !entry->is_boolean())
            return std::nullopt;
    }
    UserProfile profile;
    profile.id = json::optText(value, "id");
    profile.username = json::optText(value, "username");
    profile.email = json::optText(value, "email");
    if (const Json *flag = json::find(value, "must_change_password"); flag && flag->is_boolean())
        profile.mustChangePassword = flag->get<bool>();
    profile.employeeId = json::optText(value, "employee_id");
    return profile;
}

} // namespace vando
