// How many colliders a scene may hold, and how many pairs of them may overlap as it starts:
// past these the physics would run out of memory or time (see limits.h).
#pragma once

#include <vector>

#include "engine/scene_file/entries.h"
#include "engine/scene_file/reporter.h"
#include "platform/physics.h"

namespace plimo::scenefile {

struct PlacedCollider {
    const Collider* collider;
    const Origin* object;  // the entry that placed the collider's object
};

/// Reports colliders past the limits: on one object, in the scene, and in overlapping pairs
/// where the objects stand now (their fields set, nothing run yet).
void checkColliderLimits(const std::vector<PlacedCollider>& colliders, Reporter& reporter);

}  // namespace plimo::scenefile
