#include "hazards/lazer.h"

#include "hazards/laser_beam.h"
#include "hazards/resetsound.h"

namespace plimo {

void lazer::onStart() {
    ReSound = &find(names::ResetLazerSound).require<resetsound>();
    LazerSound = &find(names::LazerSound).require<SoundSource>();
    Lren = &object().require<LineDrawer>();
    Lren->shown = true;
    Lren->worldSpace = true;
    LazerSound->stop();
}

void lazer::onFrame() {
    if (armed()) LazserTime();
}

bool lazer::armed() const { return ReSound->isfinishLazer; }

void lazer::setBeam(bool on) { laser_beam::set(*Lren, need(Box, "Box"), need(Ates, "Ates"), on); }

void lazer::LazserTime() {
    if (!Lren) return;  // not started yet
    laser_beam::draw(*Lren, object(), need(Position, "Position"));
}

void lazer::Openen() {
    // A laser copied in while the scene runs can hear its animation before its start step.
    if (!Lren) return;
    if (!armed()) {
        // Outside the zone every blink holds the beam off and silences the shared hum.
        LazerSound->stop();
        setBeam(false);
        return;
    }
    setBeam(true);
    if (Light) LazerSound->play();
}

void lazer::Close() {
    if (!Lren) return;
    if (!armed()) {
        LazerSound->stop();
        setBeam(false);
        return;
    }
    setBeam(false);
    if (Light) LazerSound->stop();
}

}  // namespace plimo
