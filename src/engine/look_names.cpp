#include "engine/look_names.h"

#include <algorithm>

namespace plimo::looks {

namespace {

constexpr std::string_view kCharacters[] = {"orange", "fish", "tomato", "football", "lemon", "quillo"};
constexpr std::string_view kProps[] = {
    "star", "flag", "spikes", "spring", "saw", "checkpoint", "cloud", "water", "crate", "grass",
    // Levels 6 and 7: the underground and the darkness.
    "virus", "spider", "flower", "seed", "arrow", "boulder", "cave-rock", "cave-ceiling", "torch", "laser-emitter",
    "saw-mount", "lantern",
    // The clouds (level 8) and the keep (level 9).
    "cloud-platform", "storm-cloud", "lightning", "plank", "jump-pad", "key", "door", "keyhole", "stone",
    // The menus.
    "locket", "padlock", "speaker",
    // Levels 10 to 12: the balloon craft and the two bosses.
    "balloon", "basket", "bulletboss", "bullet", "laserboss", "emitter"};

bool contains(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::span<const std::string_view> characters() { return kCharacters; }
std::span<const std::string_view> props() { return kProps; }

bool known(std::string_view look) {
    if (contains(kCharacters, look) || contains(kProps, look)) return true;
    if (look.size() > kFrightSuffix.size() && look.ends_with(kFrightSuffix))
        return contains(kCharacters, look.substr(0, look.size() - kFrightSuffix.size()));
    return false;
}

}  // namespace plimo::looks
