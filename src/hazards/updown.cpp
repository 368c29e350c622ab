/*
 * Contacts set the direction flags, and the frame step reads them to shift y alone.
 */
#include "hazards/updown.h"

#include "ball/player.h"
#include "hazards/patrol.h"

namespace plimo {

void updown::onStart() {
    rightdirection = true;
    leftdirection = false;
}

void updown::onContactBegin(const Contact& c) { patrol::turnAtMarker(c, rightdirection, leftdirection); }

// With EnemySpeed 0.05, 60 unpaused frames move the enemy 3 units.
void updown::EnemyMovement() {
    pl = &find(names::Player).require<player>();
    if (pl->isPause) return;
    Vec3 at = object().position();
    if (rightdirection) object().setPosition({at.x, at.y + EnemySpeed, at.z});
    else if (leftdirection) object().setPosition({at.x, at.y - EnemySpeed, at.z});
}

}  // namespace plimo
