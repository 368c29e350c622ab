/*
 * Composes one z-axis step onto the local rotation per frame unless the player reports a pause.
 */
#include "hazards/rotate.h"

#include "ball/player.h"

namespace plimo {

void rotate::onFrame() {
    Mg = &find(names::Player).require<player>();
    if (Mg->isPause) return;
    object().setLocalRotation(object().localRotation() * Quat::axisAngle({0, 0, 1}, Rseed));
}

}  // namespace plimo
