// The beam both laser emitters own: a line drawn to a far object, its collider and its fire
// effect, switched together.
#pragma once

#include "platform/engine.h"

namespace plimo::laser_beam {

/// The straight segment from the emitter to the far end, in world coordinates; nothing is cast.
inline void draw(LineDrawer& line, const Object& emitter, const Object& farEnd) {
    line.setPoint(0, emitter.position());
    line.setPoint(1, farEnd.position());
}

/// On: the line shown in world coordinates, the collider enabled, the fire effect active. Off:
/// hidden and back in local coordinates, the collider disabled, the effect inactive.
inline void set(LineDrawer& line, BoxCollider& box, Object& fire, bool on) {
    line.shown = on;
    line.worldSpace = on;
    box.setEnabled(on);
    fire.setActive(on);
}

}  // namespace plimo::laser_beam
