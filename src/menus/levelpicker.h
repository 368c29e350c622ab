// The stand-in main menu's level buttons: a button with level number N remembers N under
// "GetBtn" and opens the level scene at build index N + 1.
#pragma once

#include "platform/engine.h"

namespace plimo {

class levelpicker : public Behaviour {
public:
    static constexpr const char* kType = "levelpicker";

    static void declare(Declaration<levelpicker>& d) {
        d.handler("GetButtonName", &levelpicker::GetButtonName);
    }

    /// The level button with level number `n` was clicked.
    void GetButtonName(int n);
};

}  // namespace plimo
