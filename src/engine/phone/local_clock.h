// The phone's clock on the desktop: local wall-clock time in the seconds of Phone::localTime,
// from the system clock or, for a run that must not depend on the day, from PLIMO_NOW.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plimo {

/// Reads "YYYY-MM-DDTHH:MM:SS" (a real date, hours 0 to 23) as local seconds; nothing and
/// `error` (what is wrong with it) otherwise.
std::optional<std::int64_t> parseLocalTime(std::string_view text, std::string& error);

/// "YYYY-MM-DD HH:MM" of local seconds.
std::string formatLocalMinute(std::int64_t localSeconds);

/// The system clock's local time now.
std::int64_t systemLocalTime();

/// The clock a run uses: fixed at PLIMO_NOW when it is set, else the system clock.
struct PhoneClock {
    std::optional<std::int64_t> fixed;  ///< the time the clock stands at; nothing: the system clock

    std::int64_t now() const { return fixed ? *fixed : systemLocalTime(); }

    /// The clock PLIMO_NOW asks for. A malformed value gives nothing and `error`, one line
    /// naming the variable, its value and the form it needs.
    static std::optional<PhoneClock> fromEnvironment(std::string& error);
};

}  // namespace plimo
