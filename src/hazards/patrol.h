// The turn markers shared by the patrolling enemies: a touch of a "Left" marker sends the mover
// along its `leftdirection`, a touch of a "Right" marker along its `rightdirection`.
#pragma once

#include "platform/engine.h"
#include "state/tags.h"

namespace plimo::patrol {

/// Both tags are tested on every touch, "Left" first; the pair is always set together.
inline void turnAtMarker(const Contact& c, bool& rightdirection, bool& leftdirection) {
    if (!c.other) return;
    if (c.other->tag() == tags::Left) {
        leftdirection = true;
        rightdirection = false;
    }
    if (c.other->tag() == tags::Right) {
        leftdirection = false;
        rightdirection = true;
    }
}

}  // namespace plimo::patrol
