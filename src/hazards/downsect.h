// A falling section: the ball's first touch releases it 0.3 s later; it then drops through
// what lies below. While the ball is dead it is held, solid, wherever it has got to.
#pragma once

#include <limits>

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class downsect : public Behaviour {
public:
    static constexpr const char* kType = "downsect";

    bool downtime = false;  ///< the ball has touched the section: it is being released
    player* Pl = nullptr;   ///< the ball controller, looked up every frame
    bool isCloud = false;   ///< the solid collider is the edge collider (true) or the box collider (false)

    static void declare(Declaration<downsect>& d) {
        d.field("downtime", &downsect::downtime)
            .field("isCloud", &downsect::isCloud)
            .looksUp(names::Player, "player")
            .needsOwn("body");
    }

    void onFrame() override;
    void onContactBegin(const Contact& c) override;

    void ResetWood();
    void SetElevator();

private:
    Routine Waitlasericer();
    void hold();
    /// The collider the section stands on: the first solid one of the kind `isCloud` selects.
    Collider& solid() const;
    /// Game time at which the last release routine was started. Routines started at the same
    /// game time come due together and do the same, so one stands for all of them: frames
    /// while paused would otherwise pile up a routine each.
    double lastReleaseStart_ = -std::numeric_limits<double>::infinity();
};

}  // namespace plimo
