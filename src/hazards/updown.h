// The vertical patrolling enemy: moves up and down between its markers by a fixed step per
// frame. A "Left" marker sends it down, a "Right" marker up.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class updown : public Behaviour {
public:
    static constexpr const char* kType = "updown";

    float EnemySpeed = 0.0f;     ///< world units per frame, vertically
    bool leftdirection = false;  ///< moving down; false at start
    bool rightdirection = true;  ///< moving up; true at start, tested first

    player* pl = nullptr;  ///< the ball controller, looked up anew in every frame

    static void declare(Declaration<updown>& d) {
        d.field("EnemySpeed", &updown::EnemySpeed)
            .field("leftdirection", &updown::leftdirection)
            .field("rightdirection", &updown::rightdirection)
            .looksUp(names::Player, "player");
    }

    void onStart() override;
    void onContactBegin(const Contact& c) override;
    void onFrame() override { EnemyMovement(); }

    /// One patrol step; a step per frame, whatever the frame's length.
    void EnemyMovement();
};

}  // namespace plimo
