// The engine's side of physics: what a scene needs of a physics library beyond
// the queries the logic sees. One implementation: Box2D (b2_world.cpp).
#pragma once

#include <memory>

#include "platform/physics.h"

namespace plimo {

class SceneRuntime;

class PhysicsWorld : public Physics {
public:
    ~PhysicsWorld() override = default;

    /// One fixed step of `dt` seconds: pending forces act, the world is simulated, simulated
    /// poses are written back to their objects, and the trigger contacts that began or ended
    /// are delivered (SceneRuntime::deliverContact) after the step.
    virtual void step(float dt) = 0;

    /// Registers the engine's physics component types (body, colliders, joints) with their
    /// factories, which create components living in the scene's world.
    static void registerComponents(class Registry& registry);

    /// Number of bodies and colliders, for tests and benchmarks.
    virtual int bodyCount() const = 0;
};

/// A Box2D world for one scene.
std::unique_ptr<PhysicsWorld> makeBox2DWorld(SceneRuntime& scene);

}  // namespace plimo
