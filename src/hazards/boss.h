// The bullet boss: patrols between a "Left" and a "Right" marker, spins, shoots while the ball
// stands on one of the arena's springs, and finishes the level when its health is gone.
#pragma once

#include "platform/engine.h"

namespace plimo {

class player;

class boss : public Behaviour {
public:
    static constexpr const char* kType = "boss";
    static void declare(Declaration<boss>& d);

    float bossHealt = 100.0f;           ///< health; dead at 0 or below (the ball's bumps take 15 off)
    Slider* BossHealtSlider = nullptr;  ///< the health bar, following bossHealt every frame
    bool leftdirection = false;         ///< moving right (x grows)
    bool rightdirection = true;         ///< moving left (x shrinks); tested first
    float Rseed = 0.0f;                 ///< spin per frame, degrees
    float BossSpeed = 0.0f;             ///< horizontal move per frame, world units
    Object* Mermi = nullptr;            ///< the bullet template; every shot is a new copy
    Object* LeftTransform = nullptr;    ///< muzzle used while the ball is on a "yay" spring
    Object* RightTransform = nullptr;   ///< muzzle used while the ball is on a "rightyay" spring
    float MaxSpeed = 0.0f;              ///< the force given to each bullet
    bool isdeathBoss = false;           ///< dead: no more shots
    /// Optional: played where the boss was when it dies, so that it bursts rather than vanishes.
    ParticleEffect* DeathBurst = nullptr;

    player* pl = nullptr;     ///< the ball controller, looked up every frame
    Body* MermiRb = nullptr;  ///< the template's body, fetched at each shot

    void onSetUp() override;
    void onStart() override;
    void onFrame() override;
    void onContactBegin(const Contact& c) override;

    void DeatTimeSet();
    void SetMermi();
    void DeathBoss();

private:
    Routine WaitGreenBoss();
    Routine Waitfinish();
    void shoot(Object& muzzle);
    player& ball();

    bool finishStarted_ = false;  ///< the once-only part of the death has run
};

}  // namespace plimo
