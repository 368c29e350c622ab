// Pins this object's x and y to the object named "FlightCar"; its own z stays.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class followposition : public Behaviour {
public:
    static constexpr const char* kType = "followposition";

    Object* Flight = nullptr;  ///< "FlightCar", found at start

    static void declare(Declaration<followposition>& d) { d.looksUp(names::FlightCar); }

    void onStart() override;
    void onFrame() override;
};

}  // namespace plimo
