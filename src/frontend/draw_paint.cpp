#include "frontend/draw_paint.h"

#include <algorithm>
#include <cmath>

namespace plimo::draw {

namespace {

constexpr float kRim = 0.8f;  // pixels of soft edge: enough to hide stair steps, not to blur

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

Vec2 normalized(Vec2 v) {
    float l = v.length();
    return l > 1e-6f ? v / l : Vec2{0, 0};
}

float signedArea(const Path& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += cross(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

SDL_Vertex vert(Vec2 p, SDL_Color c) { return SDL_Vertex{{p.x, p.y}, c, {0, 0}}; }

bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// SDL takes two triangles of one colour that make an upright rectangle for a rectangle and
// truncates its corners to whole pixels, so that its edges land up to a pixel off (a row can go
// missing between two of them); such a quad is sent as three triangles, drawn as triangles.
bool uprightRectangle(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    return (a.x == b.x && c.x == d.x && a.y == d.y && b.y == c.y) ||
           (a.y == b.y && c.y == d.y && a.x == d.x && b.x == c.x);
}

void quad(std::vector<SDL_Vertex>& out, Vec2 a, SDL_Color ca, Vec2 b, SDL_Color cb, Vec2 c, SDL_Color cc, Vec2 d,
          SDL_Color cd) {
    // a-b is one edge, d-c the opposite one
    if (sameColor(ca, cb) && sameColor(ca, cc) && sameColor(ca, cd) && uprightRectangle(a, b, c, d)) {
        const Vec2 m = (a + d) * 0.5f;
        for (Vec2 q : {a, b, c, a, c, m, m, c, d}) out.push_back(vert(q, ca));
        return;
    }
    out.push_back(vert(a, ca));
    out.push_back(vert(b, cb));
    out.push_back(vert(c, cc));
    out.push_back(vert(a, ca));
    out.push_back(vert(c, cc));
    out.push_back(vert(d, cd));
}

// Horizontal bands between the corners' heights: every edge that enters a band crosses it
// whole, so its edges, paired left to right, bound trapezoids of the inside. A software
// rasterizer walks each triangle's bounding box, so these flat pieces cost about the shape's
// area where a fan or ear clipping of a large or concave outline costs many times it. Works
// for any simple outline.
void bandTriangles(const Path& p, SDL_Color col, std::vector<SDL_Vertex>& out) {
    struct Edge {
        float y0, y1, x0, slope;
    };
    // Heights closer than a thousandth of a pixel are one: an edge that is horizontal but for
    // rounding would otherwise get a huge slope in a band of no height.
    std::vector<float> ys;
    for (Vec2 v : p) ys.push_back(v.y);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end(), [](float a, float b) { return b - a < 1e-3f; }), ys.end());
    auto snap = [&ys](float y) {
        auto it = std::upper_bound(ys.begin(), ys.end(), y + 1e-3f);
        return it == ys.begin() ? y : *(it - 1);
    };
    std::vector<Edge> edges;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        Vec2 a{p[i].x, snap(p[i].y)}, b{p[(i + 1) % n].x, snap(p[(i + 1) % n].y)};
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<const Edge*> active;
    struct Cross {
        float top, bottom;
    };
    std::vector<Cross> xs;
    size_t next = 0;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const float y0 = ys[k], y1 = ys[k + 1];
        while (next < edges.size() && edges[next].y0 <= y0) active.push_back(&edges[next++]);
        std::erase_if(active, [y0](const Edge* e) { return e->y1 <= y0; });
        xs.clear();
        for (const Edge* e : active) xs.push_back({e->x0 + (y0 - e->y0) * e->slope, e->x0 + (y1 - e->y0) * e->slope});
        std::sort(xs.begin(), xs.end(),
                  [](const Cross& a, const Cross& b) { return a.top + a.bottom < b.top + b.bottom; });
        for (size_t j = 0; j + 1 < xs.size(); j += 2) {
            const Cross l = xs[j], r = xs[j + 1];
            if (l.top == l.bottom && r.top == r.bottom) {
                quad(out, {l.top, y0}, col, {r.top, y0}, col, {r.top, y1}, col, {l.top, y1}, col);
                continue;
            }
            if (r.top - l.top > 1e-4f) {
                out.push_back(vert({l.top, y0}, col));
                out.push_back(vert({r.top, y0}, col));
                out.push_back(vert({r.bottom, y1}, col));
            }
            if (r.bottom - l.bottom > 1e-4f) {
                out.push_back(vert({l.top, y0}, col));
                out.push_back(vert({r.bottom, y1}, col));
                out.push_back(vert({l.bottom, y1}, col));
            }
        }
    }
}

// Long thin quads along a slanting edge would cost their whole bounding box in a software
// rasterizer: the soft rims and strokes go in pieces of at most this many pixels.
constexpr float kPiece = 24.0f;

int piecesOf(Vec2 a, Vec2 b) { return std::max(1, static_cast<int>(std::ceil(Vec2::distance(a, b) / kPiece))); }

SDL_Color lerpColor(SDL_Color a, SDL_Color b, float t) {
    auto l = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(
            std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// One segment of a stroke from a to b: its body between the offsets ±h·m and a soft rim beyond
// each side, with colours c (body) fading to z at the rims' outer edges.
struct StrokeEnd {
    Vec2 p, m;
    float h;
    SDL_Color c, z;
};

void strokeSegment(std::vector<SDL_Vertex>& v, const StrokeEnd& a, const StrokeEnd& b) {
    const int n = piecesOf(a.p, b.p);
    auto at = [&](int i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        if (i == 0) return a;
        if (i == n) return b;
        return StrokeEnd{a.p + (b.p - a.p) * t, a.m + (b.m - a.m) * t, lerp(a.h, b.h, t), lerpColor(a.c, b.c, t),
                         lerpColor(a.z, b.z, t)};
    };
    StrokeEnd s = at(0);
    for (int i = 1; i <= n; ++i) {
        const StrokeEnd e = at(i);
        Vec2 so = s.p + s.m * s.h, si = s.p - s.m * s.h, eo = e.p + e.m * e.h, ei = e.p - e.m * e.h;
        quad(v, si, s.c, ei, e.c, eo, e.c, so, s.c);
        quad(v, so, s.c, eo, e.c, eo + e.m * kRim, e.z, so + s.m * kRim, s.z);
        quad(v, si, s.c, ei, e.c, ei - e.m * kRim, e.z, si - s.m * kRim, s.z);
        s = e;
    }
}

bool convex(const Path& p) {
    for (size_t i = 0, n = p.size(); i < n; ++i)
        if (cross(p[(i + 1) % n] - p[i], p[(i + 2) % n] - p[(i + 1) % n]) < -1e-4f) return false;
    return true;
}

// Offset direction of a joint, scaled so both neighbouring edges move by one unit.
Vec2 miter(Vec2 prev, Vec2 cur, Vec2 next, bool hasPrev, bool hasNext) {
    Vec2 d0 = hasPrev ? normalized(cur - prev) : normalized(next - cur);
    Vec2 d1 = hasNext ? normalized(next - cur) : d0;
    Vec2 n0{d0.y, -d0.x}, n1{d1.y, -d1.x};
    Vec2 m = normalized(n0 + n1);
    if (m.length() < 0.5f) return n0;
    float k = m.x * n1.x + m.y * n1.y;
    return m / std::max(k, 0.35f);  // long spikes get clipped rather than shooting off
}

}  // namespace

Path Xf::map(const Path& local) const {
    Path out;
    out.reserve(local.size());
    for (Vec2 p : local) out.push_back(map(p));
    return out;
}

float Xf::pixelScale() const { return std::sqrt(std::fabs(cross(ax, ay))); }

SDL_Color toSdl(Color c, float alphaMul) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a * alphaMul)};
}

Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

Color shade(Color c, float f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    float t = std::min(f - 1, 1.0f);
    return {lerp(c.r, 1, t), lerp(c.g, 1, t), lerp(c.b, 1, t), c.a};
}

Path rectPath(Vec2 c, Vec2 h) {
    return {{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}};
}

Path ellipsePath(Vec2 c, Vec2 r, int segments) {
    Path p;
    p.reserve(static_cast<size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        p.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
    }
    return p;
}

Path arcPath(Vec2 c, Vec2 r, float fromDeg, float toDeg, int segments) {
    Path p;
    for (int i = 0; i <= segments; ++i) {
        float a = lerp(fromDeg, toDeg, static_cast<float>(i) / static_cast<float>(segments)) * kDegToRad;
        p.push_back({c.x + r.x * std::cos(a), c.y + r.y * std::sin(a)});
    }
    return p;
}

Path roundedRectPath(Vec2 c, Vec2 h, float radius, int seg) {
    radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    if (radius <= 0) return rectPath(c, h);
    Path p;
    const Vec2 corners[4] = {{h.x - radius, -h.y + radius}, {h.x - radius, h.y - radius},
                             {-h.x + radius, h.y - radius}, {-h.x + radius, -h.y + radius}};
    for (int k = 0; k < 4; ++k) {
        float start = -90.0f + 90.0f * static_cast<float>(k);
        for (int i = 0; i <= seg; ++i) {
            float a = (start + 90.0f * static_cast<float>(i) / static_cast<float>(seg)) * kDegToRad;
            p.push_back({c.x + corners[k].x + radius * std::cos(a), c.y + corners[k].y + radius * std::sin(a)});
        }
    }
    return p;
}

Path capsulePath(Vec2 c, Vec2 h, int seg) {
    // Round ends on the longer axis, as a capsule collider of that size would have.
    Path p;
    if (h.x >= h.y) {
        float r = h.y, s = h.x - r;
        for (int i = 0; i <= seg; ++i) {
            float a = (-90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(seg)) * kDegToRad;
            p.push_back({c.x + s + r * std::cos(a), c.y + r * std::sin(a)});
        }
        for (int i = 0; i <= seg; ++i) {
            float a = (90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(seg)) * kDegToRad;
            p.push_back({c.x - s + r * std::cos(a), c.y + r * std::sin(a)});
        }
    } else {
        float r = h.x, s = h.y - r;
        for (int i = 0; i <= seg; ++i) {
            float a = (180.0f * static_cast<float>(i) / static_cast<float>(seg)) * kDegToRad;
            p.push_back({c.x + r * std::cos(a), c.y + s + r * std::sin(a)});
        }
        for (int i = 0; i <= seg; ++i) {
            float a = (180.0f + 180.0f * static_cast<float>(i) / static_cast<float>(seg)) * kDegToRad;
            p.push_back({c.x + r * std::cos(a), c.y - s + r * std::sin(a)});
        }
    }
    return p;
}

Path starPath(Vec2 c, float outer, float inner, int tips, float rotationDeg) {
    Path p;
    for (int i = 0; i < tips * 2; ++i) {
        float a = (90.0f + rotationDeg + 180.0f * static_cast<float>(i) / static_cast<float>(tips)) * kDegToRad;
        float r = (i % 2 == 0) ? outer : inner;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

Path clipTo(const Path& subject, const Path& clipIn) {
    Path clip = clipIn;
    if (signedArea(clip) < 0) std::reverse(clip.begin(), clip.end());
    Path out = subject;
    for (size_t i = 0, n = clip.size(); i < n && !out.empty(); ++i) {
        Vec2 a = clip[i], b = clip[(i + 1) % n];
        auto inside = [&](Vec2 p) { return cross(b - a, p - a) >= 0; };
        Path in = std::move(out);
        out.clear();
        for (size_t j = 0, m = in.size(); j < m; ++j) {
            Vec2 p = in[j], q = in[(j + 1) % m];
            bool pi = inside(p), qi = inside(q);
            if (pi) out.push_back(p);
            if (pi != qi) {
                float dp = cross(b - a, p - a), dq = cross(b - a, q - a);
                float t = dp / (dp - dq);
                out.push_back(p + (q - p) * t);
            }
        }
    }
    return out;
}

int segmentsFor(float pixelRadius) { return std::clamp(static_cast<int>(pixelRadius * 0.8f), 12, 96); }

void Painter::triangles(const std::vector<SDL_Vertex>& v) {
    if (v.empty()) return;
    if (pendingTexture_) flush();
    pending_.insert(pending_.end(), v.begin(), v.end());
}

void Painter::flush() {
    if (pending_.empty()) return;
    if (!pendingTexture_) SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, pendingTexture_, pending_.data(), static_cast<int>(pending_.size()), nullptr, 0);
    pending_.clear();
    pendingTexture_ = nullptr;
}

bool upright(const Xf& box) {
    return box.ax.x > 0 && box.ay.y < 0 && std::fabs(box.ax.y) < 1e-3f * box.ax.x &&
           std::fabs(box.ay.x) < 1e-3f * -box.ay.y;
}

void Painter::stamp(const Stamp& s, Vec2 at) {
    if (!s.texture || s.w <= 0 || s.h <= 0) return;
    const float w = static_cast<float>(s.w), h = static_cast<float>(s.h);
    // Whole pixels: the texture's pixels land on the target's one to one. (SDL's software
    // renderer copies an upright quad of one texture as a rectangle.)
    // Halves round up everywhere (std::round would take them away from zero): the tiles of one
    // picture either side of the target's edge then move alike, and meet without a gap.
    const float x = std::floor(at.x - s.pivot.x + 0.5f), y = std::floor(at.y - s.pivot.y + 0.5f);
    if (pendingTexture_ != s.texture) flush();
    pendingTexture_ = s.texture;
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex tl{{x, y}, white, {0, 0}}, tr{{x + w, y}, white, {1, 0}}, br{{x + w, y + h}, white, {1, 1}},
        bl{{x, y + h}, white, {0, 1}};
    pending_.insert(pending_.end(), {tl, tr, br, tl, br, bl});
}

void Painter::fill(const Path& in, Color c) {
    if (in.size() < 3 || c.a <= 0) return;
    Path p = in;
    if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
    if (std::fabs(signedArea(p)) < 1e-3f) return;
    SDL_Color col = toSdl(c), clear = toSdl(c, 0.0f);
    std::vector<SDL_Vertex> v;
    size_t n = p.size();
    v.reserve(n * 12);
    if (n == 4 && uprightRectangle(p[0], p[1], p[2], p[3])) {
        quad(v, p[0], col, p[1], col, p[2], col, p[3], col);
    } else if (n <= 4 && convex(p)) {
        for (size_t i = 1; i + 1 < n; ++i) {
            v.push_back(vert(p[0], col));
            v.push_back(vert(p[i], col));
            v.push_back(vert(p[i + 1], col));
        }
    } else {
        bandTriangles(p, col, v);
    }
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        Vec2 mi = miter(p[(i + n - 1) % n], p[i], p[j], true, true) * kRim;
        Vec2 mj = miter(p[i], p[j], p[(j + 1) % n], true, true) * kRim;
        // In pieces along the edge: the outer line stays the same straight line.
        const int pieces = piecesOf(p[i], p[j]);
        for (int k = 0; k < pieces; ++k) {
            const float t0 = static_cast<float>(k) / static_cast<float>(pieces);
            const float t1 = static_cast<float>(k + 1) / static_cast<float>(pieces);
            Vec2 a = p[i] + (p[j] - p[i]) * t0, b = k + 1 == pieces ? p[j] : p[i] + (p[j] - p[i]) * t1;
            Vec2 ma = mi + (mj - mi) * t0, mb = k + 1 == pieces ? mj : mi + (mj - mi) * t1;
            quad(v, a, col, b, col, b + mb, clear, a + ma, clear);
        }
    }
    triangles(v);
}

void Painter::stroke(const Path& p, float width, Color c, bool closed) {
    std::vector<float> widths(p.size(), width);
    if (!closed) {
        ribbon(p, widths, std::vector<Color>(p.size(), c));
        return;
    }
    if (p.size() < 2 || c.a <= 0) return;
    Path q = p;
    if (signedArea(q) < 0) std::reverse(q.begin(), q.end());
    q.push_back(q[0]);
    q.push_back(q[1]);
    // A closed ring is an open ribbon whose first and last joints meet; build it directly.
    float alpha = width < 1 ? width : 1.0f;
    float half = std::max(width, 1.0f) * 0.5f;
    SDL_Color col = toSdl(c, alpha), clear = toSdl(c, 0.0f);
    std::vector<SDL_Vertex> v;
    size_t n = p.size();
    auto joint = [&](size_t i) { return miter(q[(i + n - 1) % n], q[i % n], q[(i + 1) % n], true, true); };
    for (size_t i = 0; i < n; ++i)
        strokeSegment(v, {q[i], joint(i), half, col, clear}, {q[i + 1], joint(i + 1), half, col, clear});
    triangles(v);
}

void Painter::ribbon(const Path& p, const std::vector<float>& widths, const std::vector<Color>& colors) {
    if (p.size() < 2) return;
    std::vector<SDL_Vertex> v;
    size_t n = p.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 a = p[i], b = p[i + 1];
        if (Vec2::distance(a, b) < 1e-4f) continue;
        Vec2 ma = miter(i > 0 ? p[i - 1] : a, a, b, i > 0, true);
        Vec2 mb = miter(a, b, i + 2 < n ? p[i + 2] : b, true, i + 2 < n);
        float wa = widths[i], wb = widths[i + 1];
        float ha = std::max(wa, 1.0f) * 0.5f, hb = std::max(wb, 1.0f) * 0.5f;
        SDL_Color ca = toSdl(colors[i], std::min(wa, 1.0f)), cb = toSdl(colors[i + 1], std::min(wb, 1.0f));
        SDL_Color za = toSdl(colors[i], 0.0f), zb = toSdl(colors[i + 1], 0.0f);
        strokeSegment(v, {a, ma, ha, ca, za}, {b, mb, hb, cb, zb});
    }
    triangles(v);
}

void Painter::glow(Vec2 centre, float radius, Color c) {
    if (radius <= 0 || c.a <= 0) return;
    int seg = segmentsFor(radius);
    SDL_Color in = toSdl(c), out = toSdl(c, 0.0f);
    std::vector<SDL_Vertex> v;
    for (int i = 0; i < seg; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(seg);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(seg);
        v.push_back(vert(centre, in));
        v.push_back(vert(centre + Vec2{std::cos(a0), std::sin(a0)} * radius, out));
        v.push_back(vert(centre + Vec2{std::cos(a1), std::sin(a1)} * radius, out));
    }
    triangles(v);
}

}  // namespace plimo::draw
