// A button that leads to the main menu from its scene, with a click sound.
#pragma once

#include "platform/engine.h"

namespace plimo {

class grsmanage : public Behaviour {
public:
    static constexpr const char* kType = "grsmanage";

    SoundSource* ChangeSound = nullptr;  ///< the button's click

    static void declare(Declaration<grsmanage>& d) {
        d.field("ChangeSound", &grsmanage::ChangeSound).required().handler("OpenMenu", &grsmanage::OpenMenu);
    }

    /// Loads "Menu", the main menu under its other name, and plays the click.
    void OpenMenu();
};

}  // namespace plimo
