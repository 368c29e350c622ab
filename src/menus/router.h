// The first scene: shows the logo (its content) for 1.5 s, then opens the main menu.
#pragma once

#include "platform/engine.h"

namespace plimo {

class router : public Behaviour {
public:
    static constexpr const char* kType = "router";

    static constexpr double kLogoSeconds = 1.5;

    static void declare(Declaration<router>&) {}

    void onStart() override;

private:
    Routine WaitShowLogo();
};

}  // namespace plimo
