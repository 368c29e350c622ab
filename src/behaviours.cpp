// The one list of game behaviours by name. Every behaviour class a scene file may
// name is registered here, and nowhere else.
#include "behaviours.h"

#include "ball/MoveGame.h"
#include "ball/player.h"
#include "camera/camerafollow.h"
#include "camera/collidercam.h"
#include "camera/followposition.h"
#include "demo/DemoBall.h"
#include "hazards/BossLase.h"
#include "hazards/boss.h"
#include "menus/levelpicker.h"

namespace plimo {

void registerBehaviours(Registry& registry) {
    static bool done = false;  // tests and tools may ask more than once
    if (done) return;
    done = true;
    registry.behaviour<DemoBall>();
    registry.behaviour<player>();
    registry.behaviour<MoveGame>();
    registry.behaviour<camerafollow>();
    registry.behaviour<collidercam>();
    registry.behaviour<followposition>();
    registry.behaviour<levelpicker>();
    registry.behaviour<boss>();
    registry.behaviour<BossLase>();
}

}  // namespace plimo
