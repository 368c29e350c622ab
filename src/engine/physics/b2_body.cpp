// The body component on a Box2D body.
#include <algorithm>
#include <cmath>

#include "engine/physics/b2_world.h"

namespace plimo {

namespace {

b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_dynamicBody;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

B2Body::B2Body(B2World& world) : world_(world) { wantsTransformEvents = true; }

// onDetach has taken the Box2D body down by now.
B2Body::~B2Body() {
    if (syncQueued) world_.dropSync(this);
}

bool B2Body::shouldRun() const { return enabled() && object().activeInHierarchy() && !object().destroyed(); }

std::vector<ColliderCore*> B2Body::colliders() const {
    std::vector<ColliderCore*> out;
    if (!body_) return out;
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
        auto* c = reinterpret_cast<ColliderCore*>(f->GetUserData().pointer);
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    return out;
}

void B2Body::onAttach() {
    Object& o = object();
    b2BodyDef def;
    def.type = toB2(type_);
    def.position = plimo::toB2(o.position().xy());
    def.angle = headingOf(o);
    def.linearVelocity = plimo::toB2(velocity_);
    def.angularVelocity = angularVelocity_ * kDegToRad;
    def.linearDamping = linearDamping_;
    def.angularDamping = angularDamping_;
    def.fixedRotation = fixedRotation_;
    def.bullet = continuous_;
    def.gravityScale = gravityScale_;
    def.enabled = shouldRun();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_.box().CreateBody(&def);
    applyMass();
    if (type_ != BodyType::Static) world_.addMover(*this);
    // Colliders below that were waiting for this body, or sat on a hidden body, move onto it.
    for (Collider* col : o.getAllInChildren<Collider>())
        if (auto* c = dynamic_cast<ColliderCore*>(col); c && c->resolveOwner() == this) c->rebuild();
}

void B2Body::onDetach() {
    gone_ = true;
    if (syncQueued) {
        syncQueued = false;
        world_.dropSync(this);
    }
    if (!body_) return;
    world_.bodyGone(*this);
    // Every collider we own, fixtures or not (an edge of one point has none).
    std::vector<ColliderCore*> cs;
    for (Collider* col : object().getAllInChildren<Collider>())
        if (auto* c = dynamic_cast<ColliderCore*>(col); c && c->owner() == this) cs.push_back(c);
    std::vector<B2World::EndNotice> notices;
    std::vector<std::uint64_t> ids;
    for (ColliderCore* c : cs) {
        world_.takeContacts(*c, notices);
        ids.push_back(c->id());
    }
    {
        B2World::Muted muted(world_);
        for (ColliderCore* c : cs) c->ownerGone();
        world_.box().DestroyBody(body_);
    }
    world_.fixturesChanged();
    body_ = nullptr;
    world_.removeMover(*this);
    world_.deliverEnds(notices);
    for (std::uint64_t id : ids)
        if (ColliderCore* c = world_.colliderById(id)) c->forgetOwner(this);
}

void B2Body::onHierarchyActive(bool) { updateRunning(); }
void B2Body::onEnabledChanged(bool) { updateRunning(); }

void B2Body::updateRunning() {
    bool run = shouldRun();
    if (!body_ || body_->IsEnabled() == run) return;
    world_.fixturesChanged();
    if (run) {
        body_->SetEnabled(true);
        body_->SetAwake(true);
        if (type_ == BodyType::Kinematic)
            for (ColliderCore* c : colliders()) world_.markMoved(*c);
        return;
    }
    std::vector<B2World::EndNotice> notices;
    for (ColliderCore* c : colliders()) world_.takeContacts(*c, notices);
    {
        B2World::Muted muted(world_);
        body_->SetEnabled(false);
    }
    world_.deliverEnds(notices);
}

float B2Body::headingOf(const Object& o) {
    Quat r = o.rotation();
    if (!headingKnown_ || !(r == headingRotation_)) {
        headingKnown_ = true;
        headingRotation_ = r;
        headingRadians_ = r.angle2D() * kDegToRad;
    }
    return headingRadians_;
}

void B2Body::onTransformChanged() {
    if (body_) world_.queueSync(*this);
}

void B2Body::syncTransform() {
    if (!body_) return;
    Object& o = object();
    body_->SetTransform(plimo::toB2(o.position().xy()), headingOf(o));
    // A kinematic body moved by script matters to Box2D only through its contacts, which only
    // dynamic bodies make with it, and its joints. Woken without either, it would cost Box2D an
    // island of its own every step: it is woken when Box2D makes a contact (ShouldCollide) or at
    // a move while it has one or a joint (its island then wakes what hangs from it).
    if (type_ != BodyType::Kinematic || body_->GetContactList() || body_->GetJointList()) {
        body_->SetAwake(true);
        wakeOnContact = false;
    } else {
        wakeOnContact = true;
    }
    afterMove();
}

void B2Body::afterMove() {
    if (type_ == BodyType::Dynamic || !body_->IsEnabled()) return;
    // Box2D sees no contacts between two non-dynamic bodies, and a static one wakes no one.
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) world_.markMoved(*coreOf(f));
    if (type_ == BodyType::Static) world_.wakeTouching(body_);
}

void B2Body::setBodyType(BodyType type) {
    if (type == type_) return;
    type_ = type;
    wakeOnContact = false;
    if (!body_) return;
    world_.syncTransforms();  // Box2D's pose is kept below: it must be the object's
    std::vector<ColliderCore*> cs = colliders();
    for (ColliderCore* c : cs) world_.softReset(*c);
    {
        B2World::Muted muted(world_);
        body_->SetType(toB2(type));
    }
    world_.fixturesChanged();
    applyMass();
    if (type == BodyType::Static) world_.removeMover(*this);
    else world_.addMover(*this);
    // SetType drops every contact; touching the transform makes Box2D look for them in the next step.
    body_->SetTransform(body_->GetPosition(), body_->GetAngle());
    for (ColliderCore* c : cs) world_.markMoved(*c);
    world_.wakeNeighbours(body_);
}

Vec2 B2Body::velocity() const { return body_ ? fromB2(body_->GetLinearVelocity()) : velocity_; }

void B2Body::setVelocity(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    if (body_) body_->SetLinearVelocity(plimo::toB2(v));
    else velocity_ = v;
}

float B2Body::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void B2Body::setAngularVelocity(float degPerSecond) {
    if (!std::isfinite(degPerSecond)) return;
    if (body_) body_->SetAngularVelocity(degPerSecond * kDegToRad);
    else angularVelocity_ = degPerSecond;
}

void B2Body::addForce(Vec2 force) {
    // Box2D keeps the force for the next step only and clears it afterwards.
    if (body_ && std::isfinite(force.x) && std::isfinite(force.y)) body_->ApplyForceToCenter(plimo::toB2(force), true);
}

void B2Body::addTorque(float torque) {
    if (body_ && std::isfinite(torque)) body_->ApplyTorque(torque, true);
}

void B2Body::setGravityScale(float s) {
    gravityScale_ = finiteOr(s, 1.0f);
    if (!body_) return;
    body_->SetGravityScale(gravityScale_);
    body_->SetAwake(true);
}

void B2Body::setMass(float m) {
    mass_ = finiteOr(m, 1.0f);
    applyMass();
}

void B2Body::applyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    // Unity-like floor: a body never gets a zero or negative mass.
    float m = std::max(mass_, 1e-4f);
    float centerTerm = b2Dot(md.center, md.center);
    float inertia = md.I - md.mass * centerTerm;  // about the centre of mass
    float scaled = (md.mass > 0.0f && inertia > 0.0f) ? inertia * m / md.mass : 0.0f;
    md.mass = m;
    md.I = scaled > 0.0f ? scaled + m * centerTerm : 0.0f;
    body_->SetMassData(&md);
}

void B2Body::setLinearDamping(float d) {
    linearDamping_ = std::max(0.0f, finiteOr(d, 0.0f));
    if (body_) body_->SetLinearDamping(linearDamping_);
}

void B2Body::setAngularDamping(float d) {
    angularDamping_ = std::max(0.0f, finiteOr(d, 0.05f));
    if (body_) body_->SetAngularDamping(angularDamping_);
}

void B2Body::setFixedRotation(bool on) {
    fixedRotation_ = on;
    if (!body_) return;
    body_->SetFixedRotation(on);
    applyMass();  // SetFixedRotation recomputes the mass from densities
}

void B2Body::setContinuous(bool on) {
    continuous_ = on;
    if (body_) body_->SetBullet(on);
}

bool B2Body::awake() const {
    if (syncQueued) world_.syncTransforms();  // a move wakes it
    return body_ && body_->IsAwake();
}

void B2Body::wake() {
    if (body_) body_->SetAwake(true);
}

Vec2 B2Body::position() const {
    if (syncQueued) world_.syncTransforms();
    return body_ ? fromB2(body_->GetPosition()) : object().position().xy();
}

float B2Body::angle() const {
    if (syncQueued) world_.syncTransforms();
    return body_ ? body_->GetAngle() * kRadToDeg : angleOf(object());
}

}  // namespace plimo
