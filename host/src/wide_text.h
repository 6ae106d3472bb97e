#pragma once

#include <string>

// Kept free of Qt: the Windows layer that uses it is also compiled on its own with MinGW-w64.
namespace vando::host {

inline constexpr int kMaxWideUnits = 32767;

// Strict conversion of at most the first 32,767 units; invalid UTF-16 or an absent text gives
// the empty text.
std::string WideToUtf8(const char16_t *wide);

} // namespace vando::host
