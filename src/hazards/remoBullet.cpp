/*
 * Compares the other object's tag to decide which side of the contact is destroyed.
 */
#include "hazards/remoBullet.h"

#include "state/tags.h"

namespace plimo {

void remoBullet::onContactBegin(const Contact& c) {
    if (!c.other) return;
    if (c.other->tag() == tags::ReBullets) destroy(object());
    if (c.other->tag() == tags::mermi) destroy(*c.other);
}

}  // namespace plimo
