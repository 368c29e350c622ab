// Found on some level objects; it does nothing.
#pragma once

#include "platform/engine.h"

namespace plimo {

class playercoll : public Behaviour {
public:
    static constexpr const char* kType = "playercoll";

    static void declare(Declaration<playercoll>&) {}
};

}  // namespace plimo
