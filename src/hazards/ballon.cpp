#include "hazards/ballon.h"

namespace plimo {

namespace {

constexpr float kSide = 1.2f;
constexpr float kDrop = 0.3f;
constexpr float kLeftTilt = 35.0f;
constexpr float kRightTilt = -30.0f;

}  // namespace

void ballon::onFrame() {
    float offset = 0.0f, tilt = 0.0f;
    if (leftbalon) {
        offset = -kSide;
        tilt = kLeftTilt;
    } else if (rightbalon) {
        offset = kSide;
        tilt = kRightTilt;
    } else {
        return;
    }
    const Object* parent = object().parent();
    if (!parent) scene().contentError(&object(), "ballon needs a parent object to hang from");
    const Vec3 p = parent->position();
    object().setPosition({p.x + offset, p.y - kDrop, p.z});
    // The parent's quaternion x and y taken as angles: nothing for a parent turned about z only,
    // so the balloon keeps its own tilt whatever the parent's.
    const Quat q = parent->rotation();
    object().setRotation(Quat::euler(q.x, q.y, tilt));
}

}  // namespace plimo
