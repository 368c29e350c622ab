#include "camera/collidercam.h"

namespace plimo {

void collidercam::onSetUp() { need(ColBox, "ColBox"); }

bool collidercam::counts(const Contact& c) const {
    // The box itself may sit on this object; its own contacts would make it flicker.
    return c.other && c.other->tag() == "Player" && c.ownCollider != ColBox;
}

void collidercam::onContactBegin(const Contact& c) {
    if (!counts(c)) return;
    ++inside_;
    need(ColBox, "ColBox").setTrigger(false);
}

void collidercam::onContactEnd(const Contact& c) {
    if (!counts(c)) return;
    if (inside_ > 0) --inside_;
    if (inside_ == 0) need(ColBox, "ColBox").setTrigger(true);
}

}  // namespace plimo
