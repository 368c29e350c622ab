// The laser boss, on its emitter: while the ball stays in the emitter's zone the boss's health
// drains frame by frame and, 1.9 s after the ball came in, the beam fires. At no health the boss
// turns red, falls, and finishes the level.
#pragma once

#include "platform/engine.h"

namespace plimo {

class player;

class BossLase : public Behaviour {
public:
    static constexpr const char* kType = "BossLase";
    static void declare(Declaration<BossLase>& d);

    LineDrawer* Lren = nullptr;         ///< the beam: the emitter's own line drawer
    Object* Position = nullptr;         ///< the beam's far end
    BoxCollider* Box = nullptr;         ///< the beam's collider
    Object* Ates = nullptr;             ///< fire shown while the beam is on
    SoundSource* LazerSound = nullptr;  ///< the shared hum on "LazerSound"
    bool isicerde = false;              ///< the ball is in the zone and the laser engaged
    float bossHealt = 100.0f;           ///< health; dead at 0 or below
    Slider* BossHealtSlider = nullptr;  ///< the health bar, following bossHealt every frame
    player* pl = nullptr;               ///< the ball controller, found at the death
    bool isbossdeath = false;           ///< the boss is dead
    BoxCollider* Box1 = nullptr;        ///< switched off at the death
    BoxCollider* Box2 = nullptr;        ///< switched off at the death

    void onSetUp() override;
    void onStart() override;
    void onFrame() override;
    void onDeactivated() override;
    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;

    void DeathBoss();
    void Openen();
    void LazserTime();
    void Close();

private:
    Routine Waitlasericer();
    Routine WaitGreenBoss();
    Routine Waitfinish();
    void beamOn();
    player& ball() const;
    LineDrawer& beam();
    SoundSource& hum();
    Sprite& bossSprite() const;
    Body& bossBody() const;
    Animator& bossAnimator() const;

    bool finishStarted_ = false;  ///< the once-only part of the death has run
    bool flickering_ = false;     ///< a flicker routine is running
};

}  // namespace plimo
