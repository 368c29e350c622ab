// The arrow trap: its arrows start falling fast when the ball enters the zone.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace plimo {

class enemycontroller : public Behaviour {
public:
    static constexpr const char* kType = "enemycontroller";

    std::vector<Body*> Oklar;  ///< the arrows, released with gravity factor 5 when the ball enters

    static void declare(Declaration<enemycontroller>& d) { d.field("Oklar", &enemycontroller::Oklar).required(); }

    void onContactBegin(const Contact& c) override;
};

}  // namespace plimo
