// The shared laser zone: every blinking laser of a scene fires only while the ball is inside
// the area of the object named "ResetLazerSound", which carries this sensor.
#pragma once

#include "platform/engine.h"

namespace plimo {

class resetsound : public Behaviour {
public:
    static constexpr const char* kType = "resetsound";

    bool isfinishLazer = false;  ///< the ball is inside the zone

    static void declare(Declaration<resetsound>& d) { d.field("isfinishLazer", &resetsound::isfinishLazer); }

    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;
};

}  // namespace plimo
