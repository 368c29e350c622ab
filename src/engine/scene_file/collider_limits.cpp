#include "engine/scene_file/collider_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/scene_file/limits.h"
#include "platform/object.h"

namespace plimo::scenefile {

namespace {

/// One shape's bounding box in the world, grown as the broad phase grows it.
struct Bounds {
    float lo[2], hi[2];
    std::uint32_t object;  // index into the scene's objects with colliders
};

size_t shapeCount(const Collider& c) {
    if (auto* edge = dynamic_cast<const EdgeCollider*>(&c)) {
        size_t n = edge->points().size();
        return n < 2 ? 0 : n - 1;
    }
    return 1;
}

/// Where the physics puts a collider's local points: scaled, turned and moved with its object.
struct Placing {
    Vec2 at;
    float cos, sin;
    Vec2 scale;
    explicit Placing(const Object& o) {
        Vec3 p = o.position();
        Vec3 s = o.lossyScale();
        float a = o.rotation().angle2D() * kDegToRad;
        at = {p.x, p.y};
        cos = std::cos(a);
        sin = std::sin(a);
        scale = {s.x, s.y};
    }
    Vec2 apply(Vec2 local) const {
        float x = local.x * scale.x, y = local.y * scale.y;
        return {at.x + cos * x - sin * y, at.y + sin * x + cos * y};
    }
};

void addBounds(float x0, float y0, float x1, float y1, std::uint32_t object, std::vector<Bounds>& out) {
    Bounds b{{x0 - kPairMargin, y0 - kPairMargin}, {x1 + kPairMargin, y1 + kPairMargin}, object};
    // Content numbers are bounded, but scales multiply down a deep tree: a box at infinity
    // pairs with nothing, and would break the sort.
    for (int k = 0; k < 2; ++k)
        if (!std::isfinite(b.lo[k]) || !std::isfinite(b.hi[k])) return;
    out.push_back(b);
}

void boundsOf(const Collider& c, std::uint32_t object, std::vector<Bounds>& out) {
    const Placing p(c.object());
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        Vec2 centre = p.apply(c.offset());
        float hx = std::fabs(box->size().x * p.scale.x) * 0.5f, hy = std::fabs(box->size().y * p.scale.y) * 0.5f;
        float ex = std::fabs(p.cos) * hx + std::fabs(p.sin) * hy, ey = std::fabs(p.sin) * hx + std::fabs(p.cos) * hy;
        addBounds(centre.x - ex, centre.y - ey, centre.x + ex, centre.y + ey, object, out);
    } else if (auto* circle = dynamic_cast<const CircleCollider*>(&c)) {
        Vec2 centre = p.apply(c.offset());
        float r = std::fabs(circle->radius()) * std::max(std::fabs(p.scale.x), std::fabs(p.scale.y));
        addBounds(centre.x - r, centre.y - r, centre.x + r, centre.y + r, object, out);
    } else if (auto* edge = dynamic_cast<const EdgeCollider*>(&c)) {
        std::vector<Vec2> pts = edge->points();
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vec2 a = p.apply(pts[i] + c.offset()), b = p.apply(pts[i + 1] + c.offset());
            addBounds(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), object, out);
        }
    }
}

/// Overlapping pairs, counted by sort and sweep until the count passes `bound`, so that a
/// pile of thousands costs no more than the first pairs past it. The sweep runs along the
/// axis the shapes spread more on: a tower swept across would compare every pair.
size_t countPairs(std::vector<Bounds>& boxes, size_t bound, std::vector<size_t>& pairsOf) {
    if (boxes.size() < 2) return 0;
    float minC[2] = {boxes[0].lo[0], boxes[0].lo[1]}, maxC[2] = {minC[0], minC[1]};
    for (const Bounds& b : boxes)
        for (int k = 0; k < 2; ++k) {
            minC[k] = std::min(minC[k], b.lo[k]);
            maxC[k] = std::max(maxC[k], b.lo[k]);
        }
    const int along = maxC[1] - minC[1] > maxC[0] - minC[0] ? 1 : 0, across = 1 - along;
    std::sort(boxes.begin(), boxes.end(),
              [along](const Bounds& a, const Bounds& b) { return a.lo[along] < b.lo[along]; });
    size_t count = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Bounds& a = boxes[i];
        for (size_t j = i + 1; j < boxes.size() && boxes[j].lo[along] <= a.hi[along]; ++j) {
            const Bounds& b = boxes[j];
            if (b.lo[across] > a.hi[across] || a.lo[across] > b.hi[across]) continue;
            ++pairsOf[a.object];
            ++pairsOf[b.object];
            if (++count > bound) return count;
        }
    }
    return count;
}

}  // namespace

void checkColliderLimits(const std::vector<PlacedCollider>& colliders, Reporter& reporter) {
    // The scene's objects with colliders, in scene order, each with its shapes.
    struct Holder {
        const Object* object;
        const Origin* origin;
        size_t shapes = 0;
        bool edges = false;
    };
    std::vector<Holder> holders;
    std::unordered_map<const Object*, std::uint32_t> index;
    size_t total = 0;
    for (const PlacedCollider& pc : colliders) {
        const Object* o = &pc.collider->object();
        auto [it, fresh] = index.try_emplace(o, static_cast<std::uint32_t>(holders.size()));
        if (fresh) holders.push_back(Holder{o, pc.object});
        Holder& h = holders[it->second];
        size_t n = shapeCount(*pc.collider);
        h.shapes += n;
        h.edges = h.edges || dynamic_cast<const EdgeCollider*>(pc.collider);
        total += n;
    }
    for (const Holder& h : holders)
        if (h.shapes > kMaxCollidersPerObject)
            reporter.report(h.origin, "components",
                            "the object has " + std::to_string(h.shapes) + " colliders" +
                                (h.edges ? " (an edge collider counts once per segment)" : "") + "; at most " +
                                std::to_string(kMaxCollidersPerObject) + " are allowed on one object");
    if (total > kMaxColliders) {
        // Refused already; a pile this size is not worth sweeping.
        reporter.report(reporter.sceneFile(), "", "",
                        "the scene has " + std::to_string(total) + " colliders (templates counted, an edge collider " +
                            "once per segment); at most " + std::to_string(kMaxColliders) + " are allowed");
        return;
    }

    std::vector<Bounds> boxes;
    boxes.reserve(total);
    for (const PlacedCollider& pc : colliders) boundsOf(*pc.collider, index.at(&pc.collider->object()), boxes);
    std::vector<size_t> pairsOf(holders.size(), 0);
    if (countPairs(boxes, kMaxOverlappingPairs, pairsOf) <= kMaxOverlappingPairs) return;
    // Named at the object in most of the pairs counted: the heart of the pile.
    size_t worst = static_cast<size_t>(std::max_element(pairsOf.begin(), pairsOf.end()) - pairsOf.begin());
    reporter.report(reporter.sceneFile(), holders[worst].object->path(), "",
                    "more than " + std::to_string(kMaxOverlappingPairs) +
                        " pairs of colliders overlap at the start (this object's colliders are in " +
                        std::to_string(pairsOf[worst]) + " of them); the physics keeps every overlapping pair, so " +
                        "at most " + std::to_string(kMaxOverlappingPairs) +
                        " are allowed: spread the colliders out or use fewer");
}

}  // namespace plimo::scenefile
