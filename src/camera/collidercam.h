// A box that is solid only while the ball is inside this object's trigger area.
#pragma once

#include "platform/engine.h"

namespace plimo {

class collidercam : public Behaviour {
public:
    static constexpr const char* kType = "collidercam";

    BoxCollider* ColBox = nullptr;  ///< the box switched between solid and passable

    static void declare(Declaration<collidercam>& d) { d.field("ColBox", &collidercam::ColBox).required(); }

    void onSetUp() override;
    void onColliderContactBegin(const Contact& c) override;
    void onColliderContactEnd(const Contact& c) override;

private:
    bool counts(const Contact& c) const;
    /// Pairs of area and ball colliders touching: a ball with two colliders must leave with
    /// both before the box turns passable again.
    int inside_ = 0;
};

}  // namespace plimo
