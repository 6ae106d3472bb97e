#pragma once

// Where the root view and the sign-in source take the remembered route and payment-return links
// from.
#include "vando_business/core/app/provisional_last_route_store.h"
