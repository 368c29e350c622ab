#include "frontend/draw_looks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/look_names.h"

namespace plimo::draw {

namespace {

constexpr std::string_view kFrightSuffix = "-fright";

Color hex(unsigned rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, a};
}

// Drawing in the look's local box, everything faded by one alpha.
struct Pen {
    Painter& p;
    Xf xf;
    float alpha;
    Color tint = Color::white();

    Color fade(Color c) const { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * alpha}; }
    float px(float local) const { return local * xf.pixelScale(); }
    int seg(float r) const { return segmentsFor(px(r)); }

    void poly(const Path& local, Color c) { p.fill(xf.map(local), fade(c)); }
    void line(const Path& local, float w, Color c, bool closed = false) { p.stroke(xf.map(local), px(w), fade(c), closed); }
    void disc(Vec2 c, Vec2 r, Color col) { poly(ellipsePath(c, r, seg(std::max(r.x, r.y))), col); }
    void disc(Vec2 c, float r, Color col) { disc(c, {r, r}, col); }
    // A filled outline with a soft darker rim: the house style of every look.
    void shape(const Path& local, Color c, float rim = 0.03f) {
        poly(local, c);
        line(local, rim, shade(c, 0.62f), true);
    }
    void ring(Vec2 c, Vec2 r, Color col, float w) { line(ellipsePath(c, r, seg(std::max(r.x, r.y))), w, col, true); }
};

Path rotated(Path p, Vec2 about, float deg) {
    float c = std::cos(deg * kDegToRad), s = std::sin(deg * kDegToRad);
    for (Vec2& v : p) {
        Vec2 d = v - about;
        v = about + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
    return p;
}

// --- faces ------------------------------------------------------------------------

void face(Pen& pen, Vec2 at, float size, bool frightened, Color ink = hex(0x2b1d14)) {
    auto P = [&](float x, float y) { return Vec2{at.x + x * size, at.y + y * size}; };
    const Color white = hex(0xffffff);
    if (!frightened) {
        for (float ex : {-0.13f, 0.13f}) {
            pen.disc(P(ex, 0.08f), {0.045f * size, 0.065f * size}, ink);
            pen.disc(P(ex + 0.015f, 0.11f), 0.017f * size, white);
        }
        pen.disc(P(-0.24f, -0.06f), {0.06f * size, 0.035f * size}, hex(0xff5a78, 0.35f));
        pen.disc(P(0.24f, -0.06f), {0.06f * size, 0.035f * size}, hex(0xff5a78, 0.35f));
        Path smile = arcPath(P(0, 0.0f), {0.1f * size, 0.09f * size}, 205, 335, 10);
        pen.line(smile, 0.03f * size, ink);
    } else {
        for (float ex : {-0.14f, 0.14f}) {
            pen.disc(P(ex, 0.09f), 0.085f * size, white);
            pen.ring(P(ex, 0.09f), {0.085f * size, 0.085f * size}, ink, 0.018f * size);
            pen.disc(P(ex, 0.085f), 0.032f * size, ink);
            float tilt = ex < 0 ? 1.0f : -1.0f;
            pen.line({P(ex - 0.08f, 0.21f + 0.03f * tilt), P(ex + 0.08f, 0.21f - 0.03f * tilt)}, 0.025f * size, ink);
        }
        pen.disc(P(0, -0.12f), {0.065f * size, 0.09f * size}, ink);
        pen.disc(P(0, -0.17f), {0.04f * size, 0.03f * size}, hex(0xe0506a));
    }
}

// The ball's body: a darker rim, the colour, and a soft highlight up-left.
void ballBody(Pen& pen, Vec2 r, Color c) {
    pen.disc({0, 0}, r, shade(c, 0.7f));
    pen.disc({-0.015f, 0.02f}, {r.x - 0.035f, r.y - 0.035f}, c);
    pen.disc({-0.17f * r.x * 2, 0.2f * r.y * 2}, {0.13f * r.x * 2, 0.09f * r.y * 2}, hex(0xffffff, 0.38f));
}

void orange(Pen& pen, bool fr) {
    Color c = hex(0xff9a1f);
    ballBody(pen, {0.5f, 0.5f}, c);
    for (Vec2 d : {Vec2{0.2f, -0.2f}, Vec2{-0.25f, -0.1f}, Vec2{0.3f, 0.15f}, Vec2{-0.05f, -0.32f}, Vec2{0.05f, 0.3f}})
        pen.disc(d, 0.018f, shade(c, 0.82f));
    pen.line({{0.0f, 0.44f}, {0.03f, 0.56f}}, 0.045f, hex(0x6d4c2f));
    Path leaf = rotated(ellipsePath({0.15f, 0.56f}, {0.13f, 0.055f}, 20), {0.03f, 0.53f}, 25);
    pen.shape(leaf, hex(0x4caf50), 0.02f);
    pen.line(rotated({{0.05f, 0.56f}, {0.24f, 0.56f}}, {0.03f, 0.53f}, 25), 0.012f, hex(0x2e7d32));
    face(pen, {0.06f, -0.02f}, 1.0f, fr);
}

void fish(Pen& pen, bool fr) {
    Color body = hex(0x1fa2a8), fin = hex(0x1e6fd0);
    pen.shape({{-0.42f, 0.0f}, {-0.7f, 0.24f}, {-0.62f, 0.0f}, {-0.7f, -0.24f}}, fin);
    pen.shape({{-0.18f, 0.42f}, {0.0f, 0.62f}, {0.2f, 0.44f}}, fin);
    ballBody(pen, {0.5f, 0.5f}, body);
    pen.disc({0.05f, -0.22f}, {0.3f, 0.16f}, hex(0x9de3e0, 0.55f));
    for (float x : {-0.3f, -0.18f})
        pen.line(arcPath({x, 0.0f}, {0.08f, 0.16f}, -60, 60, 8), 0.02f, shade(body, 0.75f));
    pen.shape({{-0.1f, -0.12f}, {-0.32f, -0.3f}, {-0.04f, -0.28f}}, fin, 0.02f);
    face(pen, {0.14f, 0.0f}, 0.95f, fr, hex(0x10263a));
}

void tomato(Pen& pen, bool fr) {
    Color c = hex(0xe8392f);
    ballBody(pen, {0.5f, 0.46f}, c);
    pen.line(arcPath({0, 0}, {0.33f, 0.4f}, 100, 150, 8), 0.02f, shade(c, 0.85f));
    pen.shape(starPath({0.0f, 0.44f}, 0.2f, 0.07f, 5, 0), hex(0x3e9b3a), 0.02f);
    pen.line({{0.0f, 0.46f}, {0.04f, 0.58f}}, 0.04f, hex(0x2e7d32));
    face(pen, {0.05f, -0.06f}, 1.0f, fr);
}

void football(Pen& pen, bool fr) {
    const Color ink = hex(0x222222);
    Path ball = ellipsePath({0, 0}, {0.5f, 0.5f}, pen.seg(0.5f));
    pen.poly(ball, hex(0xb9bec4));
    Path inner = ellipsePath({-0.015f, 0.02f}, {0.465f, 0.465f}, pen.seg(0.5f));
    pen.poly(inner, hex(0xfbfbfb));
    pen.poly(starPath({-0.02f, 0.0f}, 0.13f, 0.13f * 0.809f, 5, 0), ink);  // a pentagon: ten corners on two radii
    for (int i = 0; i < 5; ++i) {
        float a = (90.0f + 36.0f + 72.0f * static_cast<float>(i)) * kDegToRad;
        Vec2 c{0.43f * std::cos(a), 0.43f * std::sin(a)};
        Path pent = clipTo(starPath(c, 0.14f, 0.14f * 0.809f, 5, 72.0f * static_cast<float>(i) + 36.0f), ball);
        pen.poly(pent, ink);
        Vec2 from{0.16f * std::cos(a), 0.16f * std::sin(a)}, to{0.3f * std::cos(a), 0.3f * std::sin(a)};
        pen.line({from, to}, 0.018f, hex(0x8a8f96));
    }
    pen.disc({-0.17f, 0.2f}, {0.13f, 0.09f}, hex(0xffffff, 0.4f));
    face(pen, {0.05f, -0.12f}, 0.85f, fr);
}

void lemon(Pen& pen, bool fr) {
    Color c = hex(0xffe033);
    pen.shape(ellipsePath({0.45f, 0.0f}, {0.09f, 0.07f}, 12), shade(c, 0.92f), 0.02f);
    pen.shape(ellipsePath({-0.45f, 0.0f}, {0.07f, 0.06f}, 12), shade(c, 0.92f), 0.02f);
    ballBody(pen, {0.47f, 0.4f}, c);
    pen.disc({0.25f, 0.18f}, 0.012f, shade(c, 0.8f));
    pen.disc({-0.2f, -0.2f}, 0.012f, shade(c, 0.8f));
    face(pen, {0.04f, -0.02f}, 0.9f, fr);
}

void quillo(Pen& pen, bool fr) {
    Color body = hex(0x7a5a44), crest = hex(0xffcc1a);
    // Yellow quills fanning over the head, drawn first so the body overlaps their roots.
    for (int i = 0; i < 7; ++i) {
        float a = (40.0f + 100.0f * static_cast<float>(i) / 6.0f) * kDegToRad;
        Vec2 d{std::cos(a), std::sin(a)};
        Vec2 n{-d.y, d.x};
        float len = (i % 2 == 0) ? 0.7f : 0.62f;
        pen.shape({d * 0.38f + n * 0.08f, d * len, d * 0.38f - n * 0.08f}, crest, 0.02f);
    }
    ballBody(pen, {0.5f, 0.5f}, body);
    pen.disc({0.1f, 0.3f}, {0.26f, 0.14f}, crest);  // the yellow head cap
    pen.line(arcPath({0.1f, 0.3f}, {0.26f, 0.14f}, 0, 360, 24), 0.02f, shade(crest, 0.7f), true);
    pen.disc({0.1f, -0.1f}, {0.3f, 0.26f}, hex(0xd9b48f));
    face(pen, {0.1f, -0.08f}, 0.9f, fr);
}

// --- props ------------------------------------------------------------------------

float aspect(const Xf& xf) {
    float h = xf.ay.length();
    return h > 1e-6f ? xf.ax.length() / h : 1.0f;
}

void star(Pen& pen) {
    Color gold = hex(0xffc928);
    pen.poly(starPath({0.0f, -0.03f}, 0.52f, 0.22f, 5, 0), hex(0xd08a00, 0.5f));
    pen.shape(starPath({0, 0}, 0.5f, 0.21f, 5, 0), gold, 0.035f);
    pen.poly(starPath({-0.05f, 0.06f}, 0.22f, 0.09f, 5, 0), hex(0xfff3b0, 0.7f));
}

void flag(Pen& pen, float t) {
    pen.shape(rectPath({-0.38f, 0.0f}, {0.035f, 0.5f}), hex(0xc9ccd1), 0.02f);
    pen.disc({-0.38f, 0.5f}, 0.06f, hex(0xffd23f));
    float w = std::sin(t * 4.0f) * 0.03f;
    Path cloth;
    for (int i = 0; i <= 8; ++i) {
        float x = -0.35f + 0.8f * static_cast<float>(i) / 8.0f;
        cloth.push_back({x, 0.45f + std::sin(static_cast<float>(i) * 0.8f + t * 4.0f) * 0.03f + w});
    }
    for (int i = 8; i >= 0; --i) {
        float x = -0.35f + 0.8f * static_cast<float>(i) / 8.0f;
        cloth.push_back({x, 0.08f + std::sin(static_cast<float>(i) * 0.8f + t * 4.0f) * 0.03f + w});
    }
    pen.shape(cloth, hex(0xe53935), 0.025f);
    pen.disc({0.05f, 0.27f}, 0.07f, hex(0xffffff, 0.85f));
}

void spikes(Pen& pen) {
    int n = std::max(1, static_cast<int>(std::lround(aspect(pen.xf) * 1.5f)));
    float w = 1.0f / static_cast<float>(n);
    pen.shape(rectPath({0, -0.42f}, {0.5f, 0.08f}), hex(0x6d7580), 0.02f);
    for (int i = 0; i < n; ++i) {
        float x0 = -0.5f + w * static_cast<float>(i);
        pen.shape({{x0, -0.36f}, {x0 + w, -0.36f}, {x0 + w * 0.5f, 0.5f}}, hex(0xb8c0ca), 0.025f);
        pen.poly({{x0 + w * 0.5f, 0.5f}, {x0 + w * 0.3f, -0.3f}, {x0 + w * 0.5f, -0.3f}}, hex(0xffffff, 0.45f));
    }
}

// A base plate, a steel coil seen from the side (stacked rings) and the red pad on top. The
// coil keeps about the height's width however wide the spring is, so a wide pad still reads
// as a spring.
void spring(Pen& pen) {
    const float a = std::max(aspect(pen.xf), 0.2f);
    const float coilHalf = std::min(0.34f, 0.55f / a);
    pen.shape(roundedRectPath({0, -0.42f}, {0.4f, 0.08f}, 0.04f, 3), hex(0x4a525c), 0.02f);
    const int rings = 4;
    for (int i = 0; i < rings; ++i) {
        Vec2 c{0, -0.26f + 0.5f * static_cast<float>(i) / (rings - 1)};
        Vec2 r{coilHalf, 0.09f};
        pen.ring(c, r, hex(0x39414a), 0.12f);
        pen.ring(c, r, hex(0xb9c3cd), 0.07f);
        pen.line(arcPath(c, r, 200, 340, 10), 0.025f, hex(0xf2f5f8, 0.9f));
    }
    pen.shape(roundedRectPath({0, 0.38f}, {0.49f, 0.12f}, 0.07f, 4), hex(0xe53935), 0.03f);
    pen.line({{-0.42f, 0.44f}, {0.42f, 0.44f}}, 0.03f, hex(0xffffff, 0.45f));
}

void saw(Pen& pen) {
    pen.shape(starPath({0, 0}, 0.5f, 0.41f, 16, 0), hex(0xaab2bc), 0.025f);
    pen.disc({0, 0}, 0.36f, hex(0xc8ced6));
    pen.ring({0, 0}, {0.26f, 0.26f}, hex(0x8d959f), 0.025f);
    pen.disc({0, 0}, 0.09f, hex(0x5d6670));
    pen.disc({-0.12f, 0.14f}, {0.1f, 0.06f}, hex(0xffffff, 0.4f));
}

void checkpoint(Pen& pen, float t) {
    pen.shape(rectPath({0, -0.45f}, {0.25f, 0.05f}), hex(0x5d6670), 0.02f);
    pen.shape(rectPath({0, -0.05f}, {0.04f, 0.4f}), hex(0xc9ccd1), 0.02f);
    float pulse = 0.5f + 0.5f * std::sin(t * 3.0f);
    pen.disc({0, 0.35f}, 0.22f + 0.03f * pulse, hex(0x76ff8a, 0.25f));
    pen.shape(ellipsePath({0, 0.35f}, {0.15f, 0.15f}, pen.seg(0.15f)), hex(0x3ddc5a), 0.025f);
    pen.disc({-0.04f, 0.4f}, 0.05f, hex(0xffffff, 0.6f));
}

void cloud(Pen& pen) {
    const Vec2 puffs[] = {{-0.28f, -0.08f}, {0.0f, 0.08f}, {0.27f, -0.06f}, {-0.1f, -0.14f}, {0.13f, -0.15f}};
    const float radii[] = {0.22f, 0.3f, 0.22f, 0.2f, 0.2f};
    for (int i = 0; i < 5; ++i) pen.disc(puffs[i] + Vec2{0, -0.04f}, radii[i] + 0.02f, hex(0xc4d8ea, 0.8f));
    for (int i = 0; i < 5; ++i) pen.disc(puffs[i], radii[i], hex(0xffffff));
    pen.disc({-0.05f, 0.16f}, {0.14f, 0.07f}, hex(0xffffff, 0.8f));
}

constexpr float kWaveLine = 0.04f;  // the line along the waves, as wide as this share of the look's mean side

// Under the lowest trough of the waves, less half the line along them and its soft edge, the
// water is the same at all times.
float waterStill(const Xf& xf) {
    const float h = std::max(xf.ay.length(), 1e-6f);
    return 0.44f - 0.035f - (kWaveLine * xf.pixelScale() * 0.5f + 2.0f) / h;
}

void water(Pen& pen, float t) {
    Path body, wave;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        float x = -0.5f + static_cast<float>(i) / n;
        float y = 0.44f + 0.035f * std::sin(x * 14.0f + t * 2.5f);
        wave.push_back({x, y});
    }
    body = wave;
    body.push_back({0.5f, -0.5f});
    body.push_back({-0.5f, -0.5f});
    pen.poly(body, hex(0x2f8fe0, 0.55f));
    pen.poly(rectPath({0, -0.3f}, {0.5f, 0.2f}), hex(0x1c5fa8, 0.25f));
    pen.line(wave, kWaveLine, hex(0xd8f1ff, 0.9f));
}

void crate(Pen& pen) {
    Color wood = hex(0xc58a4a), dark = hex(0x8a5a2b);
    pen.shape(rectPath({0, 0}, {0.5f, 0.5f}), wood, 0.04f);
    pen.line(rectPath({0, 0}, {0.4f, 0.4f}), 0.07f, dark, true);
    pen.line({{-0.38f, -0.38f}, {0.38f, 0.38f}}, 0.09f, dark);
    pen.line({{-0.38f, -0.38f}, {0.38f, 0.38f}}, 0.045f, shade(wood, 0.9f));
    pen.line({{-0.48f, 0.46f}, {0.48f, 0.46f}}, 0.02f, hex(0xffffff, 0.3f));
}

// A fixed number in [0, 1) for a pebble's cell and one of its properties.
float scatter(int cell, int row, int property) {
    std::uint32_t h = static_cast<std::uint32_t>(cell) * 0x9e3779b1u ^ static_cast<std::uint32_t>(row) * 0x85ebca77u ^
                      static_cast<std::uint32_t>(property) * 0xc2b2ae3du;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

void grass(Pen& pen) {
    Color soil = hex(0x9a6634);
    pen.poly(rectPath({0, -0.05f}, {0.5f, 0.45f}), soil);
    int n = std::max(2, static_cast<int>(std::lround(aspect(pen.xf) * 4)));
    // Pebbles scattered over the dirt: three rows of cells about twice as wide as they are
    // high, each holding at most one pebble somewhere inside it, so that they line up neither
    // in columns nor in rows, whatever the width of the ground.
    const float a = std::max(aspect(pen.xf), 0.2f);
    const int rows = 3;
    const int cols = std::max(1, static_cast<int>(std::lround(a * 3.0f)));
    const float cellW = 1.0f / static_cast<float>(cols), cellH = 0.5f / static_cast<float>(rows);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            if (scatter(c, r, 0) < 0.3f) continue;
            float rad = 0.022f + 0.016f * scatter(c, r, 3);
            float x = -0.5f + cellW * (static_cast<float>(c) + 0.15f + 0.7f * scatter(c, r, 1));
            float y = -0.44f + cellH * (static_cast<float>(r) + 0.15f + 0.7f * scatter(c, r, 2));
            Vec2 radius{rad / a, rad * (0.75f + 0.25f * scatter(c, r, 4))};
            if (std::fabs(x) + radius.x > 0.5f) continue;  // none cut off at the ends
            pen.disc({x, y}, radius, shade(soil, 0.78f));
        }
    Path top{{-0.5f, 0.22f}};
    for (int i = 0; i <= n * 2; ++i) {
        float x = -0.5f + static_cast<float>(i) / static_cast<float>(n * 2);
        top.push_back({x, 0.22f - (i % 2 == 1 ? 0.08f : 0.0f)});
    }
    top.push_back({0.5f, 0.5f});
    top.push_back({-0.5f, 0.5f});
    pen.poly(top, hex(0x5cbf3c));
    // The light top band is a share of the height, never of the width: pieces of ground of
    // different lengths side by side keep one line along the top.
    pen.poly(rectPath({0, 0.455f}, {0.5f, 0.045f}), hex(0x8be05f));
}

// A medal on its ribbon: the locket a level gives when it is finished with all its stars.
void locket(Pen& pen) {
    pen.shape({{-0.36f, 0.5f}, {-0.1f, 0.5f}, {0.14f, -0.04f}, {-0.08f, -0.1f}}, hex(0x1e88e5), 0.02f);
    pen.shape({{0.36f, 0.5f}, {0.1f, 0.5f}, {-0.14f, -0.04f}, {0.08f, -0.1f}}, hex(0xe53935), 0.02f);
    const Vec2 c{0, -0.17f};
    pen.disc(c + Vec2{0, -0.02f}, 0.33f, hex(0xb07800, 0.5f));
    pen.shape(ellipsePath(c, {0.31f, 0.31f}, pen.seg(0.31f)), hex(0xffc928), 0.035f);
    pen.ring(c, {0.23f, 0.23f}, hex(0xe0a400), 0.03f);
    pen.poly(starPath(c, 0.15f, 0.065f, 5, 0), hex(0xfff3b0));
}

// A padlock: a steel shackle over a golden body with its keyhole.
void padlock(Pen& pen) {
    Path shackle{{0.21f, -0.02f}};
    for (const Vec2& v : arcPath({0, 0.18f}, {0.21f, 0.26f}, 0, 180, 16)) shackle.push_back(v);
    shackle.push_back({-0.21f, -0.02f});
    pen.line(shackle, 0.13f, hex(0x4f5761));
    pen.line(shackle, 0.07f, hex(0xc3cad3));
    pen.shape(roundedRectPath({0, -0.2f}, {0.37f, 0.29f}, 0.08f, 4), hex(0xf2b632), 0.035f);
    pen.line({{-0.28f, 0.04f}, {0.28f, 0.04f}}, 0.035f, hex(0xffffff, 0.45f));
    pen.disc({0, -0.14f}, 0.075f, hex(0x4a3410));
    pen.poly({{-0.035f, -0.16f}, {0.035f, -0.16f}, {0.06f, -0.36f}, {-0.06f, -0.36f}}, hex(0x4a3410));
}

// A loudspeaker with its sound waves: the sound effects' switch.
void speaker(Pen& pen) {
    const Color body = hex(0x546e7a);
    pen.shape(roundedRectPath({-0.34f, 0}, {0.15f, 0.2f}, 0.05f, 3), body, 0.03f);
    pen.shape({{-0.24f, 0.2f}, {0.04f, 0.47f}, {0.04f, -0.47f}, {-0.24f, -0.2f}}, body, 0.03f);
    for (float r : {0.22f, 0.4f}) pen.line(arcPath({0.04f, 0}, {r, r}, -55, 55, 12), 0.11f, hex(0x1e88e5));
}

// --- levels 6 and 7: the underground and the darkness ---------------------------------

// A light round a lens, a flame or a lantern's glass: rings of light, fainter outwards.
void halo(Pen& pen, Vec2 c, float r, Color col) {
    for (float k : {1.0f, 0.75f, 0.5f}) pen.disc(c, r * k, {col.r, col.g, col.b, col.a * 0.22f});
}

// Angry eyes looking towards `look` (a unit-ish direction), under brows slanting to the middle.
void meanEyes(Pen& pen, Vec2 left, Vec2 right, float r, Vec2 look, Color ink, Color iris) {
    const Color white = hex(0xffffff);
    for (Vec2 e : {left, right}) {
        pen.disc(e, {r * 0.85f, r}, white);
        pen.ring(e, {r * 0.85f, r}, shade(ink, 1.2f), r * 0.18f);
        pen.disc(e + look * (r * 0.35f), r * 0.48f, iris);
        pen.disc(e + look * (r * 0.35f) + Vec2{-r * 0.15f, r * 0.2f}, r * 0.16f, white);
    }
    const Vec2 mid = (left + right) * 0.5f;
    for (Vec2 e : {left, right}) {
        const float side = e.x < mid.x ? -1.0f : 1.0f;
        pen.line({e + Vec2{side * r * 1.1f, r * 1.45f}, e + Vec2{-side * r * 0.6f, r * 1.05f}}, r * 0.42f, ink);
    }
}

// The patrolling enemy: a spiky virus of club-headed spikes, facing right (the renderer mirrors
// it to walk left).
void virus(Pen& pen) {
    const Color body = hex(0x8bc34a), stalk = hex(0x4f7f2a), knob = hex(0xff6f43), ink = hex(0x22301a);
    for (int i = 0; i < 10; ++i) {
        const float a = (18.0f + 36.0f * static_cast<float>(i)) * kDegToRad;
        const Vec2 d{std::cos(a), std::sin(a)};
        pen.line({d * 0.3f, d * 0.43f}, 0.06f, stalk);
        pen.shape(ellipsePath(d * 0.445f, {0.055f, 0.055f}, 12), knob, 0.02f);
    }
    ballBody(pen, {0.36f, 0.36f}, body);
    for (Vec2 s : {Vec2{-0.2f, -0.12f}, Vec2{-0.1f, 0.22f}, Vec2{0.12f, -0.24f}, Vec2{-0.24f, 0.1f}})
        pen.disc(s, {0.05f, 0.04f}, shade(body, 0.82f));
    meanEyes(pen, {0.02f, 0.06f}, {0.19f, 0.06f}, 0.075f, {1, 0}, ink, hex(0x1b1b1b));
    // A grin with two teeth, to the right of the middle.
    pen.shape({{0.0f, -0.1f}, {0.27f, -0.07f}, {0.2f, -0.19f}, {0.06f, -0.2f}}, hex(0x5b1a1a), 0.02f);
    pen.poly({{0.07f, -0.099f}, {0.12f, -0.097f}, {0.095f, -0.14f}}, hex(0xffffff));
    pen.poly({{0.16f, -0.09f}, {0.21f, -0.087f}, {0.185f, -0.13f}}, hex(0xffffff));
}

// The vertical enemy: a cave spider, its thread drawn apart (it runs up out of the box).
void spider(Pen& pen) {
    const Color body = hex(0x5e3a7a), leg = hex(0x2b2233), ink = hex(0x1a1320);
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 4; ++i) {
            const float y = 0.12f - 0.1f * static_cast<float>(i);
            const Vec2 hip{side * 0.18f, y}, knee{side * 0.4f, y + 0.14f - 0.03f * static_cast<float>(i)};
            const Vec2 foot{side * 0.5f, y - 0.16f - 0.04f * static_cast<float>(i)};
            pen.line({hip, knee, foot}, 0.045f, leg);
        }
    ballBody(pen, {0.3f, 0.32f}, body);
    pen.line(arcPath({0, 0.05f}, {0.2f, 0.22f}, 60, 120, 8), 0.03f, shade(body, 0.75f));
    pen.line(arcPath({0, 0.15f}, {0.14f, 0.12f}, 50, 130, 8), 0.03f, shade(body, 0.75f));
    meanEyes(pen, {-0.1f, 0.0f}, {0.1f, 0.0f}, 0.08f, {0, -1}, ink, hex(0xe53935));
    for (float side : {-1.0f, 1.0f})
        pen.shape({{side * 0.02f, -0.17f}, {side * 0.1f, -0.17f}, {side * 0.05f, -0.29f}}, hex(0xf5f0e6), 0.015f);
}

// The shooting flower: stem, leaves and a petalled head whose face looks left, mouth open on
// the side its seeds leave from.
void flower(Pen& pen) {
    const Color green = hex(0x3d8b37), leaf = hex(0x4caf50), petal = hex(0xe0457b), heart = hex(0xffd54f);
    pen.line({{0.04f, -0.5f}, {0.07f, -0.3f}, {0.02f, -0.1f}, {0.0f, 0.05f}}, 0.08f, green);
    pen.shape(rotated(ellipsePath({-0.17f, -0.3f}, {0.17f, 0.06f}, 16), {-0.02f, -0.3f}, 30), leaf, 0.02f);
    pen.shape(rotated(ellipsePath({0.22f, -0.2f}, {0.17f, 0.06f}, 16), {0.06f, -0.2f}, -30), leaf, 0.02f);
    const Vec2 c{0.0f, 0.2f};
    for (int i = 0; i < 9; ++i) {
        const float deg = 40.0f * static_cast<float>(i);
        const float a = deg * kDegToRad;
        const Vec2 at = c + Vec2{std::cos(a), std::sin(a)} * 0.24f;
        pen.shape(rotated(ellipsePath(at, {0.13f, 0.08f}, 14), at, deg), petal, 0.02f);
    }
    pen.shape(ellipsePath(c, {0.22f, 0.2f}, pen.seg(0.22f)), heart, 0.025f);
    meanEyes(pen, c + Vec2{-0.08f, 0.05f}, c + Vec2{0.07f, 0.05f}, 0.055f, {-1, 0}, hex(0x3a2a10), hex(0x1b1b1b));
    pen.shape(ellipsePath(c + Vec2{-0.11f, -0.09f}, {0.075f, 0.055f}, 14), hex(0x7a1f2b), 0.015f);
    pen.disc(c + Vec2{-0.13f, -0.1f}, {0.035f, 0.025f}, hex(0xff8a65));
}

// The flower's seed: a hot glowing bead.
void seed(Pen& pen) {
    halo(pen, {0, 0}, 0.5f, hex(0xff7043, 0.8f));
    pen.shape(ellipsePath({0, 0}, {0.3f, 0.3f}, pen.seg(0.3f)), hex(0xff5722), 0.04f);
    pen.disc({0.02f, -0.02f}, 0.17f, hex(0xffab40));
    pen.disc({-0.09f, 0.1f}, {0.08f, 0.055f}, hex(0xffffff, 0.75f));
}

// An arrow pointing down, as it hangs in the ceiling's trap.
void arrow(Pen& pen) {
    pen.shape(rectPath({0, 0.07f}, {0.09f, 0.3f}), hex(0xa1887f), 0.03f);
    for (float side : {-1.0f, 1.0f})
        pen.shape({{side * 0.09f, 0.5f}, {side * 0.46f, 0.46f}, {side * 0.09f, 0.18f}}, hex(0xe53935), 0.025f);
    pen.line({{0, 0.48f}, {0, 0.22f}}, 0.03f, hex(0x8a5a2b));
    pen.shape({{-0.46f, -0.2f}, {0.46f, -0.2f}, {0.0f, -0.5f}}, hex(0xb0bec5), 0.03f);
    pen.line({{-0.3f, -0.22f}, {0.0f, -0.44f}}, 0.035f, hex(0xffffff, 0.6f));
}

// A round boulder: a lumpy outline, a darker underside, cracks and a glint.
void boulder(Pen& pen) {
    const float radii[] = {0.49f, 0.46f, 0.5f, 0.45f, 0.48f, 0.5f, 0.44f, 0.47f, 0.5f, 0.46f, 0.48f};
    Path rock;
    for (int i = 0; i < 11; ++i) {
        const float a = (360.0f * static_cast<float>(i) / 11.0f) * kDegToRad;
        rock.push_back(Vec2{std::cos(a), std::sin(a)} * radii[i]);
    }
    const Color stone = hex(0x8d7b6b);
    pen.poly(rock, stone);
    pen.poly(clipTo(rock, rectPath({0, -0.35f}, {0.6f, 0.25f})), shade(stone, 0.8f));
    pen.line(rock, 0.04f, shade(stone, 0.6f), true);
    pen.line({{-0.05f, 0.3f}, {0.05f, 0.12f}, {-0.02f, -0.02f}, {0.12f, -0.18f}}, 0.03f, shade(stone, 0.6f));
    pen.line({{0.05f, 0.12f}, {0.24f, 0.16f}}, 0.025f, shade(stone, 0.6f));
    pen.disc({-0.2f, 0.22f}, {0.12f, 0.07f}, hex(0xffffff, 0.3f));
}

// Cave ground: dark earth with stones and a rocky top edge, as high as a share of the height
// (never of the width), so pieces of different lengths keep one line. The ceiling is the same
// rock with its edge at the bottom, drawn upright rather than turned, so that it is stamped.
void caveRock(Pen& pen) {
    const Color earth = hex(0x4a3628), stoneTop = hex(0x6e5d50);
    pen.poly(rectPath({0, 0}, {0.5f, 0.5f}), earth);
    const float a = std::max(aspect(pen.xf), 0.2f);
    const int cols = std::max(1, static_cast<int>(std::lround(a * 3.0f)));
    const float cellW = 1.0f / static_cast<float>(cols), cellH = 0.6f / 3.0f;
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < 3; ++r) {
            if (scatter(c, r, 5) < 0.35f) continue;
            const float rad = 0.03f + 0.02f * scatter(c, r, 6);
            const float x = -0.5f + cellW * (static_cast<float>(c) + 0.15f + 0.7f * scatter(c, r, 7));
            const float y = -0.46f + cellH * (static_cast<float>(r) + 0.15f + 0.7f * scatter(c, r, 8));
            const Vec2 radius{rad / a, rad * 0.7f};
            if (std::fabs(x) + radius.x > 0.5f) continue;
            pen.disc({x, y}, radius, shade(earth, 1.25f));
        }
    const int bumps = std::max(2, static_cast<int>(std::lround(a * 2.5f)));
    Path top{{-0.5f, 0.22f}};
    for (int i = 0; i <= bumps; ++i) {
        const float x = -0.5f + static_cast<float>(i) / static_cast<float>(bumps);
        top.push_back({x, 0.22f - 0.06f * scatter(i, 0, 9)});
        if (i < bumps) top.push_back({x + 0.5f / static_cast<float>(bumps), 0.28f + 0.04f * scatter(i, 1, 9)});
    }
    top.push_back({0.5f, 0.5f});
    top.push_back({-0.5f, 0.5f});
    pen.poly(top, stoneTop);
    pen.poly(rectPath({0, 0.47f}, {0.5f, 0.03f}), hex(0x8c7867));
}

void caveCeiling(Pen& pen) {
    Pen flipped = pen;
    flipped.xf.ay = pen.xf.ay * -1.0f;
    caveRock(flipped);
}

// A torch on a cave wall: the stick, its iron cup and the flame; its light is a sprite apart.
void torch(Pen& pen) {
    pen.shape({{-0.05f, -0.5f}, {0.05f, -0.5f}, {0.07f, -0.05f}, {-0.07f, -0.05f}}, hex(0x7b5233), 0.03f);
    pen.shape({{-0.16f, 0.02f}, {0.16f, 0.02f}, {0.1f, -0.1f}, {-0.1f, -0.1f}}, hex(0x5d6670), 0.03f);
    halo(pen, {0, 0.2f}, 0.45f, hex(0xffb300, 0.7f));
    pen.poly({{-0.15f, 0.04f}, {0.15f, 0.04f}, {0.1f, 0.25f}, {0.0f, 0.5f}, {-0.08f, 0.3f}}, hex(0xff7a1a));
    pen.poly({{-0.08f, 0.05f}, {0.08f, 0.05f}, {0.05f, 0.2f}, {0.0f, 0.36f}, {-0.04f, 0.22f}}, hex(0xffd54f));
    pen.disc({0.0f, 0.1f}, {0.04f, 0.06f}, hex(0xfffde7));
}

// A laser emitter pointing down: its mounting plate, a striped housing and the red lens.
void laserEmitter(Pen& pen) {
    const Color steel = hex(0x5f6b78);
    pen.shape(rectPath({0, 0.42f}, {0.46f, 0.08f}), shade(steel, 0.7f), 0.02f);
    pen.shape(roundedRectPath({0, 0.1f}, {0.32f, 0.25f}, 0.08f, 3), steel, 0.03f);
    for (int i = 0; i < 4; ++i) {
        const float x = -0.24f + 0.16f * static_cast<float>(i);
        pen.poly({{x, 0.26f}, {x + 0.08f, 0.26f}, {x + 0.12f, 0.18f}, {x + 0.04f, 0.18f}}, hex(0xffc107));
    }
    pen.line({{-0.2f, 0.05f}, {0.2f, 0.05f}}, 0.025f, shade(steel, 0.7f));
    pen.line({{-0.2f, -0.03f}, {0.2f, -0.03f}}, 0.025f, shade(steel, 0.7f));
    pen.shape({{-0.18f, -0.15f}, {0.18f, -0.15f}, {0.11f, -0.33f}, {-0.11f, -0.33f}}, shade(steel, 0.6f), 0.02f);
    halo(pen, {0, -0.38f}, 0.28f, hex(0xff1744, 0.8f));
    pen.shape(ellipsePath({0, -0.38f}, {0.11f, 0.09f}, 16), hex(0xff1744), 0.02f);
    pen.disc({-0.03f, -0.36f}, {0.04f, 0.025f}, hex(0xffffff, 0.8f));
}

// The arm a saw turns on: a plate to fix it by, the arm and the hub.
void sawMount(Pen& pen) {
    const Color steel = hex(0x4a525c);
    pen.shape(rectPath({0, 0.44f}, {0.4f, 0.06f}), steel, 0.02f);
    pen.shape(rectPath({0, 0.22f}, {0.07f, 0.22f}), shade(steel, 1.2f), 0.02f);
    pen.shape(ellipsePath({0, 0}, {0.13f, 0.13f}, 16), steel, 0.02f);
    pen.disc({0, 0}, 0.04f, hex(0xc8ced6));
    for (float x : {-0.3f, 0.3f}) pen.disc({x, 0.44f}, 0.025f, hex(0xc8ced6));
}

// A lantern hanging in the dark: a ring, a cap, warm glass and a base.
void lantern(Pen& pen) {
    const Color iron = hex(0x37474f);
    halo(pen, {0, -0.02f}, 0.5f, hex(0xffe082, 0.8f));
    pen.ring({0, 0.43f}, {0.06f, 0.06f}, iron, 0.03f);
    pen.shape({{-0.22f, 0.25f}, {0.22f, 0.25f}, {0.08f, 0.37f}, {-0.08f, 0.37f}}, iron, 0.02f);
    pen.shape(rectPath({0, -0.02f}, {0.17f, 0.25f}), hex(0xffd54f), 0.03f);
    pen.disc({0, -0.04f}, {0.08f, 0.12f}, hex(0xfffde7));
    for (float x : {-0.17f, 0.0f, 0.17f}) pen.line({{x, 0.23f}, {x, -0.27f}}, 0.03f, iron);
    pen.shape(rectPath({0, -0.3f}, {0.22f, 0.05f}), iron, 0.02f);
}

// --- the clouds and the keep (levels 8 and 9) ----------------------------------------

// A share `f` of the box's height as a line width: widths are in units of the box's mean side,
// which a long, flat box (a plank, a bank of cloud) makes far larger than its height.
float ofHeight(const Pen& pen, float f) { return f / std::sqrt(std::max(aspect(pen.xf), 0.05f)); }

// A cloud to stand on: a flat top the ball rolls along, small bumps on it and a row of puffs
// under it that keep their roundness however wide the cloud is, over a blue-grey shadow.
void cloudPlatform(Pen& pen) {
    const float a = std::max(aspect(pen.xf), 0.3f);
    const int n = std::max(2, static_cast<int>(std::lround(a * 1.4f)));
    const float step = 1.0f / static_cast<float>(n);
    const Color shadow = hex(0xb4c9de), white = hex(0xffffff);
    auto puffs = [&](float y, float r0, float r1, float drop, Color c) {
        for (int i = 0; i < n; ++i) {
            const float x = -0.5f + step * (static_cast<float>(i) + 0.5f);
            const float r = (i % 2 == 0 ? r0 : r1);
            pen.disc({x, y - drop}, {std::min(r / a, step * 0.8f), r}, c);
        }
    };
    puffs(-0.14f, 0.34f, 0.3f, 0.08f, shadow);
    puffs(-0.14f, 0.34f, 0.3f, 0.0f, white);
    const float end = std::min(0.3f / a, 0.25f);
    pen.poly(rectPath({0, 0.12f}, {0.5f - end, 0.3f}), white);
    for (float x : {-0.5f + end, 0.5f - end}) pen.disc({x, 0.12f}, {end, 0.3f}, white);
    for (int i = 1; i < n; ++i) {  // low mounds along the top, between the ends
        const float x = -0.5f + step * static_cast<float>(i);
        pen.disc({x, 0.4f}, {std::min(0.22f / a, step * 0.45f), 0.1f}, white);
    }
    pen.line({{-0.5f + end, 0.36f}, {0.5f - end, 0.36f}}, ofHeight(pen, 0.05f), hex(0xe3f2fd));
    pen.line({{-0.5f + end, -0.04f}, {0.5f - end, -0.04f}}, ofHeight(pen, 0.05f), hex(0xdde8f3, 0.6f));
}

// A heavy storm cloud with a flat, dark belly and a small bolt under it. Drawn light: its
// sprite tints it, grey at rest and red while it storms.
void stormCloud(Pen& pen) {
    const Vec2 puffs[] = {{-0.3f, 0.0f}, {-0.08f, 0.16f}, {0.18f, 0.12f}, {0.34f, -0.02f}, {0.02f, -0.06f}};
    const float radii[] = {0.2f, 0.26f, 0.24f, 0.17f, 0.26f};
    const Path bolt{{-0.12f, -0.2f}, {0.02f, -0.2f},   {-0.05f, -0.33f}, {0.06f, -0.33f},
                    {-0.1f, -0.5f},  {-0.06f, -0.36f}, {-0.16f, -0.36f}};
    pen.shape(bolt, hex(0xfff176), 0.02f);
    for (int i = 0; i < 5; ++i) pen.disc(puffs[i] + Vec2{0, -0.05f}, radii[i] + 0.03f, hex(0x8f99a8));
    for (int i = 0; i < 5; ++i) pen.disc(puffs[i], radii[i], hex(0xe4e8ee));
    pen.poly(roundedRectPath({0.02f, -0.16f}, {0.42f, 0.08f}, 0.07f, 4), hex(0xaab3c0));
    pen.disc({-0.1f, 0.26f}, {0.12f, 0.06f}, hex(0xffffff, 0.7f));
}

// A bolt of lightning from top to bottom of its box, with a glow round a white core.
void lightning(Pen& pen) {
    const Path bolt{{-0.05f, 0.5f}, {0.32f, 0.5f},    {0.08f, 0.12f},  {0.34f, 0.12f}, {-0.02f, -0.22f}, {0.2f, -0.22f},
                    {-0.3f, -0.5f}, {-0.06f, -0.14f}, {-0.3f, -0.14f}, {-0.02f, 0.2f}, {-0.28f, 0.2f}};
    pen.line(bolt, 0.16f, hex(0xfff59d, 0.35f), true);
    pen.shape(bolt, hex(0xffeb3b), 0.03f);
    pen.line({{0.18f, 0.45f}, {0.0f, 0.15f}, {0.16f, 0.15f}, {-0.12f, -0.3f}}, 0.03f, hex(0xffffff, 0.9f));
}

// A wooden board: grain along its length, a nail at each end.
void plank(Pen& pen) {
    const float a = std::max(aspect(pen.xf), 0.3f);
    const Color wood = hex(0xc98b4e);
    pen.shape(roundedRectPath({0, 0}, {0.5f, 0.5f}, std::min(0.12f / a, 0.2f), 3), wood, ofHeight(pen, 0.1f));
    for (float y : {-0.18f, 0.14f})
        pen.line({{-0.44f, y}, {-0.1f, y + 0.04f}, {0.2f, y - 0.03f}, {0.44f, y}}, ofHeight(pen, 0.05f),
                 shade(wood, 0.8f));
    pen.line({{-0.46f, 0.36f}, {0.46f, 0.36f}}, ofHeight(pen, 0.08f), hex(0xffffff, 0.25f));
    for (float x : {-0.5f + 0.3f / a, 0.5f - 0.3f / a}) pen.disc({x, 0}, {0.12f / a, 0.12f}, hex(0x5d4037));
}

// A jump pad: a squat purple cushion on a steel foot, two chevrons pointing the way it throws.
void jumpPad(Pen& pen) {
    const float a = std::max(aspect(pen.xf), 0.3f);
    pen.shape({{-0.42f, -0.5f}, {0.42f, -0.5f}, {0.34f, -0.2f}, {-0.34f, -0.2f}}, hex(0x5d6670), 0.025f);
    Path dome = arcPath({0, -0.22f}, {0.5f, 0.62f}, 0, 180, 24);
    pen.shape(dome, hex(0xab47bc), 0.03f);
    pen.disc({-0.18f, 0.2f}, {0.12f, 0.06f}, hex(0xffffff, 0.35f));
    const float w = std::min(0.16f, 0.28f / a);
    for (float y : {-0.08f, 0.14f}) pen.line({{-w, y}, {0, y + 0.14f}, {w, y}}, 0.05f, hex(0xfff176));
}

// A golden key lying along its box: the bow on the left, the bit on the right.
void key(Pen& pen) {
    const float a = std::max(aspect(pen.xf), 0.3f);
    const Color gold = hex(0xffc928), dark = hex(0xb07a00);
    pen.shape(rectPath({0.12f, 0.0f}, {0.3f, 0.07f}), gold, 0.025f);
    pen.shape(rectPath({0.32f, -0.17f}, {0.05f, 0.12f}), gold, 0.02f);
    pen.shape(rectPath({0.18f, -0.14f}, {0.04f, 0.09f}), gold, 0.02f);
    const Vec2 bow{-0.27f, 0.0f};
    const float r = std::min(0.23f / a, 0.23f);
    pen.shape(ellipsePath(bow, {r, 0.42f}, pen.seg(0.3f)), gold, 0.03f);
    pen.disc(bow, {r * 0.45f, 0.19f}, dark);
    pen.disc(bow + Vec2{-r * 0.35f, 0.2f}, {r * 0.25f, 0.09f}, hex(0xffffff, 0.55f));
}

// A wooden door of planks, held by two iron bands with rivets; planks run along its length.
void door(Pen& pen) {
    const Color wood = hex(0x8d5a32), iron = hex(0x4a525c);
    pen.shape(rectPath({0, 0}, {0.5f, 0.5f}), wood, 0.04f);
    for (float x : {-0.17f, 0.17f}) pen.line({{x, -0.48f}, {x, 0.48f}}, 0.035f, shade(wood, 0.7f));
    for (float y : {-0.3f, 0.3f}) {
        pen.shape(rectPath({0, y}, {0.5f, 0.06f}), iron, 0.02f);
        for (float x : {-0.36f, 0.0f, 0.36f}) pen.disc({x, y}, {0.035f, 0.02f}, hex(0xb0b8c2));
    }
    pen.line({{-0.45f, -0.48f}, {-0.45f, 0.48f}}, 0.03f, hex(0xffffff, 0.15f));
}

// A brass lock plate with its keyhole.
void keyhole(Pen& pen) {
    const Color brass = hex(0xd4a636);
    pen.shape(roundedRectPath({0, 0}, {0.36f, 0.48f}, 0.14f, 4), brass, 0.04f);
    pen.disc({0, 0.08f}, 0.13f, hex(0x2b1d14));
    pen.poly({{-0.06f, 0.02f}, {0.06f, 0.02f}, {0.11f, -0.3f}, {-0.11f, -0.3f}}, hex(0x2b1d14));
    for (float y : {0.38f, -0.38f}) pen.disc({0, y}, 0.035f, shade(brass, 0.6f));
    pen.disc({-0.18f, 0.3f}, {0.08f, 0.05f}, hex(0xffffff, 0.4f));
}

// Dressed stone: rows of blocks laid in bond, a row as tall as the box's narrow side allows.
void stone(Pen& pen) {
    const float a = std::max(aspect(pen.xf), 0.05f);
    const Color block = hex(0xa7a29a), mortar = hex(0x6f6a63);
    pen.shape(rectPath({0, 0}, {0.5f, 0.5f}), block, 0.03f);
    const int rows = std::max(2, static_cast<int>(std::lround(5.0f / std::sqrt(a))));
    const float rh = 1.0f / static_cast<float>(rows);
    const float bw = std::min(1.0f, 2.0f * rh / a);  // a block twice as long as it is high
    const float lw = 0.025f;
    for (int r = 0; r < rows; ++r) {
        const float y0 = -0.5f + rh * static_cast<float>(r);
        if (r > 0) pen.line({{-0.5f, y0}, {0.5f, y0}}, lw, mortar);
        const float shift = (r % 2 == 0) ? 0.0f : bw * 0.5f;
        for (float x = -0.5f + shift + bw; x < 0.499f; x += bw) pen.line({{x, y0}, {x, y0 + rh}}, lw, mortar);
        pen.line({{-0.48f, y0 + rh * 0.8f}, {0.48f, y0 + rh * 0.8f}}, lw * 0.6f, hex(0xffffff, 0.12f));
    }
}

// --- levels 10 to 12: the balloon craft and the two bosses ------------------------

// A party balloon on its string: the round body up top with a knot under it, a highlight up
// left, and the string running down to the bottom of the box, where it is tied to the basket.
void balloon(Pen& pen) {
    const Color red = hex(0xe53935);
    Path string;
    for (int i = 0; i <= 12; ++i) {
        float y = -0.19f - 0.31f * static_cast<float>(i) / 12.0f;
        string.push_back({0.03f * std::sin(static_cast<float>(i) * 1.1f), y});
    }
    pen.line(string, 0.018f, hex(0x5d4037));
    Path body = ellipsePath({0, 0.17f}, {0.46f, 0.32f}, pen.seg(0.46f));
    pen.shape(body, red, 0.025f);
    pen.disc({0.08f, 0.1f}, {0.3f, 0.2f}, shade(red, 1.08f));
    pen.shape({{-0.06f, -0.2f}, {0.06f, -0.2f}, {0.0f, -0.14f}}, shade(red, 0.85f), 0.015f);
    pen.disc({-0.2f, 0.3f}, {0.1f, 0.08f}, hex(0xffffff, 0.75f));
    pen.disc({-0.07f, 0.38f}, {0.035f, 0.025f}, hex(0xffffff, 0.6f));
}

// The wicker basket the ball rides in, seen from the side: a band of weave between a padded
// rim and a darker foot, a little wider at the top.
void basket(Pen& pen) {
    const Color wicker = hex(0xc8913e), dark = hex(0x8a5a22), rim = hex(0x7a4a1c);
    const Path body{{-0.47f, -0.5f}, {0.47f, -0.5f}, {0.5f, 0.3f}, {-0.5f, 0.3f}};
    pen.shape(body, wicker, 0.03f);
    // The weave: rows of short strokes, each row offset from the one below.
    const int rows = 4;
    const float a = std::max(aspect(pen.xf), 0.2f);
    const int cols = std::max(3, static_cast<int>(std::lround(a * 3.0f)));
    const float cellW = 0.94f / static_cast<float>(cols);
    for (int r = 0; r < rows; ++r) {
        float y = -0.4f + 0.68f * (static_cast<float>(r) + 0.5f) / static_cast<float>(rows);
        float shift = (r % 2 == 0) ? 0.0f : 0.5f;
        for (int c = 0; c < cols; ++c) {
            float x0 = -0.47f + cellW * (static_cast<float>(c) + shift * 0.5f + 0.12f);
            float x1 = x0 + cellW * 0.55f;
            if (x1 > 0.47f) continue;
            pen.line({{x0, y}, {x1, y}}, 0.05f, shade(wicker, 1.12f));
        }
        pen.line({{-0.48f, y - 0.085f}, {0.48f, y - 0.085f}}, 0.012f, shade(dark, 1.1f));
    }
    pen.shape(roundedRectPath({0, -0.44f}, {0.47f, 0.06f}, 0.05f, 3), dark, 0.02f);
    pen.shape(roundedRectPath({0, 0.37f}, {0.5f, 0.11f}, 0.1f, 4), rim, 0.025f);
    pen.line({{-0.47f, 0.42f}, {0.47f, 0.42f}}, 0.025f, hex(0xffffff, 0.25f));
}

// The bullet boss: a big angry purple ball with a golden crown and two cannons under it,
// which turn with it as it spins (its bullets leave along its own down).
void bulletboss(Pen& pen) {
    const Color body = hex(0x8e24aa), gold = hex(0xffc928), steel = hex(0x455a64);
    // Each cannon: a barrel flaring to its mouth, a band round it, a glowing bore.
    for (float x : {-0.22f, 0.22f}) {
        pen.shape({{x - 0.06f, -0.2f}, {x + 0.06f, -0.2f}, {x + 0.1f, -0.43f}, {x - 0.1f, -0.43f}}, steel, 0.02f);
        pen.shape(roundedRectPath({x, -0.3f}, {0.085f, 0.025f}, 0.015f, 3), shade(steel, 0.75f), 0.015f);
        pen.shape(roundedRectPath({x, -0.445f}, {0.115f, 0.03f}, 0.02f, 3), shade(steel, 0.8f), 0.02f);
        pen.disc({x, -0.47f}, {0.07f, 0.025f}, hex(0x101418));
        pen.disc({x, -0.47f}, {0.045f, 0.014f}, hex(0xff6d00));
        pen.line({{x - 0.045f, -0.22f}, {x - 0.07f, -0.41f}}, 0.015f, hex(0xffffff, 0.35f));
    }
    ballBody(pen, {0.34f, 0.34f}, body);
    // The crown: a band with three points, each with a jewel.
    const Path crown{{-0.2f, 0.25f}, {0.2f, 0.25f},   {0.24f, 0.48f}, {0.12f, 0.36f},
                     {0.0f, 0.5f},   {-0.12f, 0.36f}, {-0.24f, 0.48f}};
    pen.shape(crown, gold, 0.02f);
    pen.shape(rectPath({0, 0.27f}, {0.2f, 0.035f}), shade(gold, 0.85f), 0.015f);
    pen.disc({0.0f, 0.36f}, 0.03f, hex(0xe53935));
    pen.disc({-0.14f, 0.33f}, 0.022f, hex(0x1e88e5));
    pen.disc({0.14f, 0.33f}, 0.022f, hex(0x43a047));
    // An angry face: brows slanting down to the middle, red eyes, a frown with teeth.
    const Color ink = hex(0x1a0a1f);
    for (float s : {-1.0f, 1.0f}) {
        pen.disc({0.11f * s, 0.04f}, {0.065f, 0.055f}, hex(0xffffff));
        pen.disc({0.09f * s, 0.035f}, 0.03f, hex(0xd50000));
        pen.disc({0.09f * s, 0.035f}, 0.013f, ink);
        pen.line({{0.2f * s, 0.15f}, {0.04f * s, 0.08f}}, 0.04f, ink);
    }
    Path frown = arcPath({0, -0.2f}, {0.13f, 0.08f}, 20, 160, 12);
    pen.line(frown, 0.03f, ink);
    pen.shape({{-0.06f, -0.13f}, {-0.02f, -0.13f}, {-0.04f, -0.17f}}, hex(0xffffff), 0.008f);
    pen.shape({{0.02f, -0.13f}, {0.06f, -0.13f}, {0.04f, -0.17f}}, hex(0xffffff), 0.008f);
}

// The boss's bullet: a black cannonball with a hot red core and a glint.
void bullet(Pen& pen) {
    pen.disc({0, 0}, 0.5f, hex(0xff5722, 0.35f));
    pen.shape(ellipsePath({0, 0}, {0.38f, 0.38f}, pen.seg(0.38f)), hex(0x263238), 0.04f);
    pen.disc({0.04f, -0.04f}, 0.17f, hex(0xff3d00));
    pen.disc({0.04f, -0.04f}, 0.08f, hex(0xffd180));
    pen.disc({-0.14f, 0.15f}, {0.08f, 0.05f}, hex(0xffffff, 0.55f));
}

// The laser boss: a steel machine with one big eye under a scowling brow plate, bolts at the
// corners and hazard stripes along its foot.
void laserboss(Pen& pen) {
    const Color steel = hex(0x78909c), dark = hex(0x37474f);
    pen.shape(roundedRectPath({0, 0}, {0.48f, 0.49f}, 0.08f, 4), steel, 0.025f);
    pen.shape(roundedRectPath({0, 0}, {0.4f, 0.42f}, 0.06f, 4), shade(steel, 0.9f), 0.015f);
    // Hazard stripes along the foot.
    const Path foot = rectPath({0, -0.4f}, {0.4f, 0.05f});
    pen.poly(foot, hex(0xffca28));
    for (int i = 0; i < 7; ++i) {
        float x = -0.42f + 0.13f * static_cast<float>(i);
        pen.poly(clipTo({{x, -0.45f}, {x + 0.06f, -0.45f}, {x + 0.1f, -0.35f}, {x + 0.04f, -0.35f}}, foot),
                 hex(0x212121));
    }
    for (Vec2 b : {Vec2{-0.41f, 0.42f}, Vec2{0.41f, 0.42f}, Vec2{-0.41f, -0.27f}, Vec2{0.41f, -0.27f}}) {
        pen.disc(b, 0.025f, shade(steel, 0.7f));
        pen.disc(b + Vec2{-0.006f, 0.006f}, 0.012f, shade(steel, 1.2f));
    }
    // The eye: a dark socket, the white, a red iris and a black slit.
    const Vec2 eye{0, 0.1f};
    pen.shape(ellipsePath(eye, {0.3f, 0.22f}, pen.seg(0.3f)), dark, 0.02f);
    pen.disc(eye, {0.24f, 0.17f}, hex(0xf5f5f5));
    pen.disc(eye, {0.12f, 0.12f}, hex(0xd50000));
    pen.disc(eye, {0.03f, 0.1f}, hex(0x1a1a1a));
    pen.disc(eye + Vec2{-0.05f, 0.05f}, {0.03f, 0.022f}, hex(0xffffff, 0.8f));
    // The brow plate, lower in the middle: a scowl.
    pen.shape({{-0.36f, 0.36f}, {0.36f, 0.36f}, {0.3f, 0.27f}, {0.0f, 0.21f}, {-0.3f, 0.27f}}, dark, 0.02f);
    // A grille under the eye.
    for (int i = 0; i < 4; ++i) {
        float y = -0.14f - 0.045f * static_cast<float>(i);
        pen.line({{-0.18f, y}, {0.18f, y}}, 0.02f, dark);
    }
}

// The laser boss's emitter: a nozzle pointing left, its lens glowing red at the tip.
void emitter(Pen& pen) {
    const Color steel = hex(0x90a4ae), dark = hex(0x455a64);
    pen.shape(roundedRectPath({0.18f, 0}, {0.3f, 0.3f}, 0.08f, 3), dark, 0.025f);
    pen.shape({{-0.3f, -0.2f}, {0.0f, -0.3f}, {0.0f, 0.3f}, {-0.3f, 0.2f}}, steel, 0.025f);
    pen.line({{-0.26f, 0.12f}, {-0.04f, 0.2f}}, 0.03f, hex(0xffffff, 0.35f));
    pen.disc({-0.36f, 0}, 0.14f, hex(0xff1744, 0.35f));
    pen.shape(ellipsePath({-0.32f, 0}, {0.08f, 0.17f}, 12), hex(0xff1744), 0.02f);
    pen.disc({-0.33f, 0.05f}, {0.025f, 0.045f}, hex(0xffffff, 0.7f));
    for (float y : {-0.15f, 0.0f, 0.15f}) pen.line({{0.08f, y}, {0.4f, y}}, 0.025f, shade(dark, 0.7f));
}

}  // namespace

std::string_view lookBase(std::string_view look) {
    if (look.size() > kFrightSuffix.size() && look.ends_with(kFrightSuffix))
        return look.substr(0, look.size() - kFrightSuffix.size());
    return look;
}

bool lookWantsFright(std::string_view look) { return lookBase(look).size() != look.size(); }

bool knownLook(std::string_view look) { return looks::known(look); }

namespace {

/// Every look the front end draws, by name: the one table of drawings. The names are the
/// engine's list (engine/look_names), which the content checker reads; a test keeps the two equal.
struct LookDrawing {
    std::string_view name;
    void (*draw)(Pen& pen, bool frightened, float time);
    bool moves = false;  ///< changes with time, so it is drawn afresh every frame
    /// For a moving look, the local height under which it never changes (in the box `xf`).
    float (*stillBelow)(const Xf& xf) = nullptr;
};

const LookDrawing kLookDrawings[] = {
    {"orange", [](Pen& p, bool fr, float) { orange(p, fr); }},
    {"fish", [](Pen& p, bool fr, float) { fish(p, fr); }},
    {"tomato", [](Pen& p, bool fr, float) { tomato(p, fr); }},
    {"football", [](Pen& p, bool fr, float) { football(p, fr); }},
    {"lemon", [](Pen& p, bool fr, float) { lemon(p, fr); }},
    {"quillo", [](Pen& p, bool fr, float) { quillo(p, fr); }},
    {"star", [](Pen& p, bool, float) { star(p); }},
    {"flag", [](Pen& p, bool, float t) { flag(p, t); }, true},
    {"spikes", [](Pen& p, bool, float) { spikes(p); }},
    {"spring", [](Pen& p, bool, float) { spring(p); }},
    {"saw", [](Pen& p, bool, float) { saw(p); }},
    {"checkpoint", [](Pen& p, bool, float t) { checkpoint(p, t); }, true},
    {"cloud", [](Pen& p, bool, float) { cloud(p); }},
    {"water", [](Pen& p, bool, float t) { water(p, t); }, true, waterStill},
    {"crate", [](Pen& p, bool, float) { crate(p); }},
    {"grass", [](Pen& p, bool, float) { grass(p); }},
    // Levels 6 and 7: the underground and the darkness.
    {"virus", [](Pen& p, bool, float) { virus(p); }},
    {"spider", [](Pen& p, bool, float) { spider(p); }},
    {"flower", [](Pen& p, bool, float) { flower(p); }},
    {"seed", [](Pen& p, bool, float) { seed(p); }},
    {"arrow", [](Pen& p, bool, float) { arrow(p); }},
    {"boulder", [](Pen& p, bool, float) { boulder(p); }},
    {"cave-rock", [](Pen& p, bool, float) { caveRock(p); }},
    {"cave-ceiling", [](Pen& p, bool, float) { caveCeiling(p); }},
    {"torch", [](Pen& p, bool, float) { torch(p); }},
    {"laser-emitter", [](Pen& p, bool, float) { laserEmitter(p); }},
    {"saw-mount", [](Pen& p, bool, float) { sawMount(p); }},
    {"lantern", [](Pen& p, bool, float) { lantern(p); }},
    // The clouds (level 8) and the keep (level 9).
    {"cloud-platform", [](Pen& p, bool, float) { cloudPlatform(p); }},
    {"storm-cloud", [](Pen& p, bool, float) { stormCloud(p); }},
    {"lightning", [](Pen& p, bool, float) { lightning(p); }},
    {"plank", [](Pen& p, bool, float) { plank(p); }},
    {"jump-pad", [](Pen& p, bool, float) { jumpPad(p); }},
    {"key", [](Pen& p, bool, float) { key(p); }},
    {"door", [](Pen& p, bool, float) { door(p); }},
    {"keyhole", [](Pen& p, bool, float) { keyhole(p); }},
    {"stone", [](Pen& p, bool, float) { stone(p); }},
    // The menus.
    {"locket", [](Pen& p, bool, float) { locket(p); }},
    {"padlock", [](Pen& p, bool, float) { padlock(p); }},
    {"speaker", [](Pen& p, bool, float) { speaker(p); }},
    // Levels 10 to 12: the balloon craft and the two bosses.
    {"balloon", [](Pen& p, bool, float) { balloon(p); }},
    {"basket", [](Pen& p, bool, float) { basket(p); }},
    {"bulletboss", [](Pen& p, bool, float) { bulletboss(p); }},
    {"bullet", [](Pen& p, bool, float) { bullet(p); }},
    {"laserboss", [](Pen& p, bool, float) { laserboss(p); }},
    {"emitter", [](Pen& p, bool, float) { emitter(p); }},
};

const LookDrawing* drawingOf(std::string_view look) {
    if (!knownLook(look)) return nullptr;
    const std::string_view base = lookBase(look);
    for (const LookDrawing& d : kLookDrawings)
        if (d.name == base) return &d;
    return nullptr;
}

}  // namespace

std::vector<std::string_view> drawnLooks() {
    std::vector<std::string_view> names;
    for (const LookDrawing& d : kLookDrawings) names.push_back(d.name);
    return names;
}

bool lookMoves(std::string_view look) {
    const LookDrawing* d = drawingOf(look);
    return d && d->moves;
}

float lookStillBelow(std::string_view look, const Xf& xf) {
    const LookDrawing* d = drawingOf(look);
    if (!d || !d->moves) return 0.5f;
    return d->stillBelow ? std::max(d->stillBelow(xf), -0.5f) : -0.5f;
}

bool drawLook(Painter& p, const Xf& xf, std::string_view look, bool frightened, float alpha, float time, Color tint) {
    const LookDrawing* d = drawingOf(look);
    if (!d) return false;
    Pen pen{p, xf, alpha, {tint.r, tint.g, tint.b, 1}};
    d->draw(pen, frightened || lookWantsFright(look), time);
    return true;
}

}  // namespace plimo::draw
