// Colliders: fixtures on the owning body (or on a hidden static body of their own).
#include <algorithm>
#include <cmath>

#include "engine/physics/b2_world.h"

namespace plimo {

namespace {

// Box2D's polygons want some area; anything thinner is content asking for nothing.
constexpr float kMinExtent = b2_linearSlop;

// Covers NaN as well as both infinities, so a bad number from a script ends as a usable default.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// --- placement ---------------------------------------------------------------------------

bool Placement::near(const Placement& o) const {
    // placementOn works the offset out from world poses, so a collider carried along by its body
    // gets slightly different floats after each move. The tolerance keeps that rounding from
    // causing a rebuild.
    constexpr float eps = 1e-5f;
    // Headings of 350 and -10 degrees differ by a full turn; the loops below bring 360 down to 0,
    // so the two count as equal.
    float turn = angle - o.angle;  // differences of headings: a few turns at most
    while (turn > kPi) turn -= 2.0f * kPi;
    while (turn < -kPi) turn += 2.0f * kPi;
    return std::fabs(position.x - o.position.x) < eps && std::fabs(position.y - o.position.y) < eps &&
           std::fabs(turn) < eps && std::fabs(scale.x - o.scale.x) < eps && std::fabs(scale.y - o.scale.y) < eps;
}

b2Vec2 Placement::apply(Vec2 local) const {
    // Scale first, then turn, then shift. Local (1, 0) with scale (2, 1), angle 90 degrees and
    // position (3, 0) becomes (2, 0), then (0, 2), then (3, 2).
    float x = local.x * scale.x, y = local.y * scale.y;
    float c = std::cos(angle), s = std::sin(angle);
    return {position.x + c * x - s * y, position.y + s * x + c * y};
}

// --- the shared part ---------------------------------------------------------------------

ColliderCore::ColliderCore(B2World& world) : world_(world), id_(world.newColliderId()) {}

// onDetach has taken the fixtures down by now.
ColliderCore::~ColliderCore() {
    // The waiting list holds raw pointers, so an entry left there would be followed after the
    // collider is gone.
    if (syncQueued) world_.dropSync(this);
}

bool ColliderCore::wantsFixtures() const {
    const Collider& c = collider();
    return attached_ && c.enabled() && c.object().activeInHierarchy() && !c.object().destroyed();
}

// The nearest body wins, starting with the collider's own object. A body that is detaching is
// still among the components, so it is passed over by its gone() mark. A body without its Box2D
// body yet is returned all the same; build() then waits for it.
B2Body* ColliderCore::resolveOwner() const {
    for (const Object* o = &collider().object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<B2Body*>(comp.get()); b && !b->gone()) return b;
    return nullptr;
}

// The collider's pose in the space of its body. Body at (10, 0) turned 90 degrees, collider at
// (10, 2) turned 90: d is (0, 2), turned back it is (2, 0), and the angle is 0. The scale is the
// full world scale, since a Box2D body has none. On the body's own object, or on a hidden body,
// only the scale is filled in.
Placement ColliderCore::placementOn(const B2Body* owner) const {
    const Object& co = collider().object();
    Vec3 s = co.lossyScale();
    Placement p;
    p.scale = {s.x, s.y};
    if (!owner || &owner->object() == &co) return p;
    const Object& bo = owner->object();
    Vec2 d = co.position().xy() - bo.position().xy();
    float ba = angleOf(bo) * kDegToRad;
    float c = std::cos(-ba), sn = std::sin(-ba);
    p.position = {c * d.x - sn * d.y, sn * d.x + c * d.y};
    p.angle = (angleOf(co) - angleOf(bo)) * kDegToRad;
    return p;
}

void ColliderCore::captureChain() {
    chain_.clear();
    for (const Object* o = collider().object().parent(); o; o = o->parent()) chain_.push_back(o);
}

// The remembered ancestors are only compared by address, never followed, so one that no longer
// exists does no harm here. The last test catches a chain that grew at the top.
bool ColliderCore::chainUnchanged() const {
    const Object* o = collider().object().parent();
    for (const Object* c : chain_) {
        if (o != c) return false;
        o = o->parent();
    }
    return o == nullptr;
}

// Can be called at any time: it does nothing when the fixtures stand already or are not wanted.
void ColliderCore::build() {
    if (built_ || !wantsFixtures()) return;
    B2Body* owner = resolveOwner();
    b2Body* target = nullptr;
    if (owner) {
        target = owner->box();
        if (!target) return;  // the body attaches later and takes us on then
    } else {
        // The rotation is kept beside its angle so that syncTransform turns a quaternion into an
        // angle only when it changed.
        const Object& o = collider().object();
        hiddenRotation_ = o.rotation();
        hiddenAngle_ = hiddenRotation_.angle2D() * kDegToRad;
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = toB2(o.position().xy());
        def.angle = hiddenAngle_;
        hidden_ = world_.box().CreateBody(&def);
        target = hidden_;
    }
    owner_ = owner;
    placement_ = placementOn(owner);
    captureChain();
    // CreateFixture clones the shape it is given, so these may die at the end of the function.
    std::vector<std::unique_ptr<b2Shape>> shapes;
    makeShapes(placement_, shapes);
    for (const auto& shape : shapes) {
        b2FixtureDef fd;
        fd.shape = shape.get();
        fd.friction = std::max(0.0f, friction_);
        fd.restitution = std::max(0.0f, bounciness_);
        fd.density = std::max(0.0f, density_);
        fd.isSensor = trigger_;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        fixtures_.push_back(target->CreateFixture(&fd));
    }
    world_.fixturesChanged();
    built_ = true;
    // Adding a fixture with density makes Box2D recompute the body's mass; applyMass puts the set
    // mass back.
    if (owner) owner->applyMass();
    if (target->GetType() != b2_staticBody) target->SetAwake(true);
    // Static colliders that merely exist side by side never touch; a kinematic one does.
    if (target->GetType() == b2_kinematicBody) world_.markMoved(*this);
    // A sleeping body would not notice a collider appearing against it. Before the first step
    // nothing has fallen asleep yet.
    if (target->GetType() != b2_dynamicBody && world_.stepped()) world_.wakeNeighbours(target);
}

// Destroying a fixture makes Box2D report the end of its contacts, so callers settle those first
// and hold a Muted around this. The carrying body must still exist, and a hidden one goes after
// its fixtures.
void ColliderCore::destroyFixtures() {
    world_.fixturesChanged();
    for (b2Fixture* f : fixtures_) f->GetBody()->DestroyFixture(f);
    fixtures_.clear();
    if (hidden_) {
        world_.box().DestroyBody(hidden_);
        hidden_ = nullptr;
    }
    built_ = false;
}

// The contacts are taken while their pairs are still on record, the fixtures go silently, and
// scripts hear of the ends last, when Box2D's state is settled.
void ColliderCore::stop() {
    std::vector<B2World::EndNotice> notices;
    world_.takeContacts(*this, notices);
    if (built_) {
        {
            B2World::Muted muted(world_);
            destroyFixtures();
        }
        if (owner_ && owner_->box()) owner_->applyMass();
    }
    // A receiver may enable this collider again, and build() then sets a new owner_, which is why
    // built_ is tested before clearing it.
    world_.deliverEnds(notices);
    // Kept for the ends above (they reach the body's object too); looked up afresh from now on.
    if (!built_) owner_ = nullptr;
}

// Unlike stop(), this sends no ends at once: softReset queues them, and delivery cancels each one
// whose contact the new fixtures find again. A script resizing a trigger sees no false end and
// begin.
void ColliderCore::rebuild() {
    if (!attached_) return;
    if (built_) {
        world_.softReset(*this);
        B2Body* old = owner_;
        {
            B2World::Muted muted(world_);
            destroyFixtures();
        }
        // Cleared before build(), which may return early without choosing an owner.
        owner_ = nullptr;
        if (old && old->box()) old->applyMass();
    }
    build();
    // A script changed it: overlaps with other non-dynamic colliders are looked at again.
    if (b2Body* b = carrier(); b && b->GetType() != b2_dynamicBody) world_.markMoved(*this);
}

// owner_ stays set here because B2Body::onDetach delivers the ends afterwards and calls
// forgetOwner last.
void ColliderCore::ownerGone() {
    if (built_) destroyFixtures();
}

void ColliderCore::attach() {
    attached_ = true;
    world_.registerCollider(*this);
    build();
}

void ColliderCore::detach() {
    if (syncQueued) {
        syncQueued = false;
        world_.dropSync(this);
    }
    // Must come before unregistering: deliverEnds looks both colliders up by id and would skip an
    // unregistered one.
    stop();
    world_.unregisterCollider(*this);
    attached_ = false;
    owner_ = nullptr;
}

void ColliderCore::activeChanged() {
    if (wantsFixtures()) build();
    else stop();
}

// Moves of a built collider are only queued, so many in one frame cost a single sync.
void ColliderCore::transformChanged() {
    if (!built_) {
        build();
        return;
    }
    world_.queueSync(*this);
}

void ColliderCore::syncTransform() {
    if (!built_) {
        build();
        return;
    }
    // Comparing the parents is cheap; the search for a body through every component runs only
    // after a reparenting.
    if (!chainUnchanged()) {
        if (resolveOwner() != owner_) {
            rebuild();
            return;
        }
        captureChain();
    }
    if (owner_) {
        // The body carries its fixtures along, so moving it by 5 leaves this placement as it was.
        // Only a change relative to the body needs new shapes.
        if (!placementOn(owner_).near(placement_)) rebuild();
        return;
    }
    // Our own body: patrolling things move it every frame, so this path stays lean.
    const Object& o = collider().object();
    // Scale is baked into the shapes, while position and rotation can be given to the hidden body
    // directly.
    Vec3 s = o.lossyScale();
    if (s.x != placement_.scale.x || s.y != placement_.scale.y) {
        rebuild();
        return;
    }
    Quat r = o.rotation();
    if (!(r == hiddenRotation_)) {
        hiddenRotation_ = r;
        hiddenAngle_ = r.angle2D() * kDegToRad;
    }
    hidden_->SetTransform(toB2(o.position().xy()), hiddenAngle_);
    world_.markMoved(*this);
    world_.wakeTouching(hidden_);
}

void ColliderCore::applyTrigger(bool on) {
    if (on == trigger_) return;
    trigger_ = on;
    // A fixture turned sensor in place keeps Box2D's touching flag: no begin would come.
    rebuild();
}

void ColliderCore::applyFriction(float f) {
    friction_ = finiteOr(f, 0.4f);
    for (b2Fixture* fx : fixtures_) fx->SetFriction(std::max(0.0f, friction_));
    // Box2D mixes friction into a contact when it is made; existing contacts are told again.
    if (b2Body* b = carrier())
        for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next)
            if (coreOf(ce->contact->GetFixtureA()) == this || coreOf(ce->contact->GetFixtureB()) == this)
                ce->contact->ResetFriction();
}

void ColliderCore::applyBounciness(float v) {
    bounciness_ = finiteOr(v, 0.0f);
    for (b2Fixture* fx : fixtures_) fx->SetRestitution(std::max(0.0f, bounciness_));
    if (b2Body* b = carrier())
        for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next)
            if (coreOf(ce->contact->GetFixtureA()) == this || coreOf(ce->contact->GetFixtureB()) == this)
                ce->contact->ResetRestitution();
}

// SetDensity alone leaves the mass data stale. Since applyMass scales to the set mass, density
// only shifts its distribution: two equal areas with densities 1 and 3 put the centre three
// quarters of the way to the second.
void ColliderCore::applyDensity(float d) {
    density_ = finiteOr(d, 1.0f);
    for (b2Fixture* fx : fixtures_) fx->SetDensity(std::max(0.0f, density_));
    if (owner_ && owner_->box()) owner_->applyMass();
}

// Pending moves are applied first, so the answer fits the objects' current poses. Edges have no
// inside and contain no point.
bool ColliderCore::containsPoint(Vec2 p) const {
    world_.syncTransforms();
    b2Body* b = carrier();
    if (!b || !b->IsEnabled()) return false;
    b2Vec2 q = toB2(p);
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(q)) return true;
    return false;
}

// --- shapes ------------------------------------------------------------------------------

void B2BoxCollider::setSize(Vec2 s) {
    size_ = {finiteOr(s.x, 1.0f), finiteOr(s.y, 1.0f)};
    rebuild();
}

void B2BoxCollider::makeShapes(const Placement& p, std::vector<std::unique_ptr<b2Shape>>& out) const {
    // Size (2, 1) with scale (-3, 0) gives half extents of 3 and kMinExtent. A mirrored scale
    // keeps the size positive but still flips the offset, through apply.
    float hx = std::max(std::fabs(size_.x * p.scale.x) * 0.5f, kMinExtent);
    float hy = std::max(std::fabs(size_.y * p.scale.y) * 0.5f, kMinExtent);
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(hx, hy, p.apply(offset_), p.angle);
    out.push_back(std::move(box));
}

void B2CircleCollider::setRadius(float r) {
    radius_ = finiteOr(r, 0.5f);
    rebuild();
}

void B2CircleCollider::makeShapes(const Placement& p, std::vector<std::unique_ptr<b2Shape>>& out) const {
    // A circle cannot become an ellipse, so the larger axis decides: radius 0.5 with scale (2, -3)
    // gives 1.5.
    float s = std::max(std::fabs(p.scale.x), std::fabs(p.scale.y));
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_p = p.apply(offset_);
    circle->m_radius = std::max(std::fabs(radius_) * s, kMinExtent);
    out.push_back(std::move(circle));
}

void B2EdgeCollider::setPoints(std::vector<Vec2> pts) {
    // Dropping a bad point joins its neighbours: of three points with a bad middle one, a single
    // edge from first to third remains.
    std::erase_if(pts, [](Vec2 v) { return !std::isfinite(v.x) || !std::isfinite(v.y); });
    points_ = std::move(pts);
    rebuild();
}

void B2EdgeCollider::makeShapes(const Placement& p, std::vector<std::unique_ptr<b2Shape>>& out) const {
    // One two-sided edge per segment: Box2D's chains collide from one side only.
    for (size_t i = 0; i + 1 < points_.size(); ++i) {
        b2Vec2 a = p.apply(points_[i] + offset_);
        b2Vec2 b = p.apply(points_[i + 1] + offset_);
        // Points that nearly coincide give no edge, so a collider can be built and still have no
        // fixtures.
        if (b2DistanceSquared(a, b) < kMinExtent * kMinExtent) continue;
        auto edge = std::make_unique<b2EdgeShape>();
        edge->SetTwoSided(a, b);
        out.push_back(std::move(edge));
    }
}

}  // namespace plimo
