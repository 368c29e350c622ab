// What content may set on the physics components, and their registration with factories.
#include <string>

#include "engine/physics/b2_world.h"
#include "platform/declaration.h"

namespace plimo {

// --- small parts of the public types ---------------------------------------------------

std::string Body::bodyTypeName() const {
    // No default case here, so a compiler that checks enum switches can point out a new body type
    // that has no name yet. The return after the switch covers a value outside the three
    // enumerators.
    switch (bodyType()) {
        case BodyType::Static: return "static";
        case BodyType::Kinematic: return "kinematic";
        case BodyType::Dynamic: return "dynamic";
    }
    return "dynamic";
}

// The match is exact and case-sensitive: "Static" leaves the type as it was. The names must stay
// in step with bodyTypeName and with the choices listed in Body::declare, or a value read out
// could not be set again.
void Body::setBodyTypeName(const std::string& name) {
    // Content is checked against the choices before it gets here; code passing an unknown
    // name changes nothing.
    if (name == "static") setBodyType(BodyType::Static);
    else if (name == "kinematic") setBodyType(BodyType::Kinematic);
    else if (name == "dynamic") setBodyType(BodyType::Dynamic);
}

// A hit without a collider gives a null object, so the result must be tested before use.
Object* RayHit::object() const { return collider ? &collider->object() : nullptr; }

// --- declarations -------------------------------------------------------------------------

void Body::declare(Declaration<Body>& d) {
    // "type" is taken by the component type name in scene files.
    d.property("bodyType", &Body::bodyTypeName, &Body::setBodyTypeName, {"static", "kinematic", "dynamic"})
        .property("mass", &Body::mass, &Body::setMass)
        .property("gravityScale", &Body::gravityScale, &Body::setGravityScale)
        .property("linearDamping", &Body::linearDamping, &Body::setLinearDamping)
        .property("angularDamping", &Body::angularDamping, &Body::setAngularDamping)
        .property("fixedRotation", &Body::fixedRotation, &Body::setFixedRotation)
        .property("continuous", &Body::continuous, &Body::setContinuous);
}

namespace {

// The setters live on the base classes, so the value type is named for the declaration.
template <class T>
void declareCollider(Declaration<T>& d) {
    // The word template is required because the type of d depends on T; without it the < would be
    // parsed as less-than. A property added here appears on box, circle and edge colliders alike.
    d.template property<bool>("trigger", &Collider::isTrigger, &Collider::setTrigger)
        .template property<Vec2>("offset", &Collider::offset, &Collider::setOffset)
        .template property<float>("friction", &Collider::friction, &Collider::setFriction)
        .template property<float>("bounciness", &Collider::bounciness, &Collider::setBounciness)
        .template property<float>("density", &Collider::density, &Collider::setDensity);
}

// T is deduced from the declaration passed in, so one body serves hinge, spring and distance
// joints while each keeps its own Declaration type.
template <class T>
void declareJoint(Declaration<T>& d) {
    // The value is a pointer to another component, unlike the plain values below it, and its
    // getter and setter must both deal in Body*.
    d.template property<Body*>("connectedBody", &Joint::connectedBody, &Joint::setConnectedBody)
        .template property<Vec2>("anchor", &Joint::anchor, &Joint::setAnchor)
        .template property<Vec2>("connectedAnchor", &Joint::connectedAnchor, &Joint::setConnectedAnchor)
        .template property<bool>("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor,
                                 &Joint::setAutoConfigureConnectedAnchor)
        .template property<bool>("collideConnected", &Joint::collideConnected, &Joint::setCollideConnected);
}

}  // namespace

void BoxCollider::declare(Declaration<BoxCollider>& d) {
    // Adds the shared collider properties to the same declaration before the one that belongs to
    // boxes alone.
    declareCollider(d);
    d.property("size", &BoxCollider::size, &BoxCollider::setSize);
}

void CircleCollider::declare(Declaration<CircleCollider>& d) {
    declareCollider(d);
    d.property("radius", &CircleCollider::radius, &CircleCollider::setRadius);
}

void EdgeCollider::declare(Declaration<EdgeCollider>& d) {
    declareCollider(d);
    // The points accessors belong to EdgeCollider itself, so the value type need not be spelled
    // out as it is in declareCollider.
    d.property("points", &EdgeCollider::points, &EdgeCollider::setPoints);
}

void HingeJoint::declare(Declaration<HingeJoint>& d) {
    declareJoint(d);
    // The switches and their values are separate properties: limits can be given while useLimits
    // is off, and motorSpeed while useMotor is off.
    d.property("useLimits", &HingeJoint::useLimits, &HingeJoint::setUseLimits)
        .property("limits", &HingeJoint::limits, &HingeJoint::setLimits)
        .property("useMotor", &HingeJoint::useMotor, &HingeJoint::setUseMotor)
        .property("motorSpeed", &HingeJoint::motorSpeed, &HingeJoint::setMotorSpeed)
        .property("maxMotorTorque", &HingeJoint::maxMotorTorque, &HingeJoint::setMaxMotorTorque);
}

void SpringJoint::declare(Declaration<SpringJoint>& d) {
    declareJoint(d);
    // distance and autoConfigureDistance are repeated in DistanceJoint because each class has its
    // own accessors. They stay out of declareJoint, since HingeJoint declares no such properties.
    d.property("distance", &SpringJoint::distance, &SpringJoint::setDistance)
        .property("autoConfigureDistance", &SpringJoint::autoConfigureDistance, &SpringJoint::setAutoConfigureDistance)
        .property("frequency", &SpringJoint::frequency, &SpringJoint::setFrequency)
        .property("dampingRatio", &SpringJoint::dampingRatio, &SpringJoint::setDampingRatio);
}

void DistanceJoint::declare(Declaration<DistanceJoint>& d) {
    declareJoint(d);
    d.property("distance", &DistanceJoint::distance, &DistanceJoint::setDistance)
        .property("autoConfigureDistance", &DistanceJoint::autoConfigureDistance,
                  &DistanceJoint::setAutoConfigureDistance)
        .property("maxDistanceOnly", &DistanceJoint::maxDistanceOnly, &DistanceJoint::setMaxDistanceOnly);
}

// --- registration -----------------------------------------------------------------------------

namespace {
// The lambda captures nothing and looks up the world from the object at creation time, not at
// registration. Registration therefore needs no existing world, and objects of different scenes
// can share one factory. The caller owns the component returned.
template <class Concrete>
Registry::Factory factory() {
    return [](Object& o) -> std::unique_ptr<Component> { return std::make_unique<Concrete>(worldOf(o)); };
}

template <class Iface, class Concrete>
void addOnce(Registry& r) {
    // Entries are keyed by the public type's kType. One that is already present is kept, so
    // registering twice on the same registry changes nothing the second time.
    if (!r.find(Iface::kType)) r.add<Iface>(factory<Concrete>());
}
}  // namespace

// Pairs each public component type with the Box2D class that implements it. Only the factories
// name the concrete classes, so the registry entry itself is made for the public type.
void PhysicsWorld::registerComponents(Registry& r) {
    addOnce<Body, B2Body>(r);
    addOnce<BoxCollider, B2BoxCollider>(r);
    addOnce<CircleCollider, B2CircleCollider>(r);
    addOnce<EdgeCollider, B2EdgeCollider>(r);
    addOnce<HingeJoint, B2HingeJoint>(r);
    addOnce<SpringJoint, B2SpringJoint>(r);
    addOnce<DistanceJoint, B2DistanceJoint>(r);
}

}  // namespace plimo
