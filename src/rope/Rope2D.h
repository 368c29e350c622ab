// The rope builder: a pool of ready copies of a link template, ropes of hinged links laid
// between two points while a scene runs, and the removal of the rope built last.
//
// A rope of n links lies along the straight line from A to B, link k centred at (k + 1/2) of
// n equal steps, its x axis along the line. Link k's hinge holds its back end (the back of its
// sprite) to the front end of link k - 1. The points' distance joints hold A to the back of
// the first link and B to the front of the last. The links are laid out at once, inactive,
// and shown one per `delay` seconds; the joints of an end act once its link shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine.h"

namespace plimo {

class UseLineRenderer;

class Rope2D {
public:
    static constexpr int kPoolSize = 50;
    /// A link takes 1.9 of its half width along the rope: neighbours overlap a little.
    static constexpr float kLinkSpan = 1.9f;

    /// Makes `poolSize` inactive copies of `chainObject` under the object named "Available
    /// Chains Holder" (found by that name, or made). Copies taken beyond those are made then.
    void Initialize(Object& chainObject, int poolSize);

    /// The routine that lays a rope under `holder` from `pointA` to `pointB`. Arguments are
    /// taken by value: the routine outlives the caller's frame.
    Routine CreateRopeWithDelay(Object* holder, Object* chainObject, Object* pointA, Object* pointB,
                                bool lockFirstChain, bool lockLastChain, bool connectToA, bool connectToB,
                                bool hideEndChains, bool useLineRenderer, Color ropeMat, float ropeWidth, float delay);

    /// The links of the rope built last go back to the pool and its holder is destroyed; a rope
    /// still being laid stops there. Nothing happens when no rope is left.
    void Remove();

    /// Links of a rope `distance` long made of links `width` wide: distance / (1.9 × width / 2),
    /// truncated; none for a link without width.
    static int linkCount(float distance, float width);
    /// Width of the world box around the sprite of `o` as it stands (size, scale, turn).
    static float renderedWidth(const Object& o);
    /// A distance joint of `point` not connected to a body, or null.
    static DistanceJoint* freeJoint(const Object& point);

    /// Ropes built and not removed.
    size_t ropeCount() const { return built_.size(); }
    /// Links waiting in the pool.
    size_t pooled() const { return available_.size(); }

private:
    struct Built {
        Object* holder = nullptr;
        std::vector<Object*> links;
        std::vector<DistanceJoint*> ends;  // the points' joints this rope holds
        bool removed = false;
    };

    Object& take();
    void giveBack(Object& link);
    Object& makeCopy();

    Scene* scene_ = nullptr;
    Object* template_ = nullptr;
    Object* poolHolder_ = nullptr;
    BodyType templateBodyType_ = BodyType::Dynamic;
    std::vector<Object*> available_;
    std::vector<std::shared_ptr<Built>> built_;
};

}  // namespace plimo
