// Builds ropes while the scene runs: key C lays a rope of hinged links from `pointA` to
// `pointB` (or through the children of `pointsHolder`), key R removes the rope built last.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "rope/Rope2D.h"

namespace plimo {

class RuntimeRope : public Behaviour {
public:
    static constexpr const char* kType = "RuntimeRope";

    Object* chainObject = nullptr;   ///< the link template: hinge joint, body, collider and sprite
    Object* pointsHolder = nullptr;  ///< optional: its direct children, in order, are the rope's points
    bool connectEndPoints = true;    ///< with `pointsHolder`: one more rope from the last point to the first
    Object* pointA = nullptr;
    Object* pointB = nullptr;
    bool lockFirstChain = false;   ///< pins the first link
    bool lockLastChain = false;    ///< pins the last link
    bool connectToA = true;        ///< holds the rope's first link to `pointA`
    bool connectToB = true;        ///< holds the rope's last link to `pointB`
    bool hideEndChains = true;     ///< hides the first and last link
    bool useLineRenderer = false;  ///< draws the rope as one line instead of the link sprites
    Color ropeMat;                 ///< the drawn line's material (its colour)
    float delay = 0.01f;           ///< seconds between two links while a rope is laid
    /// The drawn line's width, world units; 0 or less takes the width of the link template's
    /// sprite at the first build, and keeps it.
    float ropeWidth = 0.0f;

    static void declare(Declaration<RuntimeRope>& d) {
        d.field("chainObject", &RuntimeRope::chainObject)
            .field("pointsHolder", &RuntimeRope::pointsHolder)
            .field("connectEndPoints", &RuntimeRope::connectEndPoints)
            .field("pointA", &RuntimeRope::pointA)
            .field("pointB", &RuntimeRope::pointB)
            .field("lockFirstChain", &RuntimeRope::lockFirstChain)
            .field("lockLastChain", &RuntimeRope::lockLastChain)
            .field("connectToA", &RuntimeRope::connectToA)
            .field("connectToB", &RuntimeRope::connectToB)
            .field("hideEndChains", &RuntimeRope::hideEndChains)
            .field("useLineRenderer", &RuntimeRope::useLineRenderer)
            .field("ropeMat", &RuntimeRope::ropeMat)
            .field("delay", &RuntimeRope::delay)
            .field("ropeWidth", &RuntimeRope::ropeWidth);
    }

    void onStart() override;
    void onInput() override;

    /// Lays one rope from `pointA` to `pointB`.
    void Create();

    const Rope2D& builder() const { return rope; }
    /// The holder of the rope laid last, or null before the first.
    Object* lastHolder() const { return chainsHolder; }

private:
    /// Gives `point` a free distance joint (and a kinematic body) unless its first one is free.
    static void prepareEnd(Object& point);

    Object* chainsHolder = nullptr;
    std::vector<Object*> pointsHolderArray;
    Rope2D rope;
};

}  // namespace plimo
