/*
 * Keeps one flag in step with the ball's contact: set on entry, cleared on exit.
 */
#include "hazards/resetsound.h"

#include "ball/player.h"

namespace plimo {

void resetsound::onContactBegin(const Contact& c) {
    if (player::in(c)) isfinishLazer = true;
}

void resetsound::onContactEnd(const Contact& c) {
    if (player::in(c)) isfinishLazer = false;
}

}  // namespace plimo
