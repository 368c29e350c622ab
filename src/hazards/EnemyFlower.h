// The shooting flower: each call of a shooting handler (from the flower's animation, which sets
// the firing rhythm) fires one copy of its bullet template towards the flower's left side.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class EnemyFlower : public Behaviour {
public:
    static constexpr const char* kType = "EnemyFlower";

    Object* ShootTransform = nullptr;  ///< the scene's shared muzzle "ShootTransfor", found at start
    Object* RedBullets = nullptr;      ///< the bullet template, with a body; each shot is a copy
    Object* Bulletter = nullptr;       ///< the flower's own second muzzle
    float MaxSpeed = 0.0f;             ///< force given to each bullet once, along the flower's -x
    Body* RedBulletRb = nullptr;       ///< the template's body, fetched at each shot

    static void declare(Declaration<EnemyFlower>& d) {
        d.field("RedBullets", &EnemyFlower::RedBullets)
            .required()
            .needsOn("RedBullets", "body")
            .field("Bulletter", &EnemyFlower::Bulletter)
            .field("MaxSpeed", &EnemyFlower::MaxSpeed)
            .handler("ShootingFlower", &EnemyFlower::ShootingFlower)
            .handler("ShootingFlowerrs", &EnemyFlower::ShootingFlowerrs)
            .looksUp(names::ShootTransfor);
    }

    void onStart() override;

    /// One shot from the shared muzzle "ShootTransfor".
    void ShootingFlower();
    /// One shot from the flower's own muzzle `Bulletter`.
    void ShootingFlowerrs();

private:
    void shootFrom(const Object& muzzle);
};

}  // namespace plimo
