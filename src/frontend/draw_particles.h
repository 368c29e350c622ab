// Particle effects drawn from their play time alone: every particle's path is a function of
// time and a seed, so nothing is kept between frames and a shot is the same every time.
#pragma once

#include <cstdint>

#include "frontend/draw_paint.h"
#include "platform/components.h"

namespace plimo::draw {

/// World to pixels for the active camera (pixels from the top-left).
struct View {
    Vec2 centre;          ///< world point at the middle of the target
    float pixelsPerUnit = 1;
    Vec2 pixels{1, 1};    ///< target size
    Vec2 toPixel(Vec2 w) const {
        return {pixels.x * 0.5f + (w.x - centre.x) * pixelsPerUnit, pixels.y * 0.5f - (w.y - centre.y) * pixelsPerUnit};
    }
};

void drawParticles(Painter& p, const View& view, const ParticleEffect& fx, Vec2 origin, std::uint64_t seed);

}  // namespace plimo::draw
