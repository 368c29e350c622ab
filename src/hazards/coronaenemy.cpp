#include "hazards/coronaenemy.h"

#include "ball/player.h"
#include "hazards/patrol.h"

namespace plimo {

namespace {

const Quat kFacing = Quat::euler(0.0f, 0.0f, 0.0f);
const Quat kMirrored = Quat::euler(0.0f, 180.0f, 0.0f);

}  // namespace

void coronaenemy::onStart() {
    rightdirection = true;
    leftdirection = false;
}

void coronaenemy::onContactBegin(const Contact& c) { patrol::turnAtMarker(c, rightdirection, leftdirection); }

void coronaenemy::CoronaMovement() {
    pl = &find(names::Player).require<player>();
    if (pl->isPause) return;
    if (rightdirection) move(-coronavirusSpeed, Rseed, true);
    else if (leftdirection) move(coronavirusSpeed, -Rseed, false);
}

void coronaenemy::move(float dx, float spin, bool movingLeft) {
    Object& self = object();
    Vec3 at = self.position();
    self.setPosition({at.x + dx, at.y, at.z});
    // About the world's z axis, not the enemy's own, whatever way it faces.
    self.setRotation(Quat::axisAngle({0, 0, 1}, spin) * self.rotation());
    // A facing mode replaces the roll in every frame; set in this order, bird wins.
    if (issalynghos) self.setRotation(movingLeft ? kMirrored : kFacing);
    if (bird) self.setRotation(movingLeft ? kFacing : kMirrored);
}

}  // namespace plimo
