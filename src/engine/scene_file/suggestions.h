// Texts shared by content messages: quoting a value (cut when long), and the closest name to a
// misspelt one.
#pragma once

#include <string>
#include <string_view>

#include "engine/strings.h"

namespace plimo::scenefile {

/// A value from content as a message shows it: whole up to kMaxEchoedChars characters, else
/// cut to that many with "…" as the last, never inside a UTF-8 character. Cutting a cut value
/// again changes nothing.
std::string capped(std::string_view s);

/// The value in double quotes, as messages show names, texts and paths written in content.
inline std::string q(std::string_view s) { return inQuotes(capped(s)); }

/// Case-insensitive edit distance, giving up above `limit`.
int editDistance(std::string_view a, std::string_view b, int limit);

/// " (did you mean \"color\"?)" for the candidate closest to `word` (at most two edits away,
/// the alphabetically first of equals), or "" when none is close.
template <class Names>
std::string didYouMean(std::string_view word, const Names& candidates) {
    int best = 3;
    std::string_view pick;
    for (std::string_view c : candidates) {
        if (c == word) continue;
        int d = editDistance(word, c, 2);
        if (d < best || (d == best && !pick.empty() && c < pick)) {
            best = d;
            pick = c;
        }
    }
    return pick.empty() ? std::string() : " (did you mean " + q(pick) + "?)";
}

}  // namespace plimo::scenefile
