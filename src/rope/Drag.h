// On the camera: the pointer grabs a body tagged "tack" or "candy" and pulls it on a spring,
// or moves a "tack" object straight along. The pointer is the first touch, or the mouse while
// its right button is held.
#pragma once

#include <cstdint>

#include "platform/engine.h"

namespace plimo {

class Drag : public Behaviour {
public:
    static constexpr const char* kType = "Drag";
    static constexpr int kDragButton = 1;  ///< the right mouse button

    bool forTouchScreen = false;         ///< true: the first touch is the pointer; false: the mouse's right button
    Object* dragger = nullptr;           ///< the pointer in the world, carrying the spring; made at start when unset
    int layerMask = -1;                  ///< layers the pointer's ray may hit, bit n for layer n; default every layer
    SpringJoint* springJoint = nullptr;  ///< the dragger's spring, taken at start
    Body* connectedRB = nullptr;         ///< the body last put on the spring (kept after the release)
    bool dragging = false;               ///< a body hangs on the spring
    Object* hitObject = nullptr;         ///< the first object under the pointer in this press
    bool movingTransform = false;        ///< a "tack" object is being moved straight to the pointer

    static void declare(Declaration<Drag>& d) {
        d.field("forTouchScreen", &Drag::forTouchScreen)
            .field("dragger", &Drag::dragger)
            .field("layerMask", &Drag::layerMask)
            .field("dragging", &Drag::dragging)
            .field("movingTransform", &Drag::movingTransform);
    }

    void onStart() override;
    void onFrame() override;

private:
    void attach(Body& body, const Object& grabbed, Vec2 at);
    void detach();
    /// `connectedRB` is still in the scene (its object may have been destroyed since).
    bool connectedExists() const;

    Camera* cam_ = nullptr;
    std::uint64_t grabbedId_ = 0;  // the tagged object the body was grabbed by
};

}  // namespace plimo
