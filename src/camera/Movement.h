// The simple second ball controller: a push that grows while a direction is held, keys A and D
// or four on-screen button handlers, and a restart of the scene "1" once the body falls below
// y = -5. It uses no other class of the game and no store key.
#pragma once

#include "platform/engine.h"

namespace plimo {

class Movement : public Behaviour {
public:
    static constexpr const char* kType = "Movement";
    static constexpr float kMaxPower = 15000.0f;  ///< the push grows no further beyond this, either way
    static constexpr float kFallY = -5.0f;        ///< below this the body has fallen out of the level

    float BallSpeed = 1000.0f;    ///< growth of the push, push units per second
    Body* body = nullptr;         ///< the object's own body, taken at start
    float power = 0.0f;           ///< the current push: positive right, negative left
    bool directionright = false;  ///< a right move is held
    bool directionleft = false;   ///< a left move is held
    bool isdeath = false;         ///< the body fell out of the level

    static void declare(Declaration<Movement>& d) {
        d.field("BallSpeed", &Movement::BallSpeed)
            .field("power", &Movement::power)
            .field("directionright", &Movement::directionright)
            .field("directionleft", &Movement::directionleft)
            .field("isdeath", &Movement::isdeath)
            .handler("LeftMovementDown", &Movement::LeftMovementDown)
            .handler("LeftMovementUp", &Movement::LeftMovementUp)
            .handler("RightMovementDown", &Movement::RightMovementDown)
            .handler("RightMovementUp", &Movement::RightMovementUp)
            .handler("Restart", &Movement::Restart);
    }

    void onStart() override;
    void onInput() override;
    void onPhysicsStep() override;

    void LeftMovementDown();
    void LeftMovementUp();
    void RightMovementDown();
    void RightMovementUp();
    void Restart();
};

}  // namespace plimo
