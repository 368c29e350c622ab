// Three plain buttons at the window's top-right that open the scenes at build indices 0, 1
// and 2.
#pragma once

#include "platform/engine.h"

namespace plimo {

class Menu : public Behaviour {
public:
    static constexpr const char* kType = "Menu";

    static void declare(Declaration<Menu>&) {}

    void onFrame() override;
};

}  // namespace plimo
