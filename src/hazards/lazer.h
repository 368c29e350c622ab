// The blinking laser: its own animation switches the beam on and off (Openen, Close), and it
// fires only while the ball is inside the shared laser zone ("ResetLazerSound"). Lasers with
// Light set also start and stop the shared laser hum as they blink.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class resetsound;

class lazer : public Behaviour {
public:
    static constexpr const char* kType = "lazer";

    // Found at start.
    LineDrawer* Lren = nullptr;  ///< the beam, on the emitter itself
    // Content.
    Object* Position = nullptr;  ///< the beam's far end
    BoxCollider* Box = nullptr;  ///< the beam's collider
    Object* Ates = nullptr;      ///< the fire effect shown while the beam is on
    // Found at start.
    SoundSource* LazerSound = nullptr;  ///< the shared laser hum on "LazerSound"
    // Content.
    bool Light = false;  ///< this laser starts and stops the hum as it blinks
    // Found at start.
    resetsound* ReSound = nullptr;  ///< the shared zone on "ResetLazerSound"

    static void declare(Declaration<lazer>& d) {
        d.field("Position", &lazer::Position)
            .required()
            .field("Box", &lazer::Box)
            .required()
            .field("Ates", &lazer::Ates)
            .required()
            .field("Light", &lazer::Light)
            .handler("LazserTime", &lazer::LazserTime)
            .handler("Openen", &lazer::Openen)
            .handler("Close", &lazer::Close)
            .looksUp(names::ResetLazerSound, "resetsound")
            .looksUp(names::LazerSound, "sound")
            .needsOwn("line");
    }

    void onStart() override;
    void onFrame() override;

    /// Draws the beam from the emitter to Position.
    void LazserTime();
    /// Animation event: beam on (and the hum, with Light) while the zone holds the ball.
    void Openen();
    /// Animation event: beam off (and the hum, with Light).
    void Close();

private:
    bool armed() const;
    void setBeam(bool on);
};

}  // namespace plimo
