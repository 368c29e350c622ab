// The one list of game behaviours by name. Every behaviour class a scene file may
// name is registered here, and nowhere else.
#include "behaviours.h"

#include "ball/MoveGame.h"
#include "ball/player.h"
#include "camera/camerafollow.h"
#include "camera/collidercam.h"
#include "camera/followposition.h"
#include "demo/DemoBall.h"
#include "hazards/EnemyFlower.h"
#include "hazards/coronaenemy.h"
#include "hazards/enemycontroller.h"
#include "hazards/fish.h"
#include "hazards/gulle.h"
#include "hazards/remoBullet.h"
#include "hazards/updown.h"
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
    registry.behaviour<coronaenemy>();
    registry.behaviour<updown>();
    registry.behaviour<EnemyFlower>();
    registry.behaviour<remoBullet>();
    registry.behaviour<gulle>();
    registry.behaviour<enemycontroller>();
    registry.behaviour<fish>();
}

}  // namespace plimo
