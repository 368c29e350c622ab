// Joints: hinge (revolute), spring and distance (both Box2D distance joints).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/physics/b2_world.h"
#include "platform/engine.h"

namespace plimo {

namespace {
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void setLengths(b2DistanceJoint* j, float length, float minLength, float maxLength) {
    // Box2D clamps each bound against the other: open the lower one first.
    j->SetLength(length);
    // Going from 2/2 to 1/1, a maximum of 1 set first would be held at the old minimum of 2.
    j->SetMinLength(0.0f);
    j->SetMaxLength(maxLength);
    j->SetMinLength(minLength);
    // Joints between sleeping bodies are not solved, so the new length would show no effect until
    // something else woke them.
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
}

// --- the shared part ---------------------------------------------------------------------

B2Body* JointCore::ownBody() const {
    // Looks on the joint's own object only, not up the parents as a collider does.
    for (const auto& comp : joint().object().components())
        if (auto* b = dynamic_cast<B2Body*>(comp.get()); b && !b->gone()) return b;
    return nullptr;
}

// orphaned_ keeps a joint whose connected body went away from coming back tied to the ground,
// which is what an empty connected_ means to tryCreate.
bool JointCore::shouldExist() const {
    const Joint& j = joint();
    return attached_ && !orphaned_ && j.enabled() && j.object().activeInHierarchy() && !j.object().destroyed();
}

// Only reports the mistake; tryCreate is what refuses to make such a joint.
void JointCore::checkConnected() const {
    if (!attached_ || !connected_ || connected_ != ownBody()) return;
    joint().object().scene().contentError(&joint().object(),
                                          joint().type().name + ": connectedBody is the joint's own body");
}

void JointCore::attach() {
    Object& o = joint().object();
    if (!ownBody()) o.scene().contentError(&o, joint().type().name + " needs a body on the same object");
    attached_ = true;
    checkConnected();
    world_.addJoint(*this);
    // The connected body may attach later in the same build: the joint is made at the next step.
    world_.queueJoint(*this);
}

void JointCore::detach() {
    destroy();
    // Also takes the joint out of the retry queue, which holds raw pointers.
    world_.removeJoint(*this);
    attached_ = false;
    connected_ = nullptr;
}

void JointCore::activeChanged() {
    if (!shouldExist()) {
        destroy();
        return;
    }
    // A false from tryCreate means a body is not ready yet; the queue tries again at the next
    // step.
    if (!joint_ && !tryCreate()) world_.queueJoint(*this);
}

// For settings Box2D fixes at creation. The anchors and rest angle already measured are kept, see
// configured_ in tryCreate.
void JointCore::remake() {
    if (!attached_) return;
    destroy();
    if (shouldExist() && !tryCreate()) world_.queueJoint(*this);
}

void JointCore::destroy() {
    if (!joint_) return;
    world_.box().DestroyJoint(joint_);
    joint_ = nullptr;
}

// B2Body::onDetach calls this before it destroys the Box2D body. Box2D destroys a body's joints
// along with it, which would leave joint_ dangling. Losing the connected body is final; losing the
// own body only removes the joint.
void JointCore::bodyGone(B2Body& b) {
    if (connected_ == &b) {
        destroy();
        connected_ = nullptr;
        orphaned_ = true;
    }
    if (joint_ && (joint_->GetBodyA() == b.box() || joint_->GetBodyB() == b.box())) destroy();
}

// True means there is nothing to wait for: the joint was made, exists already or cannot be made as
// things stand. False means a body has no Box2D body yet and the caller should queue a retry.
bool JointCore::tryCreate() {
    if (joint_ || !shouldExist()) return true;
    B2Body* own = ownBody();
    if (!own) return true;
    if (!own->box()) return false;
    B2Body* other = connected_;
    if (other && !other->box()) return other->gone();  // wait for it, unless it is gone for good
    if (other == own) return true;  // reported by checkConnected
    world_.syncTransforms();        // the joint is made from where the bodies are now

    Frame f;
    f.b = own->box();
    f.a = other ? other->box() : world_.ground();
    Object& o = joint().object();
    Vec2 wa = o.toWorld(Vec3(anchor_)).xy();
    // Measured at the first creation only. A hinge made at 0 degrees, disabled, turned to 30 and
    // enabled again keeps its reference of 0, so its angle reads 30 and its limits still mean the
    // same.
    if (!configured_) {
        if (autoAnchor_) connectedAnchor_ = other ? other->object().toLocal(Vec3(wa)).xy() : wa;
        referenceAngle_ = f.b->GetAngle() - f.a->GetAngle();
    }
    // connectedAnchor_ is in the connected object's space, or in world coordinates when the joint
    // holds to the ground.
    Vec2 wc = other ? other->object().toWorld(Vec3(connectedAnchor_)).xy() : connectedAnchor_;
    f.worldAnchor = toB2(wa);
    f.worldConnected = toB2(wc);
    joint_ = create(f);
    // Set after create(), which reads it to decide whether the distance is still to be measured.
    configured_ = true;
    return true;
}

// --- hinge -------------------------------------------------------------------------------

b2Joint* B2HingeJoint::create(const Frame& f) {
    // Body A is the connected one so that the joint angle is our own body's turn against it.
    b2RevoluteJointDef d;
    d.bodyA = f.a;
    d.bodyB = f.b;
    // The two anchors may lie apart when the connected one was set by hand; the solver then pulls
    // them together.
    d.localAnchorA = f.a->GetLocalPoint(f.worldConnected);
    d.localAnchorB = f.b->GetLocalPoint(f.worldAnchor);
    d.referenceAngle = referenceAngle_;
    d.collideConnected = collideConnected_;
    d.enableLimit = useLimits_;
    // Box2D needs the lower limit first, so limits of (45, -30) are taken as -30 to 45.
    d.lowerAngle = std::min(limits_.x, limits_.y) * kDegToRad;
    d.upperAngle = std::max(limits_.x, limits_.y) * kDegToRad;
    d.enableMotor = useMotor_;
    d.motorSpeed = motorSpeed_ * kDegToRad;
    d.maxMotorTorque = std::max(0.0f, maxMotorTorque_);
    return world_.box().CreateJoint(&d);
}

void B2HingeJoint::setUseLimits(bool on) {
    useLimits_ = on;
    // Without a live joint the stored value is enough: create() reads it. The other setters here
    // work the same way.
    if (box()) revolute()->EnableLimit(on);
}

void B2HingeJoint::setLimits(Vec2 lowerUpper) {
    limits_ = {finiteOr(lowerUpper.x, 0.0f), finiteOr(lowerUpper.y, 0.0f)};
    if (box())
        revolute()->SetLimits(std::min(limits_.x, limits_.y) * kDegToRad, std::max(limits_.x, limits_.y) * kDegToRad);
}

void B2HingeJoint::setUseMotor(bool on) {
    useMotor_ = on;
    if (box()) revolute()->EnableMotor(on);
}

void B2HingeJoint::setMotorSpeed(float s) {
    motorSpeed_ = finiteOr(s, 0.0f);
    if (box()) revolute()->SetMotorSpeed(motorSpeed_ * kDegToRad);
}

void B2HingeJoint::setMaxMotorTorque(float t) {
    maxMotorTorque_ = std::max(0.0f, finiteOr(t, 0.0f));
    if (box()) revolute()->SetMaxMotorTorque(maxMotorTorque_);
}

// Relative to the rest angle, and 0 while no joint exists.
float B2HingeJoint::jointAngle() const { return box() ? revolute()->GetJointAngle() * kRadToDeg : 0.0f; }

// --- spring ------------------------------------------------------------------------------

namespace {
// Springs and distance joints are both Box2D distance joints between the two anchors.
b2DistanceJointDef distanceDef(b2Body* own, b2Body* other, b2Vec2 anchor, b2Vec2 connected, bool collideConnected,
                               float length) {
    // Here the own body is A, the reverse of the hinge; a distance reads the same from both ends.
    b2DistanceJointDef d;
    d.bodyA = own;
    d.bodyB = other;
    d.localAnchorA = own->GetLocalPoint(anchor);
    d.localAnchorB = other->GetLocalPoint(connected);
    d.collideConnected = collideConnected;
    d.length = length;
    return d;
}
}  // namespace

b2Joint* B2SpringJoint::create(const Frame& f) {
    // The first creation with automatic distance overwrites a distance set before it; later ones
    // keep what is stored.
    if (autoDistance_ && !configured_) distance_ = b2Distance(f.worldAnchor, f.worldConnected);
    // Anchors on the same spot would give a length of 0, so it is held at Box2D's slop.
    float len = std::max(distance_, b2_linearSlop);
    b2DistanceJointDef d = distanceDef(f.b, f.a, f.worldAnchor, f.worldConnected, collideConnected_, len);
    if (frequency_ > 0.0f) {
        // Turns frequency and damping ratio into stiffness and damping for the masses the bodies
        // have now. For 2 kg against the ground at 1 Hz and ratio 0.5, the stiffness is about 79
        // and the damping about 12.6.
        b2LinearStiffness(d.stiffness, d.damping, frequency_, std::max(0.0f, dampingRatio_), d.bodyA, d.bodyB);
        // Open bounds let the spring stretch and shrink freely; only the stiffness pulls it back
        // to its length.
        d.minLength = 0.0f;
        d.maxLength = FLT_MAX;
    } else {
        // No frequency: a stiff link, as Box2D's distance joint with equal bounds.
        d.minLength = d.maxLength = len;
        d.stiffness = d.damping = 0.0f;
    }
    return world_.box().CreateJoint(&d);
}

// Brings a live joint to the state create() would give it, without remaking it, so both must treat
// a frequency of 0 alike.
void B2SpringJoint::applySpring() {
    auto* j = static_cast<b2DistanceJoint*>(box());
    if (!j) return;
    float len = std::max(distance_, b2_linearSlop);
    if (frequency_ > 0.0f) {
        float k = 0.0f, c = 0.0f;
        b2LinearStiffness(k, c, frequency_, std::max(0.0f, dampingRatio_), j->GetBodyA(), j->GetBodyB());
        setLengths(j, len, 0.0f, FLT_MAX);
        j->SetStiffness(k);
        j->SetDamping(c);
    } else {
        setLengths(j, len, len, len);
        j->SetStiffness(0.0f);
        j->SetDamping(0.0f);
    }
}

void B2SpringJoint::setDistance(float d) {
    distance_ = std::max(0.0f, finiteOr(d, 0.005f));
    applySpring();
}

// Read only when a joint that is not yet configured is created; a live one keeps its length.
void B2SpringJoint::setAutoConfigureDistance(bool on) { autoDistance_ = on; }

void B2SpringJoint::setFrequency(float hz) {
    frequency_ = std::max(0.0f, finiteOr(hz, 1.0f));
    applySpring();
}

void B2SpringJoint::setDampingRatio(float r) {
    dampingRatio_ = std::max(0.0f, finiteOr(r, 0.0f));
    applySpring();
}

// --- distance ------------------------------------------------------------------------------

b2Joint* B2DistanceJoint::create(const Frame& f) {
    if (autoDistance_ && !configured_) distance_ = b2Distance(f.worldAnchor, f.worldConnected);
    float len = std::max(distance_, b2_linearSlop);
    b2DistanceJointDef d = distanceDef(f.b, f.a, f.worldAnchor, f.worldConnected, collideConnected_, len);
    // A rope only keeps the bodies from moving further apart.
    d.minLength = maxOnly_ ? 0.0f : len;
    // With a length of 3, a rope leaves bodies 2 apart alone and stops them at 3, while the rigid
    // form holds them at exactly 3.
    d.maxLength = len;
    // No stiffness means no spring, so the bounds alone do the work.
    d.stiffness = d.damping = 0.0f;
    return world_.box().CreateJoint(&d);
}

void B2DistanceJoint::applyLengths() {
    auto* j = static_cast<b2DistanceJoint*>(box());
    if (!j) return;
    float len = std::max(distance_, b2_linearSlop);
    // The same bounds as in create(), so switching between rope and rigid link needs no new joint.
    setLengths(j, len, maxOnly_ ? 0.0f : len, len);
}

void B2DistanceJoint::setDistance(float d) {
    distance_ = std::max(0.0f, finiteOr(d, 1.0f));
    applyLengths();
}

void B2DistanceJoint::setAutoConfigureDistance(bool on) { autoDistance_ = on; }

void B2DistanceJoint::setMaxDistanceOnly(bool on) {
    maxOnly_ = on;
    applyLengths();
}

}  // namespace plimo
