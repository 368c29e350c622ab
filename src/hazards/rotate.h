// A decoration that turns about its own z axis by a fixed angle each frame, except while paused.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class rotate : public Behaviour {
public:
    static constexpr const char* kType = "rotate";

    float Rseed = 0.0f;    ///< degrees turned per frame, counter-clockwise
    player* Mg = nullptr;  ///< the ball controller, looked up every frame

    static void declare(Declaration<rotate>& d) { d.field("Rseed", &rotate::Rseed).looksUp(names::Player, "player"); }

    void onFrame() override;
};

}  // namespace plimo
