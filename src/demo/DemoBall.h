// The demo scene's controller: roll with the arrows or A/D, jump with Space or the on-screen
// button, restart with R or the restart button. A stand-in until the level logic arrives.
#pragma once

#include "platform/engine.h"

namespace plimo {

class DemoBall : public Behaviour {
public:
    static constexpr const char* kType = "DemoBall";

    float speed = 5.0f;          ///< rolling speed, world units per second
    float jumpForce = 400.0f;    ///< upward force of one jump (continuous, one physics step)
    SoundSource* jumpSound = nullptr;
    SoundSource* finishSound = nullptr;

    static void declare(Declaration<DemoBall>& d) {
        d.field("speed", &DemoBall::speed)
            .field("jumpForce", &DemoBall::jumpForce)
            .field("jumpSound", &DemoBall::jumpSound)
            .field("finishSound", &DemoBall::finishSound)
            .handler("Jump", &DemoBall::Jump)
            .handler("Restart", &DemoBall::Restart)
            .needsOwn("body");
    }

    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onContactBegin(const Contact& c) override;

    void Jump();
    void Restart();

    bool finished() const { return finished_; }

private:
    Body* body_ = nullptr;
    bool jumpRequested_ = false;
    bool finished_ = false;
};

}  // namespace plimo
