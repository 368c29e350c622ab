/*
 * Holds the two text helpers behind content messages: one shortens a value by whole UTF-8
 * characters, the other measures how far apart two names are.
 */
#include "engine/scene_file/suggestions.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/scene_file/limits.h"

namespace plimo::scenefile {

std::string capped(std::string_view s) {
    constexpr std::string_view kEllipsis = "\u2026";
    // Characters begin at every byte that is not a UTF-8 continuation byte (10xxxxxx).
    auto starts = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    size_t chars = 0, keep = s.size();
    for (size_t i = 0; i < s.size(); ++i) {
        if (!starts(s[i])) continue;
        // With a limit of 5, keep lands on the start of the fifth character, and a sixth one
        // triggers the cut to four plus the ellipsis. Exactly five are returned whole.
        if (chars == kMaxEchoedChars - 1) keep = i;  // room for the ellipsis after this many
        if (++chars > kMaxEchoedChars) return std::string(s.substr(0, keep)) + std::string(kEllipsis);
    }
    return std::string(s);
}

int editDistance(std::string_view a, std::string_view b, int limit) {
    int diff = static_cast<int>(a.size()) - static_cast<int>(b.size());
    // A length difference above the limit already needs that many insertions, so the table is
    // skipped; limit + 1 means "too far".
    if (std::abs(diff) > limit || a.size() > 64 || b.size() > 64) return limit + 1;
    std::vector<int> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<int>(j);
    for (size_t i = 0; i < a.size(); ++i) {
        cur[0] = static_cast<int>(i) + 1;
        for (size_t j = 0; j < b.size(); ++j) {
            int cost = std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j]));
            // The cheapest of dropping a[i], inserting b[j], or matching them: "colr" to "color"
            // gives 1.
            cur[j + 1] = std::min({prev[j + 1] + 1, cur[j] + 1, prev[j] + cost});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

}  // namespace plimo::scenefile
