#include "hazards/fish.h"

#include <algorithm>

#include "state/tags.h"

namespace plimo {

namespace {

constexpr float kFadePerFrame = 0.025f;  ///< alpha lost per frame in water
constexpr float kShowPerFrame = 0.3f;    ///< alpha gained per frame out of it

}  // namespace

void fish::onContactBegin(const Contact& c) {
    if (c.other && c.other->tag() == tags::water) isinwater = true;
}

void fish::onContactEnd(const Contact& c) {
    if (c.other && c.other->tag() == tags::water) isinwater = false;
}

void fish::onFrame() {
    Sprite& sprite = object().require<Sprite>();
    const float step = isinwater ? -kFadePerFrame : kShowPerFrame;
    // Kept within what a sprite can show: unbounded, a minute out of the water would take
    // minutes of swimming before the fish began to fade.
    sprite.color.a = std::clamp(sprite.color.a + step, 0.0f, 1.0f);
}

}  // namespace plimo
