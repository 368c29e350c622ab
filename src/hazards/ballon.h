// One balloon of a pair: held beside and just below its parent, at a fixed tilt.
#pragma once

#include "platform/engine.h"

namespace plimo {

class ballon : public Behaviour {
public:
    static constexpr const char* kType = "ballon";

    bool leftbalon = false;   ///< the left balloon: 1.2 to the left, tilted 35 degrees
    bool rightbalon = false;  ///< the right balloon (when not the left): 1.2 to the right, tilted -30 degrees

    static void declare(Declaration<ballon>& d) {
        d.field("leftbalon", &ballon::leftbalon).field("rightbalon", &ballon::rightbalon);
    }

    void onFrame() override;
};

}  // namespace plimo
