// A plank that sinks while the ball is inside this object's trigger; it never comes back up.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class RemoveWood : public Behaviour {
public:
    static constexpr const char* kType = "RemoveWood";

    Object* Wood = nullptr;    ///< the plank that sinks
    float MoveSpeed = 0.0f;    ///< world units the plank sinks per frame
    bool isgroundyay = false;  ///< the ball is inside this object's trigger
    player* Pl = nullptr;      ///< the ball controller, looked up every frame

    static void declare(Declaration<RemoveWood>& d) {
        d.field("Wood", &RemoveWood::Wood)
            .required()
            .field("MoveSpeed", &RemoveWood::MoveSpeed)
            .atLeast(0)
            .looksUp(names::Player, "player")
            .needsAnimatorParameter(names::wda);
    }

    void onFrame() override;
    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;

    void DownWood();
};

}  // namespace plimo
