/*
 * Turns input into motion in two stages: Jump() merely sets a flag, from a key edge or a handler,
 * and the next physics step uses it. Held direction keys are read in the step itself.
 */
#include "demo/DemoBall.h"

#include <cmath>

namespace plimo {

void DemoBall::onStart() { body_ = &object().require<Body>(); }

void DemoBall::onFrame() {
    const Input& in = input();
    if (in.keyDown(Key::Space)) Jump();
    if (in.keyDown(Key::R)) Restart();
}

void DemoBall::onPhysicsStep() {
    const Input& in = input();
    float dir = 0.0f;
    if (in.key(Key::Left) || in.key(Key::A)) dir -= 1.0f;
    if (in.key(Key::Right) || in.key(Key::D)) dir += 1.0f;
    Vec2 v = body_->velocity();
    if (dir != 0.0f) body_->setVelocity({dir * speed, v.y});
    // Only from (nearly) resting on something: no jumping in mid-air.
    if (jumpRequested_ && std::fabs(v.y) < 0.5f) {
        body_->addForce({0.0f, jumpForce});
        if (jumpSound) jumpSound->play();
    }
    // Cleared whether or not the jump happened, so a request made in mid-air is dropped and not
    // kept until landing.
    jumpRequested_ = false;
}

void DemoBall::onContactBegin(const Contact& c) {
    if (c.other->tag() == "Finish" && !finished_) {
        finished_ = true;
        if (finishSound) finishSound->play();
        log("finish");
    }
}

void DemoBall::Jump() { jumpRequested_ = true; }

void DemoBall::Restart() { engine().reloadScene(); }

}  // namespace plimo
