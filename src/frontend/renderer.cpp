#include "frontend/renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <string_view>
#include <unordered_map>

#include <SDL.h>

#include "engine/object_access.h"
#include "engine/ui_input.h"
#include "frontend/draw_looks.h"
#include "frontend/draw_paint.h"
#include "frontend/draw_particles.h"
#include "frontend/draw_stamps.h"
#include "frontend/text.h"
#include "platform/components.h"
#include "platform/object.h"

namespace plimo {

using draw::Painter;
using draw::Path;
using draw::StampCache;
using draw::View;
using draw::Xf;

// Trails need the recent positions of their objects; nothing in the engine keeps them.
struct TrailHistory {
    struct Point { double time; Vec2 pos; };
    std::unordered_map<std::uint64_t, std::deque<Point>> byObject;
    const void* scene = nullptr;
    double lastTime = 0;
};

namespace {

bool containsFright(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.find("horror") != std::string::npos || name.find("horor") != std::string::npos;
}

// The frightened face shows while any fright parameter of the nearest animator is true.
bool frightened(const Object& o) {
    const Animator* a = o.getInParent<Animator>();
    if (!a) return false;
    for (const std::string& p : a->parameters)
        if (containsFright(p) && a->getBool(p)) return true;
    return false;
}

float sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// Local frame of a world object in pixels: axes one world unit long, mirrored by y-rotation
// (the right vector pointing left) or by negative scale.
Xf worldFrame(const Object& o, const View& view, Vec2 scaleSign) {
    Quat q = o.rotation();
    Vec3 r3 = q.right(), u3 = q.up();
    Vec2 right{r3.x, r3.y};
    float len = right.length();
    right = len > 1e-6f ? right / len : Vec2{1, 0};
    float handed = (r3.x * u3.y - r3.y * u3.x) < 0 ? -1.0f : 1.0f;
    Vec2 up = Vec2{-right.y, right.x} * handed;
    auto px = [&](Vec2 w) { return Vec2{w.x * view.pixelsPerUnit, -w.y * view.pixelsPerUnit}; };
    Vec3 pos = o.position();
    return {view.toPixel({pos.x, pos.y}), px(right * scaleSign.x), px(up * scaleSign.y)};
}

Path shapePath(const std::string& shape, Vec2 half, const std::vector<Vec2>& points, Vec2 scale, float pixelScale) {
    int seg = draw::segmentsFor(std::max(half.x, half.y) * pixelScale);
    if (shape == "circle") return draw::ellipsePath({0, 0}, half, seg);
    if (shape == "roundedBox") return draw::roundedRectPath({0, 0}, half, std::min(half.x, half.y) * 0.4f, std::max(3, seg / 6));
    if (shape == "capsule") return draw::capsulePath({0, 0}, half, std::max(6, seg / 2));
    if (shape == "triangle") return {{-half.x, -half.y}, {half.x, -half.y}, {0, half.y}};
    if (shape == "polygon") {
        Path p;
        for (Vec2 v : points) p.push_back({v.x * std::fabs(scale.x), v.y * std::fabs(scale.y)});
        return p;
    }
    return draw::rectPath({0, 0}, half);
}

// Star-shaped outline (about its centre) swept clockwise from the top over `amount` of a turn.
Path radialPart(const Path& outline, float amount) {
    Path fan{{0, 0}};
    int steps = std::max(2, static_cast<int>(std::ceil(96 * amount)));
    for (int i = 0; i <= steps; ++i) {
        float a = 2 * kPi * amount * static_cast<float>(i) / static_cast<float>(steps);
        Vec2 d{std::sin(a), std::cos(a)};
        float best = 0;
        for (size_t j = 0, n = outline.size(); j < n; ++j) {
            Vec2 p = outline[j], e = outline[(j + 1) % n] - p;
            float den = d.x * e.y - d.y * e.x;
            if (std::fabs(den) < 1e-9f) continue;
            float t = (p.x * e.y - p.y * e.x) / den;         // along the ray
            float s = (p.x * d.y - p.y * d.x) / den;         // along the edge
            if (t > 0 && s >= -1e-4f && s <= 1 + 1e-4f) best = std::max(best, t);
        }
        fan.push_back(d * best);
    }
    return fan;
}

Color tinted(Color c, Color t) { return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a}; }

constexpr int kHidden = std::numeric_limits<int>::min();  // an order that means "draw nothing"

// Cache keys: everything that decides a stamp's pixels, but its size (the cache adds that).
void appendColor(std::string& key, Color c) {
    const SDL_Color b = draw::toSdl(c);
    char hex[10];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", b.r, b.g, b.b, b.a);
    key += hex;
}

void appendNumber(std::string& key, float v) {
    char num[24];
    std::snprintf(num, sizeof num, "|%.2f", static_cast<double>(v));
    key += num;
}

// A look's key: its name, face, fading and tint.
std::string lookKey(std::string_view look, bool frightened, float alpha, Color tint = Color::white()) {
    std::string key = "look|";
    key += draw::lookBase(look);
    key += frightened || draw::lookWantsFright(look) ? "|fright" : "";
    appendNumber(key, std::round(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    if (tint.r != 1 || tint.g != 1 || tint.b != 1)
        for (float v : {tint.r, tint.g, tint.b}) appendNumber(key, std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    return key;
}

// The tint a sprite gives its look: its colour when it asks for one, else none.
Color lookTint(const Sprite& s) { return s.tintLook ? Color{s.color.r, s.color.g, s.color.b, 1} : Color::white(); }

// Room round a look's box for what reaches out of it (fins, quills, a leaf) and its soft rim.
Vec2 lookReach(const Xf& box) {
    return {box.ax.length() * draw::kLookReach + 3, box.ay.length() * draw::kLookReach + 3};
}

}  // namespace

Renderer::Renderer(SDL_Renderer* target)
    : target_(target),
      text_(std::make_unique<TextCache>(target)),
      stamps_(std::make_unique<StampCache>(target)),
      trails_(std::make_unique<TrailHistory>()) {}

Renderer::~Renderer() = default;

void Renderer::draw(const Runtime& runtime, Vec2 pixelSize) {
    SceneRuntime* scene = runtime.scene();
    Camera* cam = scene ? scene->activeCamera() : nullptr;
    Color bg = cam ? cam->background : Color{0.08f, 0.08f, 0.1f, 1};
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_Color b = draw::toSdl(bg);
    SDL_SetRenderDrawColor(target_, b.r, b.g, b.b, 255);
    SDL_RenderClear(target_);
    if (!scene || pixelSize.x <= 0 || pixelSize.y <= 0) return;
    stamps_->beginFrame(pixelSize);
    if (cam) drawWorld(runtime, *cam, pixelSize);
    drawUi(runtime, pixelSize);
}

// --- the world: one drawer per kind of component ---------------------------------------

namespace {

// What a world drawer needs of the frame.
struct WorldPass {
    const Runtime& runtime;
    Painter& paint;
    StampCache& stamps;
    const View& view;
    TrailHistory& trails;
    float now;
};

// A look that changes with time is drawn afresh, but for a part that never changes (the body
// of water under its waves): that part is a stamp, shown below a whole row of pixels and the
// moving part above it, so that the two meet without a seam.
void drawMovingLook(WorldPass& w, const Sprite& s, const Xf& box, bool fright) {
    const float still = draw::lookStillBelow(s.look, box);
    const float row = std::ceil(box.map({0, still}).y);
    if (still <= -0.5f || !draw::upright(box) || row >= w.view.pixels.y || row <= 0) {
        draw::drawLook(w.paint, box, s.look, fright, s.color.a, w.now, lookTint(s));
        return;
    }
    SDL_Renderer* target = w.paint.sdl();
    const bool wasClipped = SDL_RenderIsClipEnabled(target);
    SDL_Rect was{0, 0, static_cast<int>(w.view.pixels.x), static_cast<int>(w.view.pixels.y)};
    if (wasClipped) SDL_RenderGetClipRect(target, &was);
    const int split = static_cast<int>(row);
    SDL_Rect above{was.x, was.y, was.w, std::max(0, split - was.y)};
    SDL_Rect below{was.x, std::max(split, was.y), was.w, was.y + was.h - std::max(split, was.y)};
    w.paint.flush();
    if (above.h > 0) {
        SDL_RenderSetClipRect(target, &above);
        draw::drawLook(w.paint, box, s.look, fright, s.color.a, w.now, lookTint(s));
        w.paint.flush();
    }
    if (below.h > 0) {
        SDL_RenderSetClipRect(target, &below);
        w.stamps.draw(
            w.paint, lookKey(s.look, fright, s.color.a, lookTint(s)) + "|still", box, lookReach(box),
            [&](Painter& p, const Xf& b) { draw::drawLook(p, b, s.look, fright, s.color.a, 0, lookTint(s)); });
        w.paint.flush();
    }
    SDL_RenderSetClipRect(target, wasClipped ? &was : nullptr);
}

void drawSprite(WorldPass& w, const Component& c) {
    const auto& s = static_cast<const Sprite&>(c);
    const Object& o = c.object();
    Vec3 ls = o.lossyScale();
    Vec2 scale{ls.x, ls.y};
    Xf xf = worldFrame(o, w.view, {sign(scale.x), sign(scale.y)});
    Vec2 half{std::fabs(s.size.x * scale.x) * 0.5f, std::fabs(s.size.y * scale.y) * 0.5f};
    const float ppu = w.view.pixelsPerUnit;
    const Xf box = xf.sub({0, 0}, half);
    // A look is the whole picture of the sprite; the plain shape would show through the
    // translucent ones (water).
    const bool look = !s.look.empty() && draw::knownLook(s.look);
    const bool fright = look && frightened(o);
    // `b` is the box as the stamp is painted (turned as the sprite, or to the nearest step);
    // shapes are drawn in its frame of one world unit.
    auto paint = [&](Painter& p, const Xf& b) {
        const Xf unit{b.origin, b.ax / (2 * half.x), b.ay / (2 * half.y)};
        Path local = shapePath(s.shape, half, s.points, scale, ppu);
        if (look) draw::drawLook(p, b, s.look, fright, s.color.a, w.now, lookTint(s));
        else p.fill(unit.map(local), s.color);
        if (s.outlineWidth > 0) p.stroke(unit.map(local), s.outlineWidth * ppu, s.outlineColor, true);
    };
    if (look && draw::lookMoves(s.look)) {
        drawMovingLook(w, s, box, fright);
        if (s.outlineWidth > 0)
            w.paint.stroke(xf.map(shapePath(s.shape, half, s.points, scale, ppu)), s.outlineWidth * ppu, s.outlineColor,
                           true);
        return;
    }
    std::string key;
    Vec2 reach{2, 2};
    if (look) {
        key = lookKey(s.look, fright, s.color.a, lookTint(s));
        reach = lookReach(box);
    } else {
        key = "shape|" + s.shape;
        appendColor(key, s.color);
        if (s.shape == "polygon") {
            // The corners may lie anywhere about the centre, and are part of the picture.
            Vec2 extent = half;
            for (Vec2 v : s.points) {
                const Vec2 q{v.x * std::fabs(scale.x), v.y * std::fabs(scale.y)};
                extent = {std::max(extent.x, std::fabs(q.x)), std::max(extent.y, std::fabs(q.y))};
                appendNumber(key, q.x * ppu);
                appendNumber(key, q.y * ppu);
            }
            reach = reach + (extent - half) * ppu;
        }
    }
    if (s.outlineWidth > 0) {
        key += "|outline";
        appendColor(key, s.outlineColor);
        appendNumber(key, s.outlineWidth * ppu);
        reach = reach + Vec2{1, 1} * (s.outlineWidth * ppu * 0.5f + 1);
    }
    w.stamps.draw(w.paint, key, box, reach, paint);
}

void drawTrail(WorldPass& w, const Component& c) {
    const auto& t = static_cast<const Trail&>(c);
    const Object& o = c.object();
    const double now = w.runtime.time();
    auto& h = w.trails.byObject[ObjectAccess::id(o)];
    Vec3 p = o.position();
    if (t.emitting && (h.empty() || h.back().time < now || Vec2::distance(h.back().pos, p.xy()) > 1e-4f)) h.push_back({now, p.xy()});
    while (!h.empty() && h.front().time < now - static_cast<double>(t.time)) h.pop_front();
    if (t.time <= 0 || h.empty()) return;
    Path pts;
    std::vector<float> widths;
    std::vector<Color> colors;
    for (const auto& pt : h) {
        const double span = static_cast<double>(t.time);
        float k = std::clamp(static_cast<float>((pt.time - (now - span)) / span), 0.0f, 1.0f);  // 0 oldest .. 1 newest
        pts.push_back(w.view.toPixel(pt.pos));
        widths.push_back(t.width * w.view.pixelsPerUnit * k);
        colors.push_back({t.color.r, t.color.g, t.color.b, t.color.a * k});
    }
    if (pts.size() >= 2) w.paint.ribbon(pts, widths, colors);
    else w.paint.glow(pts.back(), t.width * w.view.pixelsPerUnit * 0.6f, t.color);
}

void drawBeam(WorldPass& w, const Component& c) {
    const auto& l = static_cast<const LineDrawer&>(c);
    if (!l.shown || l.points.size() < 2) return;
    Path path;
    path.reserve(l.points.size());
    for (size_t i = 0; i < l.points.size(); ++i) path.push_back(w.view.toPixel(l.worldPoint(static_cast<int>(i)).xy()));
    float width = std::max(l.width * w.view.pixelsPerUnit, 1.0f);
    if (l.glow) w.paint.stroke(path, width * 2.6f, {l.color.r, l.color.g, l.color.b, l.color.a * 0.25f}, false);
    w.paint.stroke(path, width, l.color, false);
    w.paint.stroke(path, std::max(width * 0.35f, 1.0f), draw::shade(l.color, 1.6f), false);
}

void drawParticleEffect(WorldPass& w, const Component& c) {
    const auto& fx = static_cast<const ParticleEffect&>(c);
    const Object& o = c.object();
    std::uint64_t seed = ObjectAccess::id(o) * 0x9e3779b97f4a7c15ull ^ (static_cast<std::uint64_t>(fx.playSerial()) << 32);
    draw::drawParticles(w.paint, w.view, fx, o.position().xy(), seed);
}

/// How each kind of world component is ordered and drawn. On one object the trail goes under its
/// sprite, beams and particles over it; trails and beams take the order of their object's
/// sprite, sprites and particles their own. A new kind adds a row.
struct WorldKind {
    std::string_view type;
    int sub;                                     ///< order among one object's components
    int (*order)(const Component&, int base);    ///< draw order; `base` is the object's sprite's
    void (*draw)(WorldPass&, const Component&);
};

const WorldKind kWorldKinds[] = {
    {Trail::kType, -1, [](const Component&, int base) { return base; }, drawTrail},
    {Sprite::kType, 0,
     [](const Component& c, int) { return static_cast<const Sprite&>(c).visible ? static_cast<const Sprite&>(c).order : kHidden; },
     drawSprite},
    {LineDrawer::kType, 1, [](const Component&, int base) { return base; }, drawBeam},
    {ParticleEffect::kType, 2, [](const Component& c, int) { return static_cast<const ParticleEffect&>(c).order; },
     drawParticleEffect},
};

}  // namespace

int Renderer::worldKind(const Component& c) {
    // Resolved once per type: the registry's type descriptions live as long as the program.
    auto [it, fresh] = worldKinds_.try_emplace(&c.type(), -1);
    if (fresh)
        for (size_t i = 0; i < std::size(kWorldKinds); ++i)
            if (kWorldKinds[i].type == c.type().name) it->second = static_cast<int>(i);
    return it->second;
}

void Renderer::drawWorld(const Runtime& runtime, const Camera& cam, Vec2 pixelSize) {
    SceneRuntime& scene = *runtime.scene();
    Painter paint(target_);
    View view{cam.viewCentre(pixelSize), 1.0f / std::max(cam.unitsPerPixel(pixelSize), 1e-6f), pixelSize};

    TrailHistory& th = *trails_;
    if (th.scene != &scene || runtime.time() < th.lastTime) th.byObject.clear();
    th.scene = &scene;
    th.lastTime = runtime.time();

    // Everything of the world in one list: by order, then scene order, then kind.
    struct Item { int order; size_t index; int sub; const Component* c; const WorldKind* kind; };
    std::vector<Item> items;
    const auto& objects = scene.allObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const Object& o = *objects[i];
        if (o.destroyed() || !o.activeInHierarchy()) continue;
        const Sprite* own = o.get<Sprite>();
        int base = own ? own->order : 0;
        for (const auto& comp : o.components()) {
            if (!comp->enabled()) continue;
            const int row = worldKind(*comp);
            if (row < 0) continue;
            const WorldKind* kind = &kWorldKinds[row];
            int order = kind->order(*comp, base);
            if (order != kHidden) items.push_back({order, i, kind->sub, comp.get(), kind});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.index != b.index) return a.index < b.index;
        return a.sub < b.sub;
    });

    WorldPass pass{runtime, paint, *stamps_, view, th, static_cast<float>(runtime.time())};
    size_t trails = 0;
    for (const Item& it : items) {
        it.kind->draw(pass, *it.c);
        trails += it.kind->draw == drawTrail ? 1 : 0;
    }
    // Objects gone from the scene keep no history.
    if (th.byObject.size() > trails + 16) {
        std::erase_if(th.byObject, [&](const auto& kv) {
            return std::none_of(items.begin(), items.end(), [&](const Item& i) {
                return i.kind->draw == drawTrail && ObjectAccess::id(i.c->object()) == kv.first;
            });
        });
    }
}

// --- the UI: one drawer per kind of widget ------------------------------------------------

namespace {

// What a widget drawer needs: its rectangle in pixels and the canvas's scale.
struct UiPass {
    SDL_Renderer* target;
    Painter& paint;
    StampCache& stamps;
    TextCache& text;
    float left, top, w, h;
    Vec2 half;
    Xf pix;  // local pixels, y up, about the rect's centre
    float scale;
    float now;
};

void drawImage(UiPass& u, const Component& c) {
    const auto& img = static_cast<const Image&>(c);
    Color tint = Color::white();
    if (const Button* btn = c.object().get<Button>(); btn && btn->enabled()) {
        if (!btn->interactable) tint = {0.75f, 0.75f, 0.75f, 0.5f};
        else if (btn->pressed()) tint = {0.72f, 0.72f, 0.72f, 1};
    }
    Color col = tinted(img.color, tint);
    float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    const std::string& method = img.fillMethod;
    std::string look = !img.look.empty() ? img.look : (draw::knownLook(img.shape) ? img.shape : "");
    if (!look.empty()) {
        SDL_Rect clip{static_cast<int>(std::floor(u.left)), static_cast<int>(std::floor(u.top)),
                      static_cast<int>(std::ceil(u.w)), static_cast<int>(std::ceil(u.h))};
        if (method == "horizontal") clip.w = static_cast<int>(std::lround(u.w * fill));
        if (method == "vertical") {
            int fh = static_cast<int>(std::lround(u.h * fill));
            clip.y += clip.h - fh;
            clip.h = fh;
        }
        bool clipped = method == "horizontal" || method == "vertical";
        if (clipped) {
            u.paint.flush();
            SDL_RenderSetClipRect(u.target, &clip);
        }
        if (!clipped || (clip.w > 0 && clip.h > 0)) {
            const Xf box = u.pix.sub({0, 0}, u.half);
            if (draw::lookMoves(look)) {
                draw::drawLook(u.paint, box, look, draw::lookWantsFright(look), col.a, u.now);
            } else {
                u.stamps.draw(u.paint, lookKey(look, false, col.a), box, lookReach(box), [&](Painter& p, const Xf& b) {
                    draw::drawLook(p, b, look, draw::lookWantsFright(look), col.a, u.now);
                });
            }
        }
        if (clipped) {
            u.paint.flush();
            SDL_RenderSetClipRect(u.target, nullptr);
        }
        return;
    }
    auto outlineOf = [&img](Vec2 half) {
        int seg = draw::segmentsFor(std::max(half.x, half.y));
        if (img.shape == "circle") return draw::ellipsePath({0, 0}, half, seg);
        if (img.shape == "roundedBox")
            return draw::roundedRectPath({0, 0}, half, std::min(half.x, half.y) * 0.35f, std::max(3, seg / 6));
        return draw::rectPath({0, 0}, half);
    };
    if (method == "none" || fill >= 1.0f) {
        // The whole shape: the same picture until its size or colour changes.
        std::string key = "image|" + img.shape;
        appendColor(key, col);
        const Vec2 half = u.half;
        u.stamps.draw(u.paint, key, u.pix.sub({0, 0}, u.half), {2, 2}, [&](Painter& p, const Xf& b) {
            p.fill(Xf{b.origin, {1, 0}, {0, -1}}.map(outlineOf(half)), col);
        });
        return;
    }
    Path outline = outlineOf(u.half);
    Path part = outline;
    if (method == "horizontal")
        part = draw::clipTo(outline, draw::rectPath({-u.half.x + u.w * fill * 0.5f, 0}, {u.w * fill * 0.5f, u.half.y + 1}));
    else if (method == "vertical")
        part = draw::clipTo(outline, draw::rectPath({0, -u.half.y + u.h * fill * 0.5f}, {u.half.x + 1, u.h * fill * 0.5f}));
    else if (method == "radial")
        part = fill >= 1.0f ? outline : (fill <= 0 ? Path{} : radialPart(outline, fill));
    if ((method == "none" || fill > 0) && part.size() >= 3) u.paint.fill(u.pix.map(part), col);
}

void drawSlider(UiPass& u, const Component& c) {
    const auto& s = static_cast<const Slider&>(c);
    float n = std::clamp(s.normalized(), 0.0f, 1.0f);
    float th = std::max(u.h * 0.36f, 2.0f);
    Color track = s.color, fillC = s.fillColor;
    if (!s.interactable && s.handle) {
        track = draw::mix(track, {0.6f, 0.6f, 0.6f, track.a}, 0.5f);
        fillC = draw::mix(fillC, {0.6f, 0.6f, 0.6f, fillC.a}, 0.6f);
    }
    Path trackPath = draw::roundedRectPath({0, 0}, {u.half.x, th * 0.5f}, th * 0.5f, 6);
    // The track and the handle are pictures of their own; the filled part, which changes with
    // the value, is drawn afresh.
    std::string trackKey = "slider-track";
    appendColor(trackKey, track);
    const Vec2 half = u.half;
    u.stamps.draw(u.paint, trackKey, u.pix.sub({0, 0}, u.half), {2, 2}, [&](Painter& p, const Xf& b) {
        const Xf pix{b.origin, {1, 0}, {0, -1}};
        p.fill(pix.map(draw::roundedRectPath({0, 0}, {half.x, th * 0.5f}, th * 0.5f, 6)), draw::shade(track, 0.8f));
        p.fill(pix.map(draw::roundedRectPath({0, 0.5f}, {half.x - 1, th * 0.5f - 1.5f}, th * 0.5f, 6)), track);
    });
    float fx = -u.half.x + u.w * n;
    if (n > 0)
        u.paint.fill(u.pix.map(draw::clipTo(trackPath, draw::rectPath({(-u.half.x + fx) * 0.5f, 0}, {(fx + u.half.x) * 0.5f, th}))),
                     fillC);
    if (!s.handle) return;
    float r = std::max(u.h * 0.5f, 3.0f);
    std::string handleKey = s.interactable ? "slider-handle" : "slider-handle|off";
    appendColor(handleKey, fillC);
    const float ring = std::max(1.0f, r * 0.12f);
    u.stamps.draw(
        u.paint, handleKey, u.pix.sub({fx, 0}, {r, r}), Vec2{1, 1} * (r * 0.12f + ring + 2),
        [&](Painter& p, const Xf& b) {
            const Xf pix{b.origin, {1, 0}, {0, -1}};
            Path handle = draw::ellipsePath({0, 0}, {r, r}, draw::segmentsFor(r));
            p.fill(pix.map(draw::ellipsePath({0, -r * 0.12f}, {r, r}, draw::segmentsFor(r))), {0, 0, 0, 0.25f});
            p.fill(pix.map(handle), s.interactable ? Color::white() : Color{0.85f, 0.85f, 0.85f, 1});
            p.stroke(pix.map(handle), ring, draw::shade(fillC, 0.75f), true);
        });
}

void drawText(UiPass& u, const Component& c) {
    const auto& t = static_cast<const Text&>(c);
    if (t.text.empty()) return;
    TextCache::Style st;
    st.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * u.scale)));
    st.bold = t.bold;
    st.color = t.color;
    st.outline = t.outline;
    st.outlineColor = t.outlineColor;
    st.outlineOffset = {t.outlineOffset.x * u.scale, -t.outlineOffset.y * u.scale};
    auto align = t.align == "left" ? TextCache::Align::Left : t.align == "right" ? TextCache::Align::Right : TextCache::Align::Center;
    u.paint.flush();
    u.text.draw(t.text, st, u.left, u.top, u.w, u.h, align);
}

/// The widget kinds in the order they are drawn on one object. A new kind adds a row.
struct UiKind {
    std::string_view type;
    void (*draw)(UiPass&, const Component&);
};

const UiKind kUiKinds[] = {{Image::kType, drawImage}, {Slider::kType, drawSlider}, {Text::kType, drawText}};

}  // namespace

void Renderer::drawUi(const Runtime& runtime, Vec2 pixelSize) {
    SceneRuntime& scene = *runtime.scene();
    Painter paint(target_);
    const float now = static_cast<float>(runtime.time());

    // Laid out for the picture's own size, as a window of that size shows it; in the window the
    // picture is the window, so hit-testing (on the runtime's screen size) agrees.
    for (Object* o : UiInput::drawOrder(scene)) {
        const UiRect* rect = o->get<UiRect>();
        if (!rect) continue;
        UiRect::Box box = rect->canvasBoxOn(pixelSize);
        float scale = rect->scaleOn(pixelSize);
        float left = box.x * scale, top = pixelSize.y - (box.y + box.h) * scale, w = box.w * scale, h = box.h * scale;
        UiPass pass{target_,
                    paint,
                    *stamps_,
                    *text_,
                    left,
                    top,
                    w,
                    h,
                    {w * 0.5f, h * 0.5f},
                    Xf{{left + w * 0.5f, top + h * 0.5f}, {1, 0}, {0, -1}},
                    scale,
                    now};
        for (const UiKind& kind : kUiKinds)
            for (const auto& comp : o->components())
                if (comp->enabled() && comp->type().name == kind.type) kind.draw(pass, *comp);
    }

    // Immediate-mode buttons sit on a default canvas over the whole window, as Runtime::guiButton
    // hit-tests them; their rectangles count from the top-left.
    float guiScale = Canvas::scaleFor(pixelSize, Canvas::kReferenceResolution, Canvas::kMatch);
    for (const auto& g : runtime.guiButtons()) {
        float x = g.rect.x * guiScale, y = g.rect.y * guiScale, w = g.rect.w * guiScale, h = g.rect.h * guiScale;
        Xf pix{{x + w * 0.5f, y + h * 0.5f}, {1, 0}, {0, -1}};
        const float ring = std::max(1.0f, h * 0.05f);
        stamps_->draw(paint, "gui-button", pix.sub({0, 0}, {w * 0.5f, h * 0.5f}), Vec2{1, 1} * (ring + 2),
                      [&](Painter& p, const Xf& b) {
                          Path body = draw::roundedRectPath({0, 0}, {w * 0.5f, h * 0.5f}, std::min(w, h) * 0.22f, 5);
                          const Xf at{b.origin, {1, 0}, {0, -1}};
                          p.fill(at.map(body), {0.97f, 0.97f, 0.97f, 0.95f});
                          p.stroke(at.map(body), ring, {0.35f, 0.38f, 0.42f, 1}, true);
                      });
        TextCache::Style st;
        st.pixelSize = std::max(1, static_cast<int>(std::lround(h * 0.5f)));
        st.color = {0.12f, 0.14f, 0.17f, 1};
        paint.flush();
        text_->draw(g.label, st, x, y, w, h, TextCache::Align::Center);
    }
}

}  // namespace plimo
