// A balloon body that pushes itself along its right direction while the ball lives.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class ballonmove : public Behaviour {
public:
    static constexpr const char* kType = "ballonmove";

    player* Pl = nullptr;     ///< the ball controller, looked up every frame
    float balonspeed = 0.0f;  ///< the push of this frame: 12500 while the ball lives, else 0

    static void declare(Declaration<ballonmove>& d) { d.looksUp(names::Player, "player").needsOwn("body"); }

    void onFrame() override;
};

}  // namespace plimo
