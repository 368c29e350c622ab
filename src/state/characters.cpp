/*
 * Holds the fixed table of characters and looks a row up by id. An id that matches no row gives
 * row 0, so callers get a valid reference for any input.
 */
#include "state/characters.h"

#include "state/prefs_keys.h"

namespace plimo::characters {

const std::array<Character, 6> kAll = {{
    {Orange, 0, 300.0f, 5500, "idle", "prehorror", false, Color(), "", -1},
    {Corona, 1, 290.0f, 5650, "coronaidle", "coronahoror", true, Color(0, 1, 0, 1), keys::isFish, 0},
    {Tomato, 2, 300.0f, 5600, "tooidle", "toohorror", true, Color(1, 0, 0, 1), keys::isTomato, 1},
    {Football, 3, 320.0f, 5600, "fooidle", "foohorror", true, Color(0.5f, 0.5f, 0.5f, 1), keys::isFootball, 3},
    {Quillo, 4, 300.0f, 5500, "quilloidle", "quillohorror", false, Color(), keys::isQuillo, 4},
    {Lemon, 5, 310.0f, 5650, "lidle", "lhorror", true, Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1), keys::isLemon, 2},
}};

const Character& of(std::string_view id) {
    // Starts at 1 because row 0 is the fallback and needs no test.
    for (size_t i = 1; i < kAll.size(); ++i)
        if (id == kAll[i].id) return kAll[i];
    return kAll[0];
}

}  // namespace plimo::characters
