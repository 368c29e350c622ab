// The level camera: follows the ball with a horizontal lead, forward-only or both ways,
// and stands still while the ball is dead or after it entered a no-follow zone.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class camerafollow : public Behaviour {
public:
    static constexpr const char* kType = "camerafollow";

    bool isthereBack = false;   ///< true: the camera only ever moves to the right
    float offset = 2.5f;        ///< world units the camera leads the ball by, horizontally
    float yoffset = 0.0f;       ///< world units above the ball, when following its y
    bool ydirection = false;    ///< also follow the ball's y; the ball controller rewrites it

    // Looked up by name in every frame, as levels expect of the camera; nothing is kept.
    Object* target = nullptr;
    player* Pl = nullptr;

    static void declare(Declaration<camerafollow>& d) {
        d.field("isthereBack", &camerafollow::isthereBack)
            .field("offset", &camerafollow::offset)
            .field("yoffset", &camerafollow::yoffset)
            .field("ydirection", &camerafollow::ydirection)
            .looksUp(names::Player, "player");
    }

    void onFrame() override;

private:
    void forwardOnly();
    void bothWays();
    void placeAt(float x);
};

}  // namespace plimo
