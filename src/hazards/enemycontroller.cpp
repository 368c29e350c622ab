/*
 * Releases the listed arrows on the ball's entry by setting their gravity scale; entering again
 * changes nothing more.
 */
#include "hazards/enemycontroller.h"

#include "ball/player.h"

namespace plimo {

namespace {

constexpr float kArrowGravity = 5.0f;

}  // namespace

void enemycontroller::onContactBegin(const Contact& c) {
    if (!player::in(c)) return;
    for (Body* arrow : Oklar) need(arrow, "Oklar").setGravityScale(kArrowGravity);
}

}  // namespace plimo
