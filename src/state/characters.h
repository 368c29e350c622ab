// The six ball characters: identifiers, look indices, profiles and ownership keys. The one table
// that the ball controller, the level's look switch and the menus read.
#pragma once

#include <array>
#include <string_view>

#include "platform/math.h"

namespace plimo {

struct Character {
    std::string_view id;          ///< the text stored under "Character"
    int lookIndex;                ///< position in the content's array of character looks
    float speed;                  ///< speed factor: horizontal velocity = speed × physics step
    int jump;                     ///< upward force of one jump
    std::string_view idle;        ///< idle animation parameter
    std::string_view fright;      ///< fright animation parameter
    bool tinted;                  ///< whether the explosion takes `tint`; else the content's colour
    Color tint;
    std::string_view ownedKey;    ///< int store key that is 1 when owned; empty: always owned
    int priceIndex;               ///< entry of the shop's price list; -1: no price (always owned)
};

namespace characters {

inline constexpr std::string_view Orange = "Orange";
inline constexpr std::string_view Corona = "Corona";  ///< the fish ball
inline constexpr std::string_view Tomato = "Tomato";
inline constexpr std::string_view Football = "Football";
inline constexpr std::string_view Quillo = "Quillo";  ///< the yellow-headed ball
inline constexpr std::string_view Lemon = "Lemon";

/// In look-index order, which is also the order of the main menu's character pictures; the
/// first row is the fallback for any other text.
extern const std::array<Character, 6> kAll;

/// The row of `id`; any unlisted text, the empty one included, gives "Orange". The others are
/// tested in the order Corona, Tomato, Football, Quillo, Lemon.
const Character& of(std::string_view id);

}  // namespace characters
}  // namespace plimo
