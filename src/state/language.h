// The text language: Turkish when the store says so, English otherwise.
#pragma once

#include <string_view>

#include "platform/prefs.h"
#include "state/prefs_keys.h"

namespace plimo {

inline constexpr std::string_view kTurkish = "Turkish";
inline constexpr std::string_view kEnglish = "English";

/// Every reader tests only for "Turkish"; anything else, the empty text included, is English.
inline bool turkish(const Prefs& prefs) { return prefs.getText(keys::Language) == kTurkish; }

}  // namespace plimo
