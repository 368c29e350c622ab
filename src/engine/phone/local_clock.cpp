/*
 * Converts between calendar text and a count of seconds since 1970-01-01T00:00, taken in local
 * time with no zone attached. Parsed times and the system's time both go through fromCivil, so
 * they share one scale and can be compared, but neither matches UTC time stamps unless local time
 * is UTC. The environment can replace the default clock by a time in the parsed form.
 */
#include "engine/phone/local_clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/strings.h"

namespace plimo {

namespace {

constexpr std::int64_t kDay = 86400;

// Accepts plain digits only, no sign or space. The caller must make sure that the range lies
// inside s.
bool digits(std::string_view s, size_t at, size_t count, int& out) {
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Expects fields already checked. 1970-01-02T00:01:00 is one day and 60 seconds, so 86460.
std::int64_t fromCivil(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * kDay + hour * 3600 + minute * 60 + second;
}

}  // namespace

std::optional<std::int64_t> parseLocalTime(std::string_view text, std::string& error) {
    // YYYY-MM-DDTHH:MM:SS, nothing more or less.
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    // The length test comes first, so the indexing after it cannot run past a shorter text.
    const bool shaped = text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' &&
                        text[16] == ':' && digits(text, 0, 4, y) && digits(text, 5, 2, mo) && digits(text, 8, 2, d) &&
                        digits(text, 11, 2, h) && digits(text, 14, 2, mi) && digits(text, 17, 2, s);
    if (!shaped) {
        error = "not of the form YYYY-MM-DDTHH:MM:SS";
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                                           std::chrono::day{static_cast<unsigned>(d)}};
    // Knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    if (!date.ok()) {
        error = "there is no such date";
        return std::nullopt;
    }
    // Upper bounds are enough, because digits cannot produce a negative number. 24:00:00 and a
    // leap second written as :60 are refused.
    if (h > 23 || mi > 59 || s > 59) {
        error = "there is no such time of day";
        return std::nullopt;
    }
    return fromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d), h, mi, s);
}

std::string formatLocalMinute(std::int64_t localSeconds) {
    using namespace std::chrono;
    // Floor division: times before 1970 still land on their own day.
    std::int64_t days = localSeconds / kDay;
    std::int64_t rest = localSeconds % kDay;
    // Division rounds towards zero, so -60 gives day 0 and rest -60; the correction makes that day
    // -1 and rest 86340, which is 1969-12-31 23:59.
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(rest / 3600),
                  static_cast<int>(rest % 3600 / 60));
    return buf;
}

std::int64_t systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Applies the system's time zone and daylight saving, so the resulting count jumps when the
    // local clocks are changed.
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return fromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                     static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min, local.tm_sec);
}

std::optional<PhoneClock> PhoneClock::fromEnvironment(std::string& error) {
    const char* value = std::getenv("PLIMO_NOW");
    // An empty value counts as unset and is no error.
    if (!value || !*value) return PhoneClock{};
    std::string why;
    std::optional<std::int64_t> t = parseLocalTime(value, why);
    if (!t) {
        error = "PLIMO_NOW=" + inQuotes(value) + " is not a local time: " + why +
                " (like 2024-12-31T09:00:00; leave it unset for the system clock)";
        return std::nullopt;
    }
    return PhoneClock{t};
}

}  // namespace plimo
