#include "hazards/RemoveWood.h"

#include "ball/player.h"

namespace plimo {

void RemoveWood::onFrame() { DownWood(); }

void RemoveWood::onContactBegin(const Contact& c) {
    if (player::in(c)) isgroundyay = true;
}

void RemoveWood::onContactEnd(const Contact& c) {
    if (player::in(c)) isgroundyay = false;
}

void RemoveWood::DownWood() {
    Pl = &find(names::Player).require<player>();
    // Only a ball both killed and dead for good stops the plank; pause or drowning do not.
    if (Pl->isdeath && Pl->deathhh) return;
    Animator& anim = object().require<Animator>();
    if (!isgroundyay) {
        anim.setBool(names::wda, false);
        return;
    }
    anim.setBool(names::wda, true);
    Object& plank = need(Wood, "Wood");
    const Vec3 p = plank.position();
    plank.setPosition({p.x, p.y - MoveSpeed, p.z});
}

}  // namespace plimo
