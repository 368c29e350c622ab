/*
 * The ball's entry pushes it once, plays the sound and sets the animation flag that its exit
 * clears.
 */
#include "hazards/jumppl.h"

#include "ball/player.h"

namespace plimo {

void jumppl::onStart() { YaySound = &find(names::YaySound).require<SoundSource>(); }

void jumppl::onContactBegin(const Contact& c) {
    if (!player::in(c)) return;
    object().require<Animator>().setBool(names::icerde, true);
    // The direction follows the pad's rotation: turned by 90 degrees, it pushes sideways.
    c.other->require<Body>().addForce(object().up().xy() * jumpforce);
    YaySound->play();
}

void jumppl::onContactEnd(const Contact& c) {
    if (player::in(c)) object().require<Animator>().setBool(names::icerde, false);
}

}  // namespace plimo
