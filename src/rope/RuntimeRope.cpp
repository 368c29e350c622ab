/*
 * Checks and pools the link template at start, then turns key presses into calls on the rope
 * builder. Create readies the end points, makes a fresh holder and starts the builder's routine,
 * which goes on laying links after Create has returned. Several ropes can therefore be in progress
 * at once, as when a points holder gives one rope for each pair of neighbours.
 */
#include "rope/RuntimeRope.h"

#include <string>

#include "state/names.h"

namespace plimo {

void RuntimeRope::onStart() {
    if (!chainObject) return;  // said at the first build
    if (HingeJoint* hinge = chainObject->get<HingeJoint>()) {
        // The template's own hinge would pin it to the world; the copies switch theirs on.
        hinge->setEnabled(false);
    } else {
        log("Chain Object Doesn't Have 'HingeJoint2D' Component Attached");
        engine().setTimeScale(0.0f);  // the developer's pause: the scene stands still to be looked at
    }
    if (!chainObject->get<Sprite>() || !chainObject->get<Body>() || !chainObject->get<Collider>())
        scene().contentError(&object(), "RuntimeRope.chainObject \"" + chainObject->path() +
                                            "\" needs a body, a collider and a sprite for its links");
    // The pool is filled from the template here, so its hinge has to be switched off before this
    // call.
    rope.Initialize(*chainObject, Rope2D::kPoolSize);
}

void RuntimeRope::onInput() {
    const Input& in = input();
    if (in.keyDown(Key::C)) {
        if (!pointA && !pointsHolder) {
            log("PointA Isn't Assigned");
        } else if (!pointB && !pointsHolder) {
            log("PointB Isn't Assigned");
        } else if (!chainObject) {
            log("Chain Object Isn't Assigned");
        } else if (pointA && pointB && pointA == pointB) {
            log("Same Object Is Assigned For Both PointA and PointB");
        } else if (pointsHolder) {
            pointsHolderArray = pointsHolder->children();
            // Four children give ropes 0-1, 1-2 and 2-3, and connectEndPoints adds 3-0. Writing `i
            // + 1 < size` keeps an empty list from wrapping below zero. Create reads its ends from
            // the fields, so pointA and pointB are overwritten for each pair.
            for (size_t i = 0; i + 1 < pointsHolderArray.size(); ++i) {
                pointA = pointsHolderArray[i];
                pointB = pointsHolderArray[i + 1];
                Create();
            }
            if (connectEndPoints && !pointsHolderArray.empty()) {
                pointA = pointsHolderArray.back();
                pointB = pointsHolderArray.front();
                Create();
            }
        } else {
            Create();
        }
    }
    if (in.keyDown(Key::R)) rope.Remove();
}

void RuntimeRope::prepareEnd(Object& point) {
    DistanceJoint* first = point.get<DistanceJoint>();
    // Only the first joint is looked at: when it is already connected, the point gets another one
    // for the new rope.
    if (first && !first->connectedBody()) return;
    Body* body = point.get<Body>();
    if (!body) body = &point.add<Body>();  // a joint needs a body to hold
    // Free until a rope's end link takes it.
    point.add<DistanceJoint>().setEnabled(false);
    body->setKinematic(true);
}

void RuntimeRope::Create() {
    // The measured width is stored in the field, so later ropes reuse it even if the template's
    // size changes.
    if (ropeWidth <= 0.0f) ropeWidth = Rope2D::renderedWidth(*chainObject);
    if (connectToA) prepareEnd(*pointA);
    if (connectToB) prepareEnd(*pointB);
    chainsHolder = &scene().createObject(std::string(names::ChainsHolder));
    startRoutine(rope.CreateRopeWithDelay(chainsHolder, chainObject, pointA, pointB, lockFirstChain, lockLastChain,
                                          connectToA, connectToB, hideEndChains, useLineRenderer, ropeMat, ropeWidth,
                                          delay));
}

}  // namespace plimo
