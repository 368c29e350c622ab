#include "hazards/coronalaser.h"

#include "ball/player.h"
#include "hazards/laser_beam.h"

namespace plimo {

void coronalaser::onStart() {
    LazerSound = &find(names::LazerSound).require<SoundSource>();
    Lren = &object().require<LineDrawer>();
    Lren->shown = true;
    Lren->worldSpace = true;
    LazerSound->stop();
    // The collider and the fire effect keep the content's state until the first frame's Close.
}

Animator& coronalaser::animator() const {
    if (Animator* a = object().getInParent<Animator>()) return *a;
    scene().contentError(&object(), "coronalaser sets the animation parameter \"" + std::string(names::lazer) +
                                        "\", but neither its object nor a parent has an animator");
}

void coronalaser::onContactBegin(const Contact& c) {
    if (!player::in(c)) return;
    animator().setBool(names::lazer, true);
    // A copy made while the scene runs can be touched before its start step has found the hum.
    if (!LazerSound) LazerSound = &find(names::LazerSound).require<SoundSource>();
    LazerSound->play();
    isicerde = true;
}

void coronalaser::onContactEnd(const Contact& c) {
    if (!player::in(c)) return;
    animator().setBool(names::lazer, false);
    isicerde = false;
}

void coronalaser::onFrame() {
    if (isicerde) {
        startWaitlasericer();
        LazserTime();
    } else {
        Close();
    }
    CheckDeath();
}

void coronalaser::onDeactivated() { waitingSince_ = -1.0; }  // its routines ended with it

void coronalaser::CheckDeath() {
    Pl = &find(names::Player).require<player>();
    if (Pl->deathhh) isicerde = false;
}

void coronalaser::startWaitlasericer() {
    // One wait starts in every frame the ball is inside. While the game is paused those frames
    // share one moment of game time, and all their waits would come due in the same frame: one
    // wait stands for them, so a long pause inside the area piles up nothing.
    const double now = time();
    if (waitingSince_ == now) return;
    waitingSince_ = now;
    startRoutine(Waitlasericer());
}

Routine coronalaser::Waitlasericer() {
    const double since = time();
    co_await wait(kChargeSeconds);
    if (waitingSince_ == since) waitingSince_ = -1.0;
    setBeam(true);
}

void coronalaser::Openen() { startWaitlasericer(); }

void coronalaser::Close() {
    if (!Lren) return;  // not started yet
    LazerSound->stop();
    setBeam(false);
}

void coronalaser::setBeam(bool on) {
    if (!Lren) return;
    laser_beam::set(*Lren, need(Box, "Box"), need(Ates, "Ates"), on);
}

void coronalaser::LazserTime() {
    if (!Lren) return;
    laser_beam::draw(*Lren, object(), need(Position, "Position"));
}

}  // namespace plimo
