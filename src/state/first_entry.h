// The main menu's first-entry rule, shared by the menu and the character shop: the first time
// either starts, music and sound are switched fully on; later starts keep the player's choice.
#pragma once

#include "platform/prefs.h"
#include "state/prefs_keys.h"

namespace plimo {

/// Raises "FirstEn" by one and writes 1.0 under "Music" and "Sound" when it reads 0 or less.
/// Returns "FirstEn" as it stands afterwards.
inline int applyFirstEntry(Prefs& prefs) {
    int entered = prefs.getInt(keys::FirstEn);
    if (entered <= 0) {
        entered += 1;
        prefs.setInt(keys::FirstEn, entered);
        prefs.setFloat(keys::Music, 1.0f);
        prefs.setFloat(keys::Sound, 1.0f);
    }
    return entered;
}

}  // namespace plimo
