// 2D physics as the game logic sees it: bodies, colliders, joints, queries.
//
// Units are world units and seconds; angles and angular velocities are degrees.
// A body is a component of its object; a collider belongs to the body of its own
// object or of its nearest parent with one (an object with colliders and no such
// body is a static body of its own). Moving an object through its transform moves
// its colliders and body with it and wakes the body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/declaration.h"
#include "platform/math.h"

namespace plimo {

class Object;
class Collider;

enum class BodyType { Static, Kinematic, Dynamic };

/// The defaults of bodies, colliders and joints, for content that leaves a field unset: the one
/// place both these headers' documentation and the physics adapter take them from.
namespace physics_defaults {
inline constexpr float gravityScale = 1.0f;
inline constexpr float mass = 1.0f;
inline constexpr float linearDamping = 0.0f;
inline constexpr float angularDamping = 0.05f;
inline constexpr float friction = 0.4f;
inline constexpr float bounciness = 0.0f;
inline constexpr float density = 1.0f;
inline constexpr Vec2 boxSize{1.0f, 1.0f};
inline constexpr float circleRadius = 0.5f;
inline constexpr Vec2 hingeLimits{0.0f, 359.0f};   ///< degrees
inline constexpr float hingeMaxMotorTorque = 10000.0f;
inline constexpr float springDistance = 0.005f;
inline constexpr float springFrequency = 1.0f;      ///< Hz
inline constexpr float springDampingRatio = 0.0f;
inline constexpr float distanceJointDistance = 1.0f;
}  // namespace physics_defaults

class Body : public Component {
public:
    static constexpr const char* kType = "body";
    static void declare(Declaration<Body>& d);

    virtual BodyType bodyType() const = 0;
    virtual void setBodyType(BodyType type) = 0;
    /// Kinematic switch: true makes a dynamic body kinematic, false makes it dynamic again.
    bool isKinematic() const { return bodyType() == BodyType::Kinematic; }
    void setKinematic(bool on) { setBodyType(on ? BodyType::Kinematic : BodyType::Dynamic); }

    virtual Vec2 velocity() const = 0;           ///< world units per second
    virtual void setVelocity(Vec2 v) = 0;
    virtual float angularVelocity() const = 0;   ///< degrees per second, counter-clockwise
    virtual void setAngularVelocity(float degPerSecond) = 0;
    /// Continuous force: acts during the next physics step only, giving a velocity
    /// change of force × step ÷ mass. Never an impulse.
    virtual void addForce(Vec2 force) = 0;
    virtual void addTorque(float torque) = 0;

    virtual float gravityScale() const = 0;      ///< default 1
    virtual void setGravityScale(float s) = 0;
    virtual float mass() const = 0;              ///< default 1
    virtual void setMass(float m) = 0;
    virtual float linearDamping() const = 0;     ///< default 0
    virtual void setLinearDamping(float d) = 0;
    virtual float angularDamping() const = 0;    ///< default 0.05
    virtual void setAngularDamping(float d) = 0;
    virtual bool fixedRotation() const = 0;      ///< default false
    virtual void setFixedRotation(bool on) = 0;
    /// Continuous collision detection against fast tunnelling; default false.
    virtual bool continuous() const = 0;
    virtual void setContinuous(bool on) = 0;
    virtual bool awake() const = 0;
    virtual void wake() = 0;

    /// Position and angle of the body as simulated.
    virtual Vec2 position() const = 0;
    virtual float angle() const = 0;  ///< degrees

    // Content-facing text form of the type: "static", "kinematic", "dynamic".
    std::string bodyTypeName() const;
    void setBodyTypeName(const std::string& name);
};

class Collider : public Component {
public:
    static constexpr const char* kType = "collider";

    virtual bool isTrigger() const = 0;          ///< default false
    virtual void setTrigger(bool on) = 0;
    virtual Vec2 offset() const = 0;             ///< in the object's local space, default (0, 0)
    virtual void setOffset(Vec2 o) = 0;
    virtual float friction() const = 0;          ///< default 0.4
    virtual void setFriction(float f) = 0;
    virtual float bounciness() const = 0;        ///< restitution, default 0
    virtual void setBounciness(float b) = 0;
    virtual float density() const = 0;           ///< default 1; body mass comes from the body when set there
    virtual void setDensity(float d) = 0;

    /// The body this collider belongs to, or null while the scene is not built yet.
    virtual Body* attachedBody() const = 0;
    /// True when `point` (world) lies inside the collider. Edges contain no point.
    virtual bool overlapsPoint(Vec2 point) const = 0;
};

class BoxCollider : public Collider {
public:
    static constexpr const char* kType = "boxCollider";
    static void declare(Declaration<BoxCollider>& d);
    virtual Vec2 size() const = 0;               ///< full width and height, default (1, 1)
    virtual void setSize(Vec2 s) = 0;
};

class CircleCollider : public Collider {
public:
    static constexpr const char* kType = "circleCollider";
    static void declare(Declaration<CircleCollider>& d);
    virtual float radius() const = 0;            ///< default 0.5
    virtual void setRadius(float r) = 0;
};

class EdgeCollider : public Collider {
public:
    static constexpr const char* kType = "edgeCollider";
    static void declare(Declaration<EdgeCollider>& d);
    /// A polyline in the object's local space; default (-0.5, 0) to (0.5, 0).
    virtual std::vector<Vec2> points() const = 0;
    virtual void setPoints(std::vector<Vec2> pts) = 0;
};

class Joint : public Component {
public:
    static constexpr const char* kType = "joint";

    /// The other body, or null to fix the joint to the world.
    virtual Body* connectedBody() const = 0;
    virtual void setConnectedBody(Body* other) = 0;
    virtual Vec2 anchor() const = 0;             ///< in this object's local space
    virtual void setAnchor(Vec2 a) = 0;
    /// In the connected body's local space, or the world when not connected.
    virtual Vec2 connectedAnchor() const = 0;
    virtual void setConnectedAnchor(Vec2 a) = 0;
    /// When true (default) the connected anchor is computed from the anchor at creation.
    virtual bool autoConfigureConnectedAnchor() const = 0;
    virtual void setAutoConfigureConnectedAnchor(bool on) = 0;
    virtual bool collideConnected() const = 0;   ///< default false
    virtual void setCollideConnected(bool on) = 0;
};

class HingeJoint : public Joint {
public:
    static constexpr const char* kType = "hingeJoint";
    static void declare(Declaration<HingeJoint>& d);
    virtual bool useLimits() const = 0;          ///< default false
    virtual void setUseLimits(bool on) = 0;
    virtual Vec2 limits() const = 0;             ///< lower and upper angle, degrees, default (0, 359)
    virtual void setLimits(Vec2 lowerUpper) = 0;
    virtual bool useMotor() const = 0;           ///< default false
    virtual void setUseMotor(bool on) = 0;
    virtual float motorSpeed() const = 0;        ///< degrees per second, default 0
    virtual void setMotorSpeed(float s) = 0;
    virtual float maxMotorTorque() const = 0;    ///< default 10000
    virtual void setMaxMotorTorque(float t) = 0;
    virtual float jointAngle() const = 0;        ///< degrees
};

class SpringJoint : public Joint {
public:
    static constexpr const char* kType = "springJoint";
    static void declare(Declaration<SpringJoint>& d);
    virtual float distance() const = 0;          ///< rest length, default 0.005
    virtual void setDistance(float d) = 0;
    virtual bool autoConfigureDistance() const = 0;  ///< default true: the rest length is taken at creation
    virtual void setAutoConfigureDistance(bool on) = 0;
    virtual float frequency() const = 0;         ///< Hz, default 1
    virtual void setFrequency(float hz) = 0;
    virtual float dampingRatio() const = 0;      ///< default 0
    virtual void setDampingRatio(float r) = 0;
};

class DistanceJoint : public Joint {
public:
    static constexpr const char* kType = "distanceJoint";
    static void declare(Declaration<DistanceJoint>& d);
    virtual float distance() const = 0;          ///< default 1
    virtual void setDistance(float d) = 0;
    virtual bool autoConfigureDistance() const = 0;  ///< default true
    virtual void setAutoConfigureDistance(bool on) = 0;
    /// When true the joint only keeps the bodies from moving further apart (a rope).
    virtual bool maxDistanceOnly() const = 0;
    virtual void setMaxDistanceOnly(bool on) = 0;
};

/// A trigger contact as a behaviour receives it.
struct Contact {
    Object* other = nullptr;            ///< the other collider's object
    Collider* otherCollider = nullptr;
    Collider* ownCollider = nullptr;    ///< the collider of the receiving object (or of its body)
};

struct RayHit {
    Collider* collider = nullptr;  ///< null when nothing was hit
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
    Object* object() const;
};

constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

class Physics {
public:
    virtual ~Physics() = default;
    static constexpr float kStep = 0.02f;   ///< fixed physics step, seconds of game time

    virtual Vec2 gravity() const = 0;       ///< default (0, -9.81)
    virtual void setGravity(Vec2 g) = 0;
    /// First collider hit along the ray within `maxDistance`, on the layers of `mask`.
    /// A zero direction tests the origin point itself. Triggers are hit too.
    virtual RayHit raycast(Vec2 origin, Vec2 direction, float maxDistance, std::uint32_t mask = kAllLayers) = 0;
    /// Colliders containing `point`, on the layers of `mask`, in scene order.
    virtual std::vector<Collider*> overlapPoint(Vec2 point, std::uint32_t mask = kAllLayers) = 0;
};

}  // namespace plimo
