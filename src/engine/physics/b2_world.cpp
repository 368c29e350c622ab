// The Box2D world of one scene: stepping, write-back, queries and trigger contacts.
//
// Trigger contacts come from two sources. Box2D reports the pairs in which a dynamic body
// takes part (recorded during the step, never acted on inside it). Pairs of static and
// kinematic colliders Box2D never looks at, so after each step the colliders of those that
// moved are checked against the broadphase by hand. Both feed one queue of events, delivered
// after the step with a strict begin/end alternation per pair of colliders.
#include "engine/physics/b2_world.h"
#include "engine/object_access.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_runtime.h"

namespace plimo {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Rays longer than this are cut; Box2D's tree wants a finite segment.
constexpr float kLongestRay = 100000.0f;

bool inMask(const ColliderCore& c, std::uint32_t mask) {
    int layer = c.collider().object().layer();
    return (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

}  // namespace

B2World& worldOf(Object& object) {
    return static_cast<B2World&>(static_cast<SceneRuntime&>(object.scene()).physicsWorld());
}

std::unique_ptr<PhysicsWorld> makeBox2DWorld(SceneRuntime& scene) { return std::make_unique<B2World>(scene); }

B2World::B2World(SceneRuntime& scene) : scene_(scene), world_(b2Vec2(0.0f, -9.81f)) {
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
}

B2World::~B2World() {
    world_.SetContactListener(nullptr);
    world_.SetContactFilter(nullptr);
}

Vec2 B2World::gravity() const { return fromB2(world_.GetGravity()); }

void B2World::setGravity(Vec2 g) {
    world_.SetGravity(toB2(g));
    // Box2D leaves sleeping bodies asleep under a new gravity; a game expects them to fall.
    for (B2Body* m : movers_)
        if (m && m->box()) m->box()->SetAwake(true);
}

int B2World::bodyCount() const { return world_.GetBodyCount() - (ground_ ? 1 : 0); }

b2Body* B2World::ground() {
    if (!ground_) {
        b2BodyDef def;
        def.type = b2_staticBody;
        ground_ = world_.CreateBody(&def);
    }
    return ground_;
}

// --- registries -------------------------------------------------------------------------

void B2World::registerCollider(ColliderCore& c) { colliders_[c.id()] = &c; }

void B2World::unregisterCollider(ColliderCore& c) {
    colliders_.erase(c.id());
    if (c.movedQueued) std::erase(moved_, &c);
}

ColliderCore* B2World::colliderById(std::uint64_t id) const {
    auto it = colliders_.find(id);
    return it == colliders_.end() ? nullptr : it->second;
}

// Movers stay in the order they came, which is parents before children for a scene built
// top-down: a parent's pose is written before its child's is written relative to it.
void B2World::addMover(B2Body& b) {
    if (b.moverIndex >= 0) return;
    b.moverIndex = static_cast<int>(movers_.size());
    b.sleepWritten = false;
    movers_.push_back(&b);
}

void B2World::removeMover(B2Body& b) {
    if (b.moverIndex < 0) return;
    movers_[static_cast<size_t>(b.moverIndex)] = nullptr;  // compacted after the next write-back
    b.moverIndex = -1;
    ++moverHoles_;
}

void B2World::addJoint(JointCore& j) { joints_.push_back(&j); }

void B2World::removeJoint(JointCore& j) {
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &j), joints_.end());
    jointQueue_.erase(std::remove(jointQueue_.begin(), jointQueue_.end(), &j), jointQueue_.end());
    j.queued = false;
}

void B2World::queueJoint(JointCore& j) {
    if (j.queued) return;
    j.queued = true;
    jointQueue_.push_back(&j);
}

void B2World::bodyGone(B2Body& b) {
    std::vector<JointCore*> copy = joints_;
    for (JointCore* j : copy) j->bodyGone(b);
}

void B2World::createQueuedJoints() {
    if (jointQueue_.empty()) return;
    std::vector<JointCore*> batch;
    batch.swap(jointQueue_);
    for (JointCore* j : batch) {
        j->queued = false;
        if (!j->tryCreate()) queueJoint(*j);
    }
}

// --- the step ---------------------------------------------------------------------------

void B2World::queueSync(B2Body& b) {
    if (b.syncQueued) return;
    b.syncQueued = true;
    waiting_.push_back({&b, nullptr});
}

void B2World::queueSync(ColliderCore& c) {
    if (c.syncQueued) return;
    c.syncQueued = true;
    waiting_.push_back({nullptr, &c});
}

void B2World::dropSync(const void* who) {
    for (Waiting& w : waiting_) {
        if (w.body == who) w.body = nullptr;
        if (w.collider == who) w.collider = nullptr;
    }
}

void B2World::syncTransforms() {
    // What a sync does (a rebuild, a wake) may ask for another; it joins the same pass.
    if (syncing_) return;
    syncing_ = true;
    for (size_t i = 0; i < waiting_.size(); ++i) {
        Waiting w = waiting_[i];
        if (w.body && w.body->syncQueued) {
            w.body->syncQueued = false;
            w.body->syncTransform();
        } else if (w.collider && w.collider->syncQueued) {
            w.collider->syncQueued = false;
            w.collider->syncTransform();
        }
    }
    waiting_.clear();
    syncing_ = false;
}

void B2World::step(float dt) {
    syncTransforms();
    stepped_ = true;
    createQueuedJoints();
    world_.Step(dt, kVelocityIterations, kPositionIterations);
    writeBack();
    trackMovedColliders();
    deliverPending();
}

void B2World::writeBack() {
    if (moverHoles_ > 0) {
        std::erase(movers_, nullptr);
        for (size_t i = 0; i < movers_.size(); ++i) movers_[i]->moverIndex = static_cast<int>(i);
        moverHoles_ = 0;
    }
    for (B2Body* m : movers_) {
        b2Body* b = m->box();
        if (!b->IsEnabled()) continue;
        // A kinematic body moves only by its velocity: without one its pose is the object's own.
        if (b->GetType() == b2_kinematicBody && b->GetLinearVelocity() == b2Vec2_zero &&
            b->GetAngularVelocity() == 0.0f)
            continue;
        if (!b->IsAwake()) {
            // A body is put to sleep after its last move of the step: write that one still.
            if (m->sleepWritten) continue;
            m->sleepWritten = true;
        } else {
            m->sleepWritten = false;
            // A kinematic body moving by its velocity meets static colliders only by our check.
            if (b->GetType() == b2_kinematicBody &&
                (b->GetLinearVelocity().LengthSquared() > 0.0f || b->GetAngularVelocity() != 0.0f))
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) markMoved(*coreOf(f));
        }
        ObjectAccess::setPoseFromPhysics(m->object(), fromB2(b->GetPosition()), b->GetAngle() * kRadToDeg);
    }
}

// --- queries ----------------------------------------------------------------------------

std::vector<Collider*> B2World::overlapPoint(Vec2 point, std::uint32_t mask) {
    syncTransforms();
    struct Query final : b2QueryCallback {
        b2Vec2 p;
        std::uint32_t mask;
        std::uint64_t stamp;
        std::vector<ColliderCore*> found;
        bool ReportFixture(b2Fixture* f) override {
            ColliderCore* c = coreOf(f);
            if (c && c->seen != stamp && inMask(*c, mask) && f->TestPoint(p)) {
                c->seen = stamp;
                found.push_back(c);
            }
            return true;
        }
    } q;
    q.p = toB2(point);
    q.mask = mask;
    q.stamp = ++stamp_;
    b2AABB box;
    box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
    world_.QueryAABB(&q, box);
    // Scene order: objects in creation order, then components in the order they were made.
    std::sort(q.found.begin(), q.found.end(), [](const ColliderCore* a, const ColliderCore* b) {
        std::uint64_t oa = ObjectAccess::id(a->collider().object()), ob = ObjectAccess::id(b->collider().object());
        return oa != ob ? oa < ob : a->id() < b->id();
    });
    std::vector<Collider*> out;
    out.reserve(q.found.size());
    for (ColliderCore* c : q.found) out.push_back(&c->collider());
    return out;
}

RayHit B2World::raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint32_t mask) {
    syncTransforms();
    RayHit hit;
    float len = direction.length();
    if (!(len > 1e-9f)) {
        auto inside = overlapPoint(origin, mask);
        if (!inside.empty()) {
            hit.collider = inside.front();
            hit.point = origin;
        }
        return hit;
    }
    if (!(maxDistance > 0.0f)) return hit;
    float dist = std::min(maxDistance, kLongestRay);
    Vec2 dir = direction / len;

    struct Cast final : b2RayCastCallback {
        std::uint32_t mask;
        ColliderCore* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 1.0f;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            ColliderCore* c = coreOf(f);
            if (!c || !inMask(*c, mask)) return -1.0f;
            best = c;
            point = p;
            normal = n;
            fraction = fr;
            return fr;  // clip: only closer hits are reported from now on
        }
    } cast;
    cast.mask = mask;
    b2Vec2 p1 = toB2(origin);
    b2Vec2 p2 = toB2(origin + dir * dist);
    world_.RayCast(&cast, p1, p2);
    if (!cast.best) return hit;
    hit.collider = &cast.best->collider();
    hit.point = fromB2(cast.point);
    hit.normal = fromB2(cast.normal);
    hit.fraction = cast.fraction * dist / maxDistance;
    hit.distance = cast.fraction * dist;
    return hit;
}

// --- contact bookkeeping ------------------------------------------------------------------

B2World::PairState& B2World::pairState(std::uint64_t a, std::uint64_t b) {
    PairKey k = keyOf(a, b);
    auto [it, fresh] = pairs_.try_emplace(k);
    if (fresh) {
        PairState& s = it->second;
        if (ColliderCore* lo = colliderById(k.lo)) {
            s.slotLo = static_cast<std::uint32_t>(lo->partners.size());
            lo->partners.push_back(k.hi);
        }
        if (ColliderCore* hi = colliderById(k.hi)) {
            s.slotHi = static_cast<std::uint32_t>(hi->partners.size());
            hi->partners.push_back(k.lo);
        }
    }
    return it->second;
}

void B2World::unlinkPartner(std::uint64_t self, std::uint32_t slot) {
    ColliderCore* c = colliderById(self);
    if (!c || slot >= c->partners.size()) return;
    std::vector<std::uint64_t>& list = c->partners;
    if (slot + 1 != list.size()) {
        std::uint64_t moved = list.back();
        list[slot] = moved;
        if (auto it = pairs_.find(keyOf(self, moved)); it != pairs_.end())
            (self < moved ? it->second.slotLo : it->second.slotHi) = slot;
    }
    list.pop_back();
}

void B2World::eraseIfIdle(PairKey k) {
    auto it = pairs_.find(k);
    if (it == pairs_.end()) return;
    const PairState& s = it->second;
    if (s.boxTouching > 0 || s.manual || s.delivered) return;
    std::uint32_t slotLo = s.slotLo, slotHi = s.slotHi;
    pairs_.erase(it);
    if (slotLo != PairState::kNoSlot) unlinkPartner(k.lo, slotLo);
    if (slotHi != PairState::kNoSlot) unlinkPartner(k.hi, slotHi);
}

void B2World::dropEventsOf(std::uint64_t id) {
    std::erase_if(pending_, [id](const Event& e) { return e.a == id || e.b == id; });
    for (Event& e : delivering_)
        if (e.a == id || e.b == id) e.skip = true;
}

void B2World::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (muted_ || (!fa->IsSensor() && !fb->IsSensor())) return;
    ColliderCore* a = coreOf(fa);
    ColliderCore* b = coreOf(fb);
    if (!a || !b || a == b) return;
    PairState& s = pairState(a->id(), b->id());
    if (++s.boxTouching == 1 && !s.manual) pending_.push_back({a->id(), b->id(), true, false, false});
}

bool B2World::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    if (!b2ContactFilter::ShouldCollide(a, b)) return false;
    for (b2Body* body : {a->GetBody(), b->GetBody()})
        if (auto* owner = reinterpret_cast<B2Body*>(body->GetUserData().pointer);
            owner && owner->wakeOnContact && body->GetType() == b2_kinematicBody) {
            owner->wakeOnContact = false;
            body->SetAwake(true);
        }
    return true;
}

void B2World::EndContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (muted_ || (!fa->IsSensor() && !fb->IsSensor())) return;
    ColliderCore* a = coreOf(fa);
    ColliderCore* b = coreOf(fb);
    if (!a || !b || a == b) return;
    auto it = pairs_.find(keyOf(a->id(), b->id()));
    // No count: the contact was settled by hand already (a collider stopped or was rebuilt).
    if (it == pairs_.end() || it->second.boxTouching == 0) return;
    if (--it->second.boxTouching == 0 && !it->second.manual) {
        pending_.push_back({a->id(), b->id(), false, false, false});
        eraseIfIdle(it->first);
    }
}

void B2World::takeContacts(ColliderCore& c, std::vector<EndNotice>& out) {
    std::vector<std::uint64_t> partners = c.partners;
    for (std::uint64_t other : partners) {
        PairKey k = keyOf(c.id(), other);
        auto it = pairs_.find(k);
        if (it == pairs_.end()) continue;
        PairState& s = it->second;
        if (s.delivered) {
            std::uint8_t selfBit = c.id() == k.lo ? 1 : 2;
            std::uint8_t otherBit = selfBit == 1 ? 2 : 1;
            out.push_back({c.id(), other, (s.heard & selfBit) != 0, (s.heard & otherBit) != 0});
        }
        s.clearContact();
        eraseIfIdle(k);
    }
    c.partners.clear();
    dropEventsOf(c.id());
}

void B2World::deliverEnds(const std::vector<EndNotice>& notices) {
    for (const EndNotice& n : notices) {
        // Each call may destroy or disable anything: look both sides up every time.
        if (n.selfHeard) {
            ColliderCore* self = colliderById(n.self);
            ColliderCore* other = colliderById(n.other);
            if (self && other) scene_.deliverContact(self->collider(), other->collider(), false);
        }
        if (n.otherHeard) {
            ColliderCore* self = colliderById(n.self);
            ColliderCore* other = colliderById(n.other);
            if (self && other) scene_.deliverContact(other->collider(), self->collider(), false);
        }
    }
}

void B2World::softReset(ColliderCore& c) {
    // Begins not out yet are found again by the rebuilt fixtures, or rightly not at all.
    std::uint64_t id = c.id();
    auto beginOfC = [id](const Event& e) { return e.begin && (e.a == id || e.b == id); };
    std::erase_if(pending_, beginOfC);
    for (Event& e : delivering_)
        if (beginOfC(e)) e.skip = true;
    std::vector<std::uint64_t> partners = c.partners;
    for (std::uint64_t other : partners) {
        PairKey k = keyOf(c.id(), other);
        auto it = pairs_.find(k);
        if (it == pairs_.end()) continue;
        PairState& s = it->second;
        s.boxTouching = 0;
        s.manual = false;
        if (s.delivered && !s.softEndQueued) {
            s.softEndQueued = true;
            pending_.push_back({c.id(), other, false, true, false});
        }
        eraseIfIdle(k);
    }
}

void B2World::markMoved(ColliderCore& c) {
    if (c.movedQueued) return;
    c.movedQueued = true;
    moved_.push_back(&c);
}

void B2World::wakeTouching(b2Body* body) {
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next)
        if (!ce->other->IsAwake()) ce->other->SetAwake(true);
}

void B2World::wakeNeighbours(b2Body* body) {
    if (!body || !body->IsEnabled()) return;
    syncTransforms();
    wakeTouching(body);
    struct Wake final : b2QueryCallback {
        b2Body* self;
        bool ReportFixture(b2Fixture* f) override {
            b2Body* b = f->GetBody();
            if (b != self && b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
            return true;
        }
    } wake;
    wake.self = body;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        world_.QueryAABB(&wake, box);
    }
}

// --- our own overlap tracking -------------------------------------------------------------

void B2World::trackMovedColliders() {
    if (moved_.empty()) return;
    movedBatch_.swap(moved_);
    for (ColliderCore* c : movedBatch_) {
        c->movedQueued = false;
        trackOne(*c);
    }
    movedBatch_.clear();
}

namespace {

// How far a moving collider's neighbourhood reaches beyond it: it is looked up in the tree
// again only once the collider leaves it (or any fixture came or went).
constexpr float kNearbyMargin = 0.5f;

bool contains(const b2AABB& outer, const b2AABB& inner) {
    return outer.lowerBound.x <= inner.lowerBound.x && outer.lowerBound.y <= inner.lowerBound.y &&
           inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}

}  // namespace

bool B2World::overlapping(ColliderCore& a, ColliderCore& b) const {
    b2Body* ba = a.carrier();
    b2Body* bb = b.carrier();
    if (!ba || !bb || !ba->IsEnabled() || !bb->IsEnabled()) return false;
    for (b2Fixture* fa : a.fixtures())
        for (b2Fixture* fb : b.fixtures())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, ba->GetTransform(), bb->GetTransform()))
                return true;
    return false;
}

void B2World::trackOne(ColliderCore& c) {
    b2Body* body = c.carrier();
    std::vector<std::uint64_t>& now = trackFound_;
    now.clear();
    const std::uint64_t stamp = ++stamp_;
    if (body && body->IsEnabled() && body->GetType() != b2_dynamicBody) {
        const b2Transform& xf = body->GetTransform();
        const bool selfStatic = body->GetType() == b2_staticBody;
        std::vector<b2AABB>& boxes = trackBoxes_;
        boxes.clear();
        b2AABB all;
        for (b2Fixture* f : c.fixtures()) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, 0);
            if (boxes.empty()) all = box;
            else all.Combine(box);
            boxes.push_back(box);
        }
        if (!c.nearby) c.nearby = std::make_unique<ColliderCore::Neighbourhood>();
        ColliderCore::Neighbourhood& around = *c.nearby;
        if (around.generation != fixtureGeneration_ || !contains(around.box, all)) {
            // Straight on the broadphase: no fixture is touched while the tree is walked. Kept
            // are the fixtures this collider can have anything to do with: non-dynamic ones
            // where one side is a trigger (dynamic ones meet it through Box2D's contacts), and
            // for a static collider the dynamic ones, to wake. Whatever decides that (trigger
            // flags, body types) changes the generation.
            struct Gather {
                const b2BroadPhase* broadPhase;
                b2Body* body;
                bool selfTrigger;
                bool selfStatic;
                std::vector<b2Fixture*>* out;
                bool QueryCallback(int32 proxyId) {
                    b2Fixture* f = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId))->fixture;
                    b2Body* other = f->GetBody();
                    if (other == body) return true;
                    bool keep = other->GetType() == b2_dynamicBody ? selfStatic : selfTrigger || f->IsSensor();
                    if (keep) out->push_back(f);
                    return true;
                }
            } g;
            g.broadPhase = &world_.GetContactManager().m_broadPhase;
            g.body = body;
            g.selfTrigger = c.trigger_;
            g.selfStatic = selfStatic;
            g.out = &around.fixtures;
            around.fixtures.clear();
            around.box = all;
            around.box.lowerBound -= b2Vec2(kNearbyMargin, kNearbyMargin);
            around.box.upperBound += b2Vec2(kNearbyMargin, kNearbyMargin);
            around.generation = fixtureGeneration_;
            g.broadPhase->Query(&g, around.box);
        }
        for (size_t i = 0; i < c.fixtures().size() && !around.fixtures.empty(); ++i) {
            b2Fixture* mine = c.fixtures()[i];
            for (b2Fixture* f : around.fixtures) {
                if (!b2TestOverlap(boxes[i], f->GetAABB(0))) continue;
                b2Body* other = f->GetBody();
                if (other->GetType() == b2_dynamicBody) {
                    // Box2D's pair of a static body and a sleeping one is never updated.
                    if (!other->IsAwake()) other->SetAwake(true);
                    continue;
                }
                ColliderCore* oc = coreOf(f);
                if (!oc || oc == &c || oc->seen == stamp) continue;
                if (b2TestOverlap(mine->GetShape(), 0, f->GetShape(), 0, xf, other->GetTransform())) {
                    oc->seen = stamp;
                    now.push_back(oc->id());
                }
            }
        }
    }
    // Pairs that ended. One that moved in after the neighbourhood was taken is not among the
    // found ones, yet may overlap still: it is tested on its own.
    std::vector<std::uint64_t>& partners = trackPartners_;
    partners.assign(c.partners.begin(), c.partners.end());
    for (std::uint64_t other : partners) {
        PairKey k = keyOf(c.id(), other);
        auto it = pairs_.find(k);
        if (it == pairs_.end() || !it->second.manual) continue;
        ColliderCore* oc = colliderById(other);
        if (oc && (oc->seen == stamp || overlapping(c, *oc))) continue;
        it->second.manual = false;
        if (it->second.boxTouching == 0) pending_.push_back({c.id(), other, false, false, false});
        eraseIfIdle(k);
    }
    // Pairs that began.
    for (std::uint64_t other : now) {
        PairState& s = pairState(c.id(), other);
        if (s.manual) continue;
        s.manual = true;
        if (s.boxTouching == 0) pending_.push_back({c.id(), other, true, false, false});
    }
}

// --- delivery ---------------------------------------------------------------------------

void B2World::deliverPending() {
    if (pending_.empty()) return;
    delivering_.swap(pending_);
    pending_.clear();

    // An end owed to a rebuild is taken back when the rebuilt fixtures found the contact again.
    for (size_t i = 0; i < delivering_.size(); ++i) {
        Event& e = delivering_[i];
        if (!e.soft || e.skip) continue;
        PairKey k = keyOf(e.a, e.b);
        for (size_t j = i + 1; j < delivering_.size(); ++j) {
            Event& later = delivering_[j];
            if (!later.skip && later.begin && keyOf(later.a, later.b) == k) {
                e.skip = later.skip = true;
                break;
            }
        }
        if (e.skip)
            if (auto it = pairs_.find(k); it != pairs_.end()) it->second.softEndQueued = false;
    }

    for (size_t i = 0; i < delivering_.size(); ++i) {
        if (delivering_[i].skip) continue;
        Event e = delivering_[i];
        PairKey k = keyOf(e.a, e.b);
        ColliderCore* a = colliderById(e.a);
        ColliderCore* b = colliderById(e.b);
        if (!a || !b) continue;
        std::uint8_t bitA = e.a == k.lo ? 1 : 2;
        std::uint8_t bitB = bitA == 1 ? 2 : 1;
        if (e.begin) {
            PairState& s = pairState(e.a, e.b);
            if (s.delivered) continue;
            s.delivered = true;
            s.heard = bitA;
            scene_.deliverContact(a->collider(), b->collider(), true);
            // The call may have cut the contact (and told both sides) or removed a collider.
            auto it = pairs_.find(k);
            if (it == pairs_.end() || !it->second.delivered) continue;
            a = colliderById(e.a);
            b = colliderById(e.b);
            if (!a || !b) continue;
            it->second.heard |= bitB;
            scene_.deliverContact(b->collider(), a->collider(), true);
        } else {
            auto it = pairs_.find(k);
            if (it == pairs_.end() || !it->second.delivered) continue;
            std::uint8_t heard = it->second.heard;
            it->second.delivered = false;
            it->second.heard = 0;
            it->second.softEndQueued = false;
            eraseIfIdle(k);
            if (heard & bitA) scene_.deliverContact(a->collider(), b->collider(), false);
            a = colliderById(e.a);
            b = colliderById(e.b);
            if (a && b && (heard & bitB)) scene_.deliverContact(b->collider(), a->collider(), false);
        }
    }
    delivering_.clear();
}

}  // namespace plimo
