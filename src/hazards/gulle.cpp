/*
 * Entry and exit each pass their own list to one release step, which sets the gravity scale
 * outright, so repeated passes add nothing.
 */
#include "hazards/gulle.h"

#include "ball/player.h"

namespace plimo {

namespace {

constexpr float kReleasedGravity = 1.0f;

}  // namespace

void gulle::onContactBegin(const Contact& c) {
    if (player::in(c)) release(firstPart, "firstPart");
}

void gulle::onContactEnd(const Contact& c) {
    if (player::in(c)) release(secondPart, "secondPart");
}

void gulle::release(const std::vector<Body*>& bodies, const char* field) {
    for (Body* b : bodies) need(b, field).setGravityScale(kReleasedGravity);
}

}  // namespace plimo
