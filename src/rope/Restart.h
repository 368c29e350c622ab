// Reloads the current scene when its object is clicked or tapped, or when three or more
// fingers are on the screen.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace plimo {

class Restart : public Behaviour {
public:
    static constexpr const char* kType = "Restart";
    static constexpr int kFingers = 3;  ///< fingers on the screen that restart

    static void declare(Declaration<Restart>&) {}

    void onPointerDown() override { reload(); }
    void onInput() override;
    void onFrame() override;

private:
    void reload();
    /// A finger that came down this frame on one of this object's colliders.
    bool tapped(const Input& in) const;

    std::vector<int> fingers_;  // touch ids on the screen in the last frame
};

}  // namespace plimo
