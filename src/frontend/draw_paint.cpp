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

void quad(std::vector<SDL_Vertex>& out, Vec2 a, SDL_Color ca, Vec2 b, SDL_Color cb, Vec2 c, SDL_Color cc, Vec2 d,
          SDL_Color cd) {
    // a-b is one edge, d-c the opposite one
    out.push_back(vert(a, ca));
    out.push_back(vert(b, cb));
    out.push_back(vert(c, cc));
    out.push_back(vert(a, ca));
    out.push_back(vert(c, cc));
    out.push_back(vert(d, cd));
}

bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping for concave outlines (stars, user polygons); `p` has positive area.
void triangulate(const Path& p, std::vector<int>& tris) {
    std::vector<size_t> idx(p.size());
    for (size_t i = 0; i < p.size(); ++i) idx[i] = i;
    size_t guard = 0;
    while (idx.size() > 3 && guard++ < p.size() * p.size()) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            size_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            Vec2 a = p[ia], b = p[ib], c = p[ic];
            if (cross(b - a, c - b) <= 0) continue;
            bool inside = false;
            for (size_t j : idx)
                if (j != ia && j != ib && j != ic && pointInTriangle(p[j], a, b, c)) { inside = true; break; }
            if (inside) continue;
            tris.insert(tris.end(), {static_cast<int>(ia), static_cast<int>(ib), static_cast<int>(ic)});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting: fan the rest
    }
    for (size_t i = 1; i + 1 < idx.size(); ++i)
        tris.insert(tris.end(), {static_cast<int>(idx[0]), static_cast<int>(idx[i]), static_cast<int>(idx[i + 1])});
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
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void Painter::fill(const Path& in, Color c) {
    if (in.size() < 3 || c.a <= 0) return;
    Path p = in;
    if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
    if (std::fabs(signedArea(p)) < 1e-3f) return;
    SDL_Color col = toSdl(c), clear = toSdl(c, 0.0f);
    std::vector<SDL_Vertex> v;
    size_t n = p.size();
    v.reserve(n * 9);
    if (convex(p)) {
        for (size_t i = 1; i + 1 < n; ++i) {
            v.push_back(vert(p[0], col));
            v.push_back(vert(p[i], col));
            v.push_back(vert(p[i + 1], col));
        }
    } else {
        std::vector<int> tris;
        triangulate(p, tris);
        for (int i : tris) v.push_back(vert(p[static_cast<size_t>(i)], col));
    }
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        Vec2 mi = miter(p[(i + n - 1) % n], p[i], p[j], true, true) * kRim;
        Vec2 mj = miter(p[i], p[j], p[(j + 1) % n], true, true) * kRim;
        quad(v, p[i], col, p[j], col, p[j] + mj, clear, p[i] + mi, clear);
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
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = q[i], b = q[i + 1];
        Vec2 ma = joint(i), mb = joint(i + 1);
        Vec2 ao = a + ma * half, ai = a - ma * half, bo = b + mb * half, bi = b - mb * half;
        quad(v, ai, col, bi, col, bo, col, ao, col);
        quad(v, ao, col, bo, col, bo + mb * kRim, clear, ao + ma * kRim, clear);
        quad(v, ai, col, bi, col, bi - mb * kRim, clear, ai - ma * kRim, clear);
    }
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
        Vec2 ao = a + ma * ha, ai = a - ma * ha, bo = b + mb * hb, bi = b - mb * hb;
        quad(v, ai, ca, bi, cb, bo, cb, ao, ca);
        quad(v, ao, ca, bo, cb, bo + mb * kRim, zb, ao + ma * kRim, za);
        quad(v, ai, ca, bi, cb, bi - mb * kRim, zb, ai - ma * kRim, za);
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
