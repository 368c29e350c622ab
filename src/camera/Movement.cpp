#include "camera/Movement.h"

#include "state/names.h"

namespace plimo {

void Movement::onStart() {
    body = &object().require<Body>();
    isdeath = false;
}

// Key edges belong to the frame: a frame may hold no physics step, and an edge read only in a
// step would be lost. The order is the handlers': a release after a press clears both ways.
void Movement::onInput() {
    const Input& in = input();
    if (in.keyDown(Key::A)) LeftMovementDown();
    if (in.keyUp(Key::A)) LeftMovementUp();
    if (in.keyDown(Key::D)) RightMovementDown();
    if (in.keyUp(Key::D)) RightMovementUp();
}

void Movement::onPhysicsStep() {
    const float dt = deltaTime();
    if (directionright || directionleft) {
        if (directionright) {
            if (power < kMaxPower) power += dt * BallSpeed;
        } else if (power > -kMaxPower) {
            power -= dt * BallSpeed;
        }
        // The body moves only under this step's force: no speed carries over while held.
        body->addForce({power * dt, 0.0f});
        body->setVelocity({0.0f, 0.0f});
    } else {
        power = 0.0f;
    }
    if (object().position().y < kFallY) isdeath = true;
    if (isdeath) Restart();
}

void Movement::LeftMovementDown() {
    directionleft = true;
    directionright = false;
}

void Movement::LeftMovementUp() {
    directionleft = false;
    directionright = false;
}

void Movement::RightMovementDown() {
    directionright = true;
    directionleft = false;
}

void Movement::RightMovementUp() {
    directionright = false;
    directionleft = false;
}

void Movement::Restart() { engine().loadScene(names::RopeDemoScene); }

}  // namespace plimo
