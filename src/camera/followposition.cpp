/*
 * Copies the position of the object found in onStart() once per frame, without smoothing.
 */
#include "camera/followposition.h"

namespace plimo {

void followposition::onStart() { Flight = &find(names::FlightCar); }

void followposition::onFrame() {
    Vec3 to = Flight->position();
    object().setPosition({to.x, to.y, object().position().z});
}

}  // namespace plimo
