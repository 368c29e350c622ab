// The one list of game behaviours by name. Every behaviour class a scene file may
// name is registered here, and nowhere else.
#include "behaviours.h"

#include "ball/MoveGame.h"
#include "ball/player.h"
#include "camera/Movement.h"
#include "camera/camerafollow.h"
#include "camera/collidercam.h"
#include "camera/followposition.h"
#include "demo/DemoBall.h"
#include "hazards/BossLase.h"
#include "hazards/CloudStorm.h"
#include "hazards/EnemyFlower.h"
#include "hazards/RemoveWood.h"
#include "hazards/ballon.h"
#include "hazards/ballonmove.h"
#include "hazards/boss.h"
#include "hazards/coronaenemy.h"
#include "hazards/coronalaser.h"
#include "hazards/de.h"
#include "hazards/downsect.h"
#include "hazards/enemycontroller.h"
#include "hazards/fish.h"
#include "hazards/gulle.h"
#include "hazards/jumppl.h"
#include "hazards/keydoor.h"
#include "hazards/lazer.h"
#include "hazards/playercoll.h"
#include "hazards/remoBullet.h"
#include "hazards/resetsound.h"
#include "hazards/rotate.h"
#include "hazards/updown.h"
#include "menus/LoadCirc.h"
#include "menus/fmanager.h"
#include "menus/forestlvel.h"
#include "menus/grsmanage.h"
#include "menus/menu.h"
#include "menus/mng.h"
#include "menus/router.h"
#include "rope/CutsLeft.h"
#include "rope/Drag.h"
#include "rope/Menu.h"
#include "rope/Restart.h"
#include "rope/RopeCutter.h"
#include "rope/RuntimeRope.h"
#include "rope/UseLineRenderer.h"
#include "services/RManager.h"
#include "services/notify.h"
#include "state/language.h"
#include "state/language_text.h"

namespace plimo {

// Every registration hangs on one process-wide flag and not on the registry passed in: the first
// call fills its registry, and a later call returns at once, even when it is handed a different
// one. A new behaviour needs its header included above and a line in this list; the header alone
// registers nothing.
void registerBehaviours(Registry& registry) {
    static bool done = false;  // tests and tools may ask more than once
    if (done) return;
    // Set before the list runs, so a call that arrived while the list is still being worked
    // through would return at once and not add the same types twice.
    done = true;
    // The call is given just a type, so the name and the fields a scene may write have to come
    // from the class itself. DemoBall, for one, carries its name in kType and lists its fields and
    // handlers in a static declare().
    registry.behaviour<DemoBall>();
    // camerafollow requires a component of this type on the object it follows, so a scene with
    // that camera depends on this entry too.
    registry.behaviour<player>();
    registry.behaviour<MoveGame>();
    registry.behaviour<camerafollow>();
    registry.behaviour<collidercam>();
    registry.behaviour<followposition>();
    // Start-up, main menu, characters, forest series, settings.
    registry.behaviour<router>();
    registry.behaviour<menu>();
    registry.behaviour<Language>();
    registry.behaviour<LanguageText>();
    registry.behaviour<mng>();
    registry.behaviour<fmanager>();
    registry.behaviour<forestlvel>();
    registry.behaviour<grsmanage>();
    registry.behaviour<LoadCirc>();
    // Timed lasers.
    registry.behaviour<resetsound>();
    registry.behaviour<lazer>();
    registry.behaviour<coronalaser>();
    // Platforms, doors and props.
    registry.behaviour<downsect>();
    registry.behaviour<RemoveWood>();
    registry.behaviour<keydoor>();
    registry.behaviour<jumppl>();
    registry.behaviour<de>();
    registry.behaviour<CloudStorm>();
    registry.behaviour<ballon>();
    registry.behaviour<ballonmove>();
    registry.behaviour<rotate>();
    registry.behaviour<playercoll>();
    // Enemies and projectiles.
    registry.behaviour<coronaenemy>();
    registry.behaviour<updown>();
    registry.behaviour<EnemyFlower>();
    registry.behaviour<remoBullet>();
    registry.behaviour<gulle>();
    registry.behaviour<enemycontroller>();
    registry.behaviour<fish>();
    // Bosses.
    registry.behaviour<boss>();
    registry.behaviour<BossLase>();
    // Reminders and the review request.
    registry.behaviour<notify>();
    registry.behaviour<RManager>();
    // The second ball controller and the rope kit.
    registry.behaviour<Movement>();
    registry.behaviour<RuntimeRope>();
    registry.behaviour<UseLineRenderer>();
    registry.behaviour<RopeCutter>();
    registry.behaviour<CutsLeft>();
    registry.behaviour<Drag>();
    // A different type from the menu registered further up. The two names differ in case alone and
    // both headers are included, so a slip of case still compiles.
    registry.behaviour<Menu>();
    registry.behaviour<Restart>();
}

}  // namespace plimo
