/*
 * Places the level camera from the ball's state, looked up afresh by onFrame() before one of two
 * follow rules calls placeAt().
 */
#include "camera/camerafollow.h"

#include "ball/player.h"

namespace plimo {

void camerafollow::onFrame() {
    target = &find(names::Player);
    Pl = &target->require<player>();
    if (Pl->isdeath) return;
    if (isthereBack) forwardOnly();
    else bothWays();
}

void camerafollow::forwardOnly() {
    if (Pl->deathhh) return;
    float goal = target->position().x + offset;
    // Equality stops here too: with offset 2.5 and the ball at x 10 the goal is 12.5, so a camera
    // at 13 stays.
    if (goal <= object().position().x) return;
    if (Pl->NoneFollow) return;
    placeAt(goal);
}

void camerafollow::bothWays() {
    if (Pl->deathhh || Pl->NoneFollow) return;
    placeAt(target->position().x + offset);
}

void camerafollow::placeAt(float x) {
    Vec3 own = object().position();
    float y = ydirection ? target->position().y + yoffset : own.y;
    object().setPosition({x, y, own.z});
}

}  // namespace plimo
