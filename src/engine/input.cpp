// Key names as input scripts, messages and the front end's key map write them.
#include <array>

#include "platform/input.h"

namespace plimo {

namespace {

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// In the order of the Key enumeration.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Escape", "Enter", "Tab", "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl",
    "Left", "Right", "Up", "Down",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

}  // namespace

std::string_view keyName(Key k) {
    auto i = static_cast<size_t>(k);
    return i < kKeyCount ? kNames[i] : std::string_view("?");
}

std::optional<Key> keyFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyCount; ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace plimo
