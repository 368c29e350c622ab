// The proximity laser: the ball entering its own trigger area starts the shared laser hum and
// its "lazer" animation; the beam comes on 1.9 s later and stays on while the ball stays (and
// is alive), and for 1.9 s after it left or began dying.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class coronalaser : public Behaviour {
public:
    static constexpr const char* kType = "coronalaser";

    static constexpr double kChargeSeconds = 1.9;  ///< game time from the ball's presence to the beam

    // Found at start.
    LineDrawer* Lren = nullptr;  ///< the beam, on the emitter itself
    // Content.
    Object* Position = nullptr;  ///< the beam's far end
    BoxCollider* Box = nullptr;  ///< the beam's collider
    Object* Ates = nullptr;      ///< the fire effect shown while the beam is on
    // Found at start.
    SoundSource* LazerSound = nullptr;  ///< the shared laser hum on "LazerSound"
    bool isicerde = false;              ///< the ball is inside this laser's area and alive
    // Looked up in every frame.
    player* Pl = nullptr;

    static void declare(Declaration<coronalaser>& d) {
        d.field("Position", &coronalaser::Position)
            .required()
            .field("Box", &coronalaser::Box)
            .required()
            .field("Ates", &coronalaser::Ates)
            .required()
            .field("isicerde", &coronalaser::isicerde)
            .handler("LazserTime", &coronalaser::LazserTime)
            .handler("Openen", &coronalaser::Openen)
            .handler("Close", &coronalaser::Close)
            .handler("CheckDeath", &coronalaser::CheckDeath)
            .looksUp(names::LazerSound, "sound")
            .looksUp(names::Player, "player")
            .needsOwn("line")
            .needsAnimatorParameterInParent(names::lazer);
    }

    void onStart() override;
    void onFrame() override;
    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;
    void onDeactivated() override;

    /// Draws the beam from the emitter to Position.
    void LazserTime();
    /// Starts one switch-on wait.
    void Openen();
    /// Hum stopped, beam off.
    void Close();
    /// Drops isicerde once the ball is dead for good.
    void CheckDeath();

private:
    /// Waits kChargeSeconds of game time, then sets the beam on.
    Routine Waitlasericer();
    void startWaitlasericer();
    void setBeam(bool on);
    Animator& animator() const;

    /// Game time at which the latest switch-on wait began; negative when none is waiting.
    double waitingSince_ = -1.0;
};

}  // namespace plimo
