/*
 * Draws one frame of a particle effect by working out each particle afresh from the play time and
 * a seed. drawParticles() gives a particle its birth, age and random dice, then the branch for the
 * effect's kind turns these into a world position, size and fade. View::toPixel() maps the
 * position to the target, and the Painter receives discs, glows, ribbons or quads. Offsets made
 * before toPixel() are y-up world units, those after it y-down pixels.
 */
#include "frontend/draw_particles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace plimo::draw {

namespace {

// The SplitMix64 step: shifts and multiplications spread every input bit, so the neighbouring
// inputs that Dice and the particle index give come out unrelated.
std::uint64_t mixBits(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Random numbers of one particle: r(k) is the k-th, uniform in [0, 1).
struct Dice {
    std::uint64_t base;
    float operator()(int k) const {
        // Keeps the top 24 bits, as many as a float holds exactly, so the quotient cannot round up
        // to 1.
        return static_cast<float>(mixBits(base + static_cast<std::uint64_t>(k) * std::uint64_t{0x632be59bd9b4e019}) >> 40) /
               static_cast<float>(std::uint64_t{1} << 24);
    }
};

const Color kConfetti[] = {{0.96f, 0.26f, 0.21f, 1}, {1.0f, 0.76f, 0.03f, 1}, {0.3f, 0.69f, 0.31f, 1},
                           {0.13f, 0.59f, 0.95f, 1}, {0.61f, 0.15f, 0.69f, 1}, {1.0f, 0.44f, 0.7f, 1}};

Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * std::clamp(a, 0.0f, 1.0f)}; }

}  // namespace

void drawParticles(Painter& p, const View& view, const ParticleEffect& fx, Vec2 origin, std::uint64_t seed) {
    if (!fx.isPlaying() || fx.count <= 0) return;
    const std::string& kind = fx.kind;
    // The floor keeps the divisions by D and life below away from zero.
    const float D = std::max(fx.duration, 0.05f);
    const float t = std::max(fx.elapsed(), 0.0f);
    const int count = std::min(fx.count, 2000);
    const bool together = kind == "burst" || kind == "sparks" || (kind == "confetti" && !fx.loop);
    // Without a loop, staggered births fill the first half of D and each life lasts the other
    // half: with D = 2 and four particles, births fall at 0, 0.25, 0.5 and 0.75, and the last dies
    // at 1.75.
    const float life = (together || fx.loop) ? D : D * 0.5f;
    const float ppu = view.pixelsPerUnit;

    for (int i = 0; i < count; ++i) {
        float birth = together ? 0.0f : (static_cast<float>(i) / static_cast<float>(count)) * (fx.loop ? D : D * 0.5f);
        float since = t - birth;
        if (since < 0) continue;
        float cycle = 0, age = since;
        if (fx.loop) {
            // With D = 2 and a birth at 0.5, t = 5 gives since 4.5, cycle 2 and age 0.5.
            cycle = std::floor(since / D);
            age = since - cycle * D;
        }
        if (age > life) continue;
        float k = age / life;  // 0 at birth, 1 at death
        // The index starts at bit 20 and, being below 2000, stays clear of the cycle at bit 44;
        // the cycle gives a reborn particle a new path.
        Dice r{mixBits(seed ^ (static_cast<std::uint64_t>(i) << 20) ^ (static_cast<std::uint64_t>(cycle) << 44))};
        float size = fx.size * (0.6f + 0.8f * r(0));

        if (kind == "burst" || kind == "sparks") {
            float a = 2 * kPi * r(1);
            float v = fx.speed * (0.45f + 0.55f * r(2)) * (kind == "sparks" ? 1.6f : 1.0f);
            Vec2 dir{std::cos(a), std::sin(a)};
            // Fast at first, easing out, a little gravity on sparks.
            float travel = v * age * (1.0f - 0.45f * k);
            Vec2 pos = origin + dir * travel;
            if (kind == "sparks") pos.y -= 2.5f * age * age;
            Vec2 px = view.toPixel(pos);
            if (kind == "burst") {
                float s = size * ppu * (1.0f - 0.6f * k) * 0.5f;
                p.glow(px, s * 2.2f, withAlpha(fx.color, 0.35f * (1 - k)));
                p.fill(ellipsePath(px, {s, s}, segmentsFor(s)), withAlpha(fx.color, 1 - k * k));
            } else {
                // The time derivative of pos, drag and gravity included, so the tail points back
                // along the path; a change to travel or to the fall above belongs here too.
                Vec2 vel = dir * v * (1.0f - 0.9f * k) - Vec2{0, 5.0f * age};
                Vec2 tail = view.toPixel(pos - vel * 0.06f);
                float w = std::max(size * ppu * 0.45f, 1.5f);
                p.ribbon({tail, px}, {w * 0.3f, w}, {withAlpha(fx.color, 0), withAlpha(fx.color, 1 - k)});
                p.glow(px, w * 2.2f, withAlpha(shade(fx.color, 1.5f), 1 - k));
            }
        } else if (kind == "smoke") {
            Vec2 pos = origin + Vec2{(r(1) - 0.5f) * fx.size * 2 + std::sin(age * 2 + r(2) * 6) * 0.3f * k,
                                     fx.speed * 0.8f * age};
            float s = size * ppu * (0.7f + 1.8f * k);
            Color c = mix(fx.color, {0.85f, 0.85f, 0.85f, fx.color.a}, 0.3f * r(3));
            // Fades in over the first sixth of the life, so that a puff doesn't pop into view.
            p.glow(view.toPixel(pos), s, withAlpha(c, 0.65f * (1 - k) * std::min(1.0f, k * 6)));
        } else if (kind == "bubbles") {
            Vec2 pos = origin + Vec2{(r(1) - 0.5f) * fx.size * 4 + std::sin(age * 5 + r(2) * 6.28f) * 0.12f,
                                     fx.speed * 0.5f * age};
            float s = size * ppu * 0.5f * (0.8f + 0.4f * k);
            Vec2 px = view.toPixel(pos);
            float a = (1 - k * k) * std::min(1.0f, k * 8);
            p.fill(ellipsePath(px, {s, s}, segmentsFor(s)), withAlpha(fx.color, 0.22f * a));
            p.stroke(ellipsePath(px, {s, s}, segmentsFor(s)), std::max(1.0f, s * 0.16f), withAlpha(shade(fx.color, 1.3f), 0.9f * a), true);
            p.glow(px + Vec2{-s * 0.35f, -s * 0.35f}, s * 0.35f, withAlpha({1, 1, 1, 1}, 0.8f * a));
        } else {  // confetti: thrown up, then drifting down while it flutters
            // A kind that no branch above names also lands here, but with staggered births.
            float up = fx.speed * (0.5f + 0.5f * r(1));
            float spread = (r(2) - 0.5f) * fx.speed * 1.4f;
            float rise = 1.0f - std::exp(-5.0f * age);
            Vec2 pos = origin + Vec2{spread * (1.0f - std::exp(-3.0f * age)) + std::sin(age * 4 + r(3) * 6) * 0.12f,
                                     up * rise - 0.35f * fx.speed * age};
            Color c = kConfetti[static_cast<int>(r(4) * 6) % 6];
            if (fx.color != Color::white()) c = mix(c, fx.color, 0.25f);
            float spin = (r(5) * 2 - 1) * 8 * age + r(6) * 6.28f;
            // Squashes the quad's height as if it tumbled; the 0.15 floor below keeps it visible
            // edge-on.
            float flip = std::cos(age * (6 + 6 * r(7)));
            Vec2 px = view.toPixel(pos);
            float hw = size * ppu * 0.5f, hh = size * ppu * 0.28f * std::max(std::fabs(flip), 0.15f);
            Vec2 ux{std::cos(spin), std::sin(spin)}, uy{-ux.y, ux.x};
            p.fill({px - ux * hw - uy * hh, px + ux * hw - uy * hh, px + ux * hw + uy * hh, px - ux * hw + uy * hh},
                   withAlpha(c, std::min(1.0f, (1 - k) * 4)));
        }
    }
}

}  // namespace plimo::draw
