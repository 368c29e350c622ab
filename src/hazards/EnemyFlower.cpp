#include "hazards/EnemyFlower.h"

namespace plimo {

void EnemyFlower::onStart() {
    ShootTransform = &find(names::ShootTransfor);
    // Said at the start rather than at the first shot, which may come long after.
    const Object& bullet = need(RedBullets, "RedBullets");
    if (!bullet.get<Body>())
        scene().contentError(&object(), "field \"RedBullets\" of EnemyFlower: the bullet \"" + bullet.path() +
                                            "\" has no body to shoot with");
}

void EnemyFlower::ShootingFlower() {
    // A flower copied while the scene runs may be called by its animation before its start.
    if (!ShootTransform) ShootTransform = &find(names::ShootTransfor);
    shootFrom(*ShootTransform);
}

void EnemyFlower::ShootingFlowerrs() { shootFrom(need(Bulletter, "Bulletter")); }

void EnemyFlower::shootFrom(const Object& muzzle) {
    RedBulletRb = &need(RedBullets, "RedBullets").require<Body>();
    const Quat facing = object().rotation();
    Object& shot = instantiate(RedBulletRb->object(), muzzle.position(), facing);
    const Vec3 right = object().right();
    // A continuous force for one step, not an impulse: the bullet's speed is MaxSpeed x step / mass.
    shot.require<Body>().addForce(Vec2{right.x, right.y} * -MaxSpeed);
}

}  // namespace plimo
