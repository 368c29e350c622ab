#include "camera/collidercam.h"

#include "state/tags.h"

namespace plimo {

void collidercam::onSetUp() { need(ColBox, "ColBox"); }

bool collidercam::counts(const Contact& c) const {
    // Pairs, not touches: the box itself may sit on this object, and its own contacts would make
    // it flicker, so which of this object's colliders touched matters here.
    return c.other && c.other->tag() == tags::Player && c.ownCollider != ColBox;
}

void collidercam::onColliderContactBegin(const Contact& c) {
    if (!counts(c)) return;
    ++inside_;
    need(ColBox, "ColBox").setTrigger(false);
}

void collidercam::onColliderContactEnd(const Contact& c) {
    if (!counts(c)) return;
    if (inside_ > 0) --inside_;
    if (inside_ == 0) need(ColBox, "ColBox").setTrigger(true);
}

}  // namespace plimo
