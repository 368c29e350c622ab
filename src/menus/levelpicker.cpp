#include "menus/levelpicker.h"

#include "state/characters.h"
#include "state/language.h"
#include "state/prefs_keys.h"

namespace plimo {

void levelpicker::onSetUp() {
    if (SeaNotice) SeaNotice->text = std::string(turkish(prefs()) ? kSeaNoticeTurkish : kSeaNoticeEnglish);
}

void levelpicker::onStart() { firstRun(); }

// The main menu's rule: the first entry switches music and sound on; a level started before it
// reads both as 0 and plays silently.
void levelpicker::firstRun() {
    Prefs& p = prefs();
    const int entered = p.getInt(keys::FirstEn);
    if (entered > 0) return;
    p.setInt(keys::FirstEn, entered + 1);
    p.setFloat(keys::Music, 1.0f);
    p.setFloat(keys::Sound, 1.0f);
}

void levelpicker::GetButtonName(int n) {
    prefs().setInt(keys::GetBtn, n);
    engine().loadScene(n + 1);
}

void levelpicker::PlayWithFish(int n) {
    prefs().setText(keys::Character, characters::Corona);
    GetButtonName(n);
}

}  // namespace plimo
