#pragma once

// Where the controllers take the authentication service, its session records and the role policy
// from.
#include "vando_auth/src/provisional_auth_service.h"
