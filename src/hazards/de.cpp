#include "hazards/de.h"

#include "ball/player.h"
#include "state/names.h"

namespace plimo {

void de::onContactBegin(const Contact& c) {
    if (!player::in(c)) return;
    object().require<Animator>().setBool(names::de, true);
    need(Wood, "Wood").require<Animator>().setBool(names::ed, true);
}

void de::onContactEnd(const Contact& c) {
    // The partner's "ed" stays on: its part has been set going for good.
    if (player::in(c)) object().require<Animator>().setBool(names::de, false);
}

}  // namespace plimo
