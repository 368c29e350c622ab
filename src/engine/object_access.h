// What the engine (and the front end) may do with an object that game logic may not.
#pragma once

#include <cstdint>

#include "platform/object.h"

namespace plimo {

struct ObjectAccess {
    static SceneRuntime& runtime(const Object& o) { return *o.runtime_; }
    /// Unique in its scene, rising in creation order.
    static std::uint64_t id(const Object& o) { return o.id_; }
    /// Physics writing a simulated pose back: moves children, tells no collider.
    static void setPoseFromPhysics(Object& o, Vec2 position, float angleDeg) { o.setPoseFromPhysics(position, angleDeg); }
};

}  // namespace plimo
