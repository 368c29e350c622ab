#include "hazards/ballonmove.h"

#include "ball/player.h"

namespace plimo {

namespace {

constexpr float kPush = 12500.0f;

}  // namespace

void ballonmove::onFrame() {
    Pl = &find(names::Player).require<player>();
    balonspeed = Pl->isdeath || Pl->deathhh ? 0.0f : kPush;
    if (Pl->isdeath || Pl->deathhh) return;
    // A force waits for the next physics step; while time stands still there is none, and the
    // pushes of a whole pause would hit the balloon at once when it goes on.
    if (engine().timeScale() == 0.0f) return;
    object().require<Body>().addForce(object().right().xy() * balonspeed);
}

}  // namespace plimo
