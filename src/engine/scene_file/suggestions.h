// Texts shared by content messages: quoting a name, and the closest name to a misspelt one.
#pragma once

#include <string>
#include <string_view>

#include "engine/strings.h"

namespace plimo::scenefile {

/// The name in double quotes, as messages show names (the engine's one quoting helper).
inline std::string q(std::string_view s) { return inQuotes(s); }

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
