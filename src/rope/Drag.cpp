#include "rope/Drag.h"

#include <limits>
#include <string>

#include "state/names.h"
#include "state/tags.h"

namespace plimo {

void Drag::onStart() {
    cam_ = &object().require<Camera>();
    if (!dragger) {
        dragger = &scene().createObject(std::string(names::dragger));
        // A joint holds a body: the dragger's goes where the pointer puts it.
        dragger->add<Body>().setKinematic(true);
        dragger->add<SpringJoint>();
    }
    springJoint = &dragger->require<SpringJoint>();
    detach();
}

void Drag::onFrame() {
    const Input& in = input();
    const bool pressed = forTouchScreen ? in.touchCount() > 0 : in.button(kDragButton);
    if (!pressed) {
        if (springJoint) detach();
        if (connectedRB && connectedExists() && connectedRB->object().tag() != tags::candy &&
            !connectedRB->isKinematic()) {
            // Still where it was let go: a kinematic body would go on at the speed the spring gave it.
            connectedRB->setKinematic(true);
            connectedRB->setVelocity({0, 0});
            connectedRB->setAngularVelocity(0);
        }
        hitObject = nullptr;
        movingTransform = false;
        dragging = false;
        return;
    }

    const Vec2 pixel = forTouchScreen ? in.touches.front().position : in.pointer;
    const Vec3 world = cam_->screenToWorld(pixel, engine().screenSize());
    const Vec2 at = world.xy();
    dragger->setPosition({at.x, at.y, -1.0f});
    const RayHit hit =
        physics().raycast(at, {0, 0}, std::numeric_limits<float>::infinity(), static_cast<std::uint32_t>(layerMask));
    Object* under = hit ? hit.object() : nullptr;
    if (!hitObject) hitObject = under;
    if (dragging) {
        // A body at rest falls asleep, and the dragger moving on the spring's other end does not
        // wake it.
        if (connectedRB) connectedRB->wake();
        return;
    }

    if (!movingTransform && under && (under->tag() == tags::tack || under->tag() == tags::candy)) {
        if (Body* body = hit.collider->attachedBody()) {
            attach(*body, *under, hit.point);
            return;
        }
    }
    if (hitObject && hitObject->tag() == tags::tack) {
        hitObject->setPosition({at.x, at.y, -1.0f});
        movingTransform = true;
    }
}

void Drag::attach(Body& body, const Object& grabbed, Vec2 at) {
    // Dynamic first: the spring's stiffness is worked out from the bodies' masses as it is made,
    // and a kinematic body has none.
    body.setKinematic(false);
    body.wake();
    springJoint->setAutoConfigureConnectedAnchor(false);
    springJoint->setAnchor(dragger->toLocal(Vec3(at)).xy());
    springJoint->setConnectedAnchor(body.object().toLocal(Vec3(at)).xy());
    springJoint->setConnectedBody(&body);
    springJoint->setEnabled(true);
    connectedRB = &body;
    grabbedId_ = grabbed.instanceId();
    dragging = true;
}

// Off and free: a spring without a body would tie the dragger to the world.
void Drag::detach() {
    springJoint->setEnabled(false);
    if (springJoint->connectedBody()) springJoint->setConnectedBody(nullptr);
}

bool Drag::connectedExists() const {
    // The body was grabbed through a "tack" or "candy" object on it or below it; while that
    // object is in the scene, so is the body.
    for (std::string_view tag : {tags::tack, tags::candy})
        for (const Object* o : scene().findAllWithTag(tag))
            if (o->instanceId() == grabbedId_) return true;
    return false;
}

}  // namespace plimo
