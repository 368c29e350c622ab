// Box2D side of the engine's physics: the world of one scene and the concrete bodies,
// colliders and joints living in it. Engine-internal; the logic sees src/platform/physics.h.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics_world.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace plimo {

class SceneRuntime;
class B2World;
class B2Body;
class ColliderCore;
class JointCore;

// --- conversions --------------------------------------------------------------------

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
/// The 2D heading of an object's world rotation, degrees.
inline float angleOf(const Object& o) { return o.rotation().angle2D(); }

/// The world a component of `object` lives in.
B2World& worldOf(Object& object);

/// Every fixture we make carries its collider.
inline ColliderCore* coreOf(b2Fixture* f) { return reinterpret_cast<ColliderCore*>(f->GetUserData().pointer); }

// --- the world ------------------------------------------------------------------------

class B2World final : public PhysicsWorld, private b2ContactListener, private b2ContactFilter {
public:
    explicit B2World(SceneRuntime& scene);
    ~B2World() override;

    // Physics
    Vec2 gravity() const override;
    void setGravity(Vec2 g) override;
    RayHit raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint32_t mask) override;
    std::vector<Collider*> overlapPoint(Vec2 point, std::uint32_t mask) override;

    // PhysicsWorld
    void step(float dt) override;
    int bodyCount() const override;

    // --- for the components ---
    b2World& box() { return world_; }
    /// Before the first step every body is awake: nothing needs waking while a scene is built.
    bool stepped() const { return stepped_; }
    SceneRuntime& scene() { return scene_; }
    /// A fixture-less static body that joints without a connected body hold on to.
    b2Body* ground();

    std::uint64_t newColliderId() { return nextColliderId_++; }
    void registerCollider(ColliderCore& c);
    void unregisterCollider(ColliderCore& c);
    ColliderCore* colliderById(std::uint64_t id) const;

    /// Bodies that may move by themselves (kinematic and dynamic), written back after steps.
    void addMover(B2Body& b);
    void removeMover(B2Body& b);

    void addJoint(JointCore& j);
    void removeJoint(JointCore& j);
    /// The joint is (re)created at the start of the next step, once both bodies exist.
    void queueJoint(JointCore& j);
    /// A body leaves the world: joints on it go first.
    void bodyGone(B2Body& b);

    // --- trigger contacts ---
    /// An end that is owed to the two sides of a pair whose contact was cut.
    struct EndNotice {
        std::uint64_t self = 0;
        std::uint64_t other = 0;
        bool selfHeard = false;   // self got the begin, so it gets the end
        bool otherHeard = false;
    };
    /// Forgets every contact of `c` and its pending events; the ends owed are appended to `out`.
    void takeContacts(ColliderCore& c, std::vector<EndNotice>& out);
    /// Delivers ends collected by takeContacts, once Box2D's state is settled.
    void deliverEnds(const std::vector<EndNotice>& notices);
    /// The collider's fixtures are about to be rebuilt: its delivered contacts get an end that
    /// is dropped again if the rebuilt fixtures report the same contact in the next step.
    void softReset(ColliderCore& c);
    /// The collider moved without Box2D seeing contacts for it (no dynamic body on either side):
    /// its overlaps are checked after the next step.
    void markMoved(ColliderCore& c);
    /// Some fixture came, went or changed its standing (body enabled, type): the neighbourhoods
    /// kept by moving colliders are out of date.
    void fixturesChanged() { ++fixtureGeneration_; }
    /// Wakes the dynamic bodies touching or overlapping `body`, so that Box2D updates their
    /// contacts with a body that cannot wake them itself (static, or a sensor).
    void wakeNeighbours(b2Body* body);
    /// The cheap half of that for bodies moved every frame: only those it has contacts with.
    /// The ones it moves onto are woken by the overlap check after the next step.
    void wakeTouching(b2Body* body);

    /// Moves made by script reach Box2D in one go, not at every set of a position or rotation:
    /// a body or collider whose object moved waits here, and is brought up to date before the
    /// next step, query or read of its Box2D pose. An object moved three times in a frame (a
    /// patrolling enemy turned, stepped and faced) costs Box2D one move.
    void queueSync(B2Body& b);
    void queueSync(ColliderCore& c);
    void dropSync(const void* who);
    /// Brings every waiting body and collider up to date, in the order they first moved.
    void syncTransforms();

    /// While muted, Box2D's contact callbacks are ignored: used around calls outside the step
    /// that destroy contacts whose bookkeeping was already settled by hand.
    struct Muted {
        explicit Muted(B2World& w) : w_(w) { ++w_.muted_; }
        ~Muted() { --w_.muted_; }
        Muted(const Muted&) = delete;
        Muted& operator=(const Muted&) = delete;
        B2World& w_;
    };

private:
    struct PairKey {
        std::uint64_t lo = 0, hi = 0;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            return static_cast<size_t>(k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x7F4A7C159E3779B9ull + (k.lo << 6)));
        }
    };
    struct PairState {
        int boxTouching = 0;     // touching fixture contacts Box2D reported
        bool manual = false;     // overlap found by our own tracking
        bool delivered = false;  // a begin went out and no end yet
        std::uint8_t heard = 0;  // sides that got the begin: 1 = lo, 2 = hi
        bool softEndQueued = false;
        // Where the pair sits in each side's partner list, so it leaves both in O(1).
        static constexpr std::uint32_t kNoSlot = 0xffffffffu;
        std::uint32_t slotLo = kNoSlot, slotHi = kNoSlot;
        void clearContact() {
            boxTouching = 0;
            manual = delivered = softEndQueued = false;
            heard = 0;
        }
    };
    struct Event {
        std::uint64_t a = 0, b = 0;
        bool begin = false;
        bool soft = false;
        bool skip = false;
    };

    static PairKey keyOf(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }
    PairState& pairState(std::uint64_t a, std::uint64_t b);
    void eraseIfIdle(PairKey k);
    /// Takes the pair out of one side's partner list by swapping the last entry into its slot.
    void unlinkPartner(std::uint64_t self, std::uint32_t slot);
    void dropEventsOf(std::uint64_t id);

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    /// Box2D's own filter, and the moment a resting script-moved body is woken: Box2D is about
    /// to make a contact for it.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    void createQueuedJoints();
    void writeBack();
    void trackMovedColliders();
    void trackOne(ColliderCore& c);
    bool overlapping(ColliderCore& a, ColliderCore& b) const;
    void deliverPending();

    SceneRuntime& scene_;
    b2World world_;
    b2Body* ground_ = nullptr;
    int muted_ = 0;
    std::uint64_t fixtureGeneration_ = 1;
    bool stepped_ = false;
    std::uint64_t nextColliderId_ = 1;
    std::unordered_map<std::uint64_t, ColliderCore*> colliders_;
    std::vector<B2Body*> movers_;
    int moverHoles_ = 0;
    std::vector<JointCore*> joints_;
    std::vector<JointCore*> jointQueue_;
    std::vector<ColliderCore*> moved_;  // no game code runs while they are checked
    std::vector<ColliderCore*> movedBatch_;
    std::vector<std::uint64_t> trackFound_, trackPartners_;  // reused by trackOne
    std::uint64_t stamp_ = 0;  // marks colliders seen by one query: membership without a search
    std::vector<b2AABB> trackBoxes_;
    std::unordered_map<PairKey, PairState, PairHash> pairs_;
    std::vector<Event> pending_;
    std::vector<Event> delivering_;
    struct Waiting {
        B2Body* body = nullptr;
        ColliderCore* collider = nullptr;
    };
    std::vector<Waiting> waiting_;  // moved by script, not yet told to Box2D
    bool syncing_ = false;
};

// --- body -------------------------------------------------------------------------------

class B2Body final : public Body {
public:
    explicit B2Body(B2World& world);
    ~B2Body() override;

    BodyType bodyType() const override { return type_; }
    void setBodyType(BodyType type) override;
    Vec2 velocity() const override;
    void setVelocity(Vec2 v) override;
    float angularVelocity() const override;
    void setAngularVelocity(float degPerSecond) override;
    void addForce(Vec2 force) override;
    void addTorque(float torque) override;
    float gravityScale() const override { return gravityScale_; }
    void setGravityScale(float s) override;
    float mass() const override { return mass_; }
    void setMass(float m) override;
    float linearDamping() const override { return linearDamping_; }
    void setLinearDamping(float d) override;
    float angularDamping() const override { return angularDamping_; }
    void setAngularDamping(float d) override;
    bool fixedRotation() const override { return fixedRotation_; }
    void setFixedRotation(bool on) override;
    bool continuous() const override { return continuous_; }
    void setContinuous(bool on) override;
    bool awake() const override;
    void wake() override;
    Vec2 position() const override;
    float angle() const override;

    /// The Box2D body, from attach to detach.
    b2Body* box() const { return body_; }
    /// True once the body has left its world; colliders then look further up for an owner.
    bool gone() const { return gone_; }
    /// Box2D recomputes mass from densities whenever fixtures change; ours wins.
    void applyMass();
    /// Colliders whose fixtures sit on this body.
    std::vector<ColliderCore*> colliders() const;

    // Write-back bookkeeping of the world.
    int moverIndex = -1;
    bool sleepWritten = false;
    /// A kinematic body moved by script while it had no contact was not woken: it is, when Box2D
    /// makes a contact for it (or at a move while it has one).
    bool wakeOnContact = false;
    /// Moved by script and waiting for the world to tell Box2D.
    bool syncQueued = false;
    /// Tells Box2D where the object is now.
    void syncTransform();

protected:
    void onAttach() override;
    void onDetach() override;
    void onHierarchyActive(bool active) override;
    void onEnabledChanged(bool on) override;
    void onTransformChanged() override;

private:
    bool shouldRun() const;
    void updateRunning();
    void afterMove();
    /// The object's heading in radians, worked out again only when its rotation changed.
    float headingOf(const Object& o);

    B2World& world_;
    b2Body* body_ = nullptr;
    bool gone_ = false;
    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = physics_defaults::gravityScale;
    float mass_ = physics_defaults::mass;
    float linearDamping_ = physics_defaults::linearDamping;
    float angularDamping_ = physics_defaults::angularDamping;
    bool fixedRotation_ = false;
    bool continuous_ = false;
    Vec2 velocity_;           // until attach
    float angularVelocity_ = 0.0f;
    bool headingKnown_ = false;
    Quat headingRotation_;  // the rotation headingRadians_ was worked out for
    float headingRadians_ = 0.0f;
};

// --- colliders ---------------------------------------------------------------------------

/// Where a collider's shapes go on the body that carries them: the collider object's pose
/// relative to the body, and its lossy scale.
struct Placement {
    b2Vec2 position{0.0f, 0.0f};
    float angle = 0.0f;  // radians
    Vec2 scale{1.0f, 1.0f};
    bool near(const Placement& o) const;
    /// A point of the collider object's (unscaled) local space in the body's space.
    b2Vec2 apply(Vec2 local) const;
};

/// What every collider shares: fixtures, owner, contact bookkeeping. The shapes come from the
/// concrete collider.
class ColliderCore {
public:
    explicit ColliderCore(B2World& world);
    virtual ~ColliderCore();
    ColliderCore(const ColliderCore&) = delete;
    ColliderCore& operator=(const ColliderCore&) = delete;

    virtual Collider& collider() = 0;
    const Collider& collider() const { return const_cast<ColliderCore*>(this)->collider(); }
    /// The Box2D shapes of the collider placed on its body.
    virtual void makeShapes(const Placement& p, std::vector<std::unique_ptr<b2Shape>>& out) const = 0;

    std::uint64_t id() const { return id_; }
    B2World& world() const { return world_; }
    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
    /// The Box2D body carrying the fixtures, or null when there are none.
    b2Body* carrier() const { return fixtures_.empty() ? nullptr : fixtures_.front()->GetBody(); }
    B2Body* owner() const { return owner_; }
    /// The nearest body up the hierarchy that is still in the world (it may not be attached yet).
    B2Body* resolveOwner() const;
    bool built() const { return built_; }
    bool wantsFixtures() const;

    /// Moved by script and waiting for the world to tell Box2D; syncTransform does it.
    bool syncQueued = false;
    void syncTransform();

    // Contact bookkeeping of the world: the colliders this one has a pair with (each pair knows
    // its slot here), and the last query that saw this one.
    std::vector<std::uint64_t> partners;
    std::uint64_t seen = 0;
    bool movedQueued = false;
    /// The fixtures around the collider when it last moved, valid while the generation holds.
    /// Only colliders that move without Box2D's help have one: most never move.
    struct Neighbourhood {
        std::vector<b2Fixture*> fixtures;
        b2AABB box{};
        std::uint64_t generation = 0;
    };
    std::unique_ptr<Neighbourhood> nearby;

    /// Builds the fixtures if the collider takes part in physics now.
    void build();
    /// The collider stops taking part: its contacts end at once.
    void stop();
    /// The fixtures are rebuilt in place (new shape, trigger flag, owner...).
    void rebuild();
    /// The owner body goes away: its fixtures go first (the caller settles the contacts).
    void ownerGone();
    void forgetOwner(const B2Body* b) {
        if (owner_ == b) owner_ = nullptr;
    }

    // Shared collider state and live setters.
    Vec2 offset_;
    float friction_ = physics_defaults::friction;
    float bounciness_ = physics_defaults::bounciness;
    float density_ = physics_defaults::density;
    bool trigger_ = false;
    void applyTrigger(bool on);
    void applyFriction(float f);
    void applyBounciness(float b);
    void applyDensity(float d);
    bool containsPoint(Vec2 p) const;

    // Component hooks, forwarded by the concrete colliders.
    void attach();
    void detach();
    void activeChanged();
    void transformChanged();

private:
    Placement placementOn(const B2Body* owner) const;
    void destroyFixtures();
    /// The owner is looked up again only when the chain of parents changed: moves are frequent,
    /// re-parenting is rare, and a new body adopts its colliders itself.
    void captureChain();
    bool chainUnchanged() const;

    B2World& world_;
    std::uint64_t id_;
    B2Body* owner_ = nullptr;        // the body component carrying us, null for a hidden body
    b2Body* hidden_ = nullptr;       // our own static body when no body component owns us
    Placement placement_;
    std::vector<b2Fixture*> fixtures_;
    std::vector<const Object*> chain_;  // the parents when the fixtures were built
    Quat hiddenRotation_;                // the hidden body's rotation, and its angle in radians
    float hiddenAngle_ = 0.0f;
    bool attached_ = false;
    bool built_ = false;
};

template <class Iface>
class B2ColliderImpl : public Iface, public ColliderCore {
public:
    explicit B2ColliderImpl(B2World& w) : ColliderCore(w) { this->wantsTransformEvents = true; }

    Collider& collider() override { return *this; }

    bool isTrigger() const override { return trigger_; }
    void setTrigger(bool on) override { applyTrigger(on); }
    Vec2 offset() const override { return offset_; }
    void setOffset(Vec2 o) override {
        offset_ = o;
        rebuild();
    }
    float friction() const override { return friction_; }
    void setFriction(float f) override { applyFriction(f); }
    float bounciness() const override { return bounciness_; }
    void setBounciness(float b) override { applyBounciness(b); }
    float density() const override { return density_; }
    void setDensity(float d) override { applyDensity(d); }
    Body* attachedBody() const override;
    bool overlapsPoint(Vec2 point) const override { return containsPoint(point); }

protected:
    void onAttach() override { attach(); }
    void onDetach() override { detach(); }
    void onHierarchyActive(bool) override { activeChanged(); }
    void onEnabledChanged(bool) override { activeChanged(); }
    void onTransformChanged() override { transformChanged(); }
};

template <class Iface>
Body* B2ColliderImpl<Iface>::attachedBody() const {
    if (owner()) return owner();
    return built() ? nullptr : resolveOwner();
}

class B2BoxCollider final : public B2ColliderImpl<BoxCollider> {
public:
    using B2ColliderImpl::B2ColliderImpl;
    Vec2 size() const override { return size_; }
    void setSize(Vec2 s) override;
    void makeShapes(const Placement& p, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    Vec2 size_ = physics_defaults::boxSize;
};

class B2CircleCollider final : public B2ColliderImpl<CircleCollider> {
public:
    using B2ColliderImpl::B2ColliderImpl;
    float radius() const override { return radius_; }
    void setRadius(float r) override;
    void makeShapes(const Placement& p, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    float radius_ = physics_defaults::circleRadius;
};

class B2EdgeCollider final : public B2ColliderImpl<EdgeCollider> {
public:
    using B2ColliderImpl::B2ColliderImpl;
    std::vector<Vec2> points() const override { return points_; }
    void setPoints(std::vector<Vec2> pts) override;
    void makeShapes(const Placement& p, std::vector<std::unique_ptr<b2Shape>>& out) const override;

private:
    std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

// --- joints ---------------------------------------------------------------------------

/// What every joint shares: the two bodies, anchors and the Box2D joint's life.
class JointCore {
public:
    explicit JointCore(B2World& world) : world_(world) {}
    virtual ~JointCore() = default;
    JointCore(const JointCore&) = delete;
    JointCore& operator=(const JointCore&) = delete;

    virtual Joint& joint() = 0;
    const Joint& joint() const { return const_cast<JointCore*>(this)->joint(); }

    B2Body* connected_ = nullptr;
    Vec2 anchor_;
    Vec2 connectedAnchor_;
    bool autoAnchor_ = true;
    bool collideConnected_ = false;
    bool queued = false;

    b2Joint* box() const { return joint_; }
    B2Body* ownBody() const;
    /// Creates the Box2D joint when the joint should exist and both bodies are there; false
    /// when it has to wait for a body.
    bool tryCreate();
    void destroy();
    /// Settings that Box2D cannot change in place: the joint is made anew.
    void remake();
    /// A body this joint uses leaves the world.
    void bodyGone(B2Body& b);

    void attach();
    void detach();
    void activeChanged();
    /// A joint connected to its own body is a content error.
    void checkConnected() const;

protected:
    struct Frame {
        b2Body* a = nullptr;       // the connected body, or the ground
        b2Body* b = nullptr;       // the joint's own body
        b2Vec2 worldAnchor;        // on the own body
        b2Vec2 worldConnected;     // on the connected body
    };
    virtual b2Joint* create(const Frame& f) = 0;
    /// Anchors, distances and the reference angle are computed once; a remake keeps them
    /// unless a setter asked for them anew.
    bool configured_ = false;
    float referenceAngle_ = 0.0f;  // own minus connected body angle at configuration, radians
    bool orphaned_ = false;        // the connected body left the world: the joint is broken
    B2World& world_;

private:
    bool shouldExist() const;
    bool attached_ = false;
    b2Joint* joint_ = nullptr;
};

template <class Iface>
class B2JointImpl : public Iface, public JointCore {
public:
    explicit B2JointImpl(B2World& w) : JointCore(w) {}
    Joint& joint() override { return *this; }

    Body* connectedBody() const override { return connected_; }
    void setConnectedBody(Body* other) override {
        connected_ = dynamic_cast<B2Body*>(other);
        configured_ = false;
        orphaned_ = false;
        checkConnected();
        remake();
    }
    Vec2 anchor() const override { return anchor_; }
    void setAnchor(Vec2 a) override {
        anchor_ = a;
        configured_ = false;
        remake();
    }
    Vec2 connectedAnchor() const override { return connectedAnchor_; }
    void setConnectedAnchor(Vec2 a) override {
        connectedAnchor_ = a;
        remake();
    }
    bool autoConfigureConnectedAnchor() const override { return autoAnchor_; }
    void setAutoConfigureConnectedAnchor(bool on) override {
        autoAnchor_ = on;
        configured_ = false;
        remake();
    }
    bool collideConnected() const override { return collideConnected_; }
    void setCollideConnected(bool on) override {
        collideConnected_ = on;
        remake();
    }

protected:
    void onAttach() override { attach(); }
    void onDetach() override { detach(); }
    void onHierarchyActive(bool) override { activeChanged(); }
    void onEnabledChanged(bool) override { activeChanged(); }
};

class B2HingeJoint final : public B2JointImpl<HingeJoint> {
public:
    using B2JointImpl::B2JointImpl;
    bool useLimits() const override { return useLimits_; }
    void setUseLimits(bool on) override;
    Vec2 limits() const override { return limits_; }
    void setLimits(Vec2 lowerUpper) override;
    bool useMotor() const override { return useMotor_; }
    void setUseMotor(bool on) override;
    float motorSpeed() const override { return motorSpeed_; }
    void setMotorSpeed(float s) override;
    float maxMotorTorque() const override { return maxMotorTorque_; }
    void setMaxMotorTorque(float t) override;
    float jointAngle() const override;

protected:
    b2Joint* create(const Frame& f) override;

private:
    b2RevoluteJoint* revolute() const { return static_cast<b2RevoluteJoint*>(box()); }
    bool useLimits_ = false;
    Vec2 limits_ = physics_defaults::hingeLimits;
    bool useMotor_ = false;
    float motorSpeed_ = 0.0f;
    float maxMotorTorque_ = physics_defaults::hingeMaxMotorTorque;
};

class B2SpringJoint final : public B2JointImpl<SpringJoint> {
public:
    using B2JointImpl::B2JointImpl;
    float distance() const override { return distance_; }
    void setDistance(float d) override;
    bool autoConfigureDistance() const override { return autoDistance_; }
    void setAutoConfigureDistance(bool on) override;
    float frequency() const override { return frequency_; }
    void setFrequency(float hz) override;
    float dampingRatio() const override { return dampingRatio_; }
    void setDampingRatio(float r) override;

protected:
    b2Joint* create(const Frame& f) override;

private:
    void applySpring();
    float distance_ = physics_defaults::springDistance;
    bool autoDistance_ = true;
    float frequency_ = physics_defaults::springFrequency;
    float dampingRatio_ = physics_defaults::springDampingRatio;
};

class B2DistanceJoint final : public B2JointImpl<DistanceJoint> {
public:
    using B2JointImpl::B2JointImpl;
    float distance() const override { return distance_; }
    void setDistance(float d) override;
    bool autoConfigureDistance() const override { return autoDistance_; }
    void setAutoConfigureDistance(bool on) override;
    bool maxDistanceOnly() const override { return maxOnly_; }
    void setMaxDistanceOnly(bool on) override;

protected:
    b2Joint* create(const Frame& f) override;

private:
    void applyLengths();
    float distance_ = physics_defaults::distanceJointDistance;
    bool autoDistance_ = true;
    bool maxOnly_ = false;
};

/// Sets a distance joint's lower and upper lengths in an order Box2D's clamping accepts.
void setLengths(b2DistanceJoint* j, float length, float minLength, float maxLength);

}  // namespace plimo
