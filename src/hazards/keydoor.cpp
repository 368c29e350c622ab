/*
 * Runs a door cutscene from the key's own frame step. Contact hides the key and sets DoorAnimTime;
 * sequenceFrame then switches cameras, advances the counter and calls the chosen door movement.
 * The key object must stay active until the end, so only its sprite and collider are disabled at
 * first.
 */
#include "hazards/keydoor.h"

#include "ball/player.h"

namespace plimo {

namespace {

constexpr float kStep = 0.03f;      // counter per frame of the sequence
constexpr float kDoorsMove = 5.0f;  // the doors move once the counter is beyond this
constexpr float kEnd = 18.0f;       // the sequence ends once the counter reaches this

}  // namespace

void keydoor::onStart() {
    MainCamera = &find(names::MainCamera);
    LeftDoor = &find(names::DoorLeft);
    if (!onedirection) RightDoor = &find(names::DoorRight);
    need(CameraDoor, "CameraDoor").setActive(false);
}

void keydoor::onFrame() {
    if (DownDoor) SetDownDoor();
    else ayarla();
}

void keydoor::onContactBegin(const Contact& c) {
    if (!player::in(c)) return;
    player& pl = find(names::Player).require<player>();
    need(pl.StarAudio, "StarAudio").play();
    DoorAnimTime = true;
    // Hidden and no longer touchable: the key is taken once.
    object().require<Sprite>().setEnabled(false);
    object().require<CircleCollider>().setEnabled(false);
}

void keydoor::ayarla() { sequenceFrame(&keydoor::slideApart); }

void keydoor::SetDownDoor() { sequenceFrame(&keydoor::sink); }

void keydoor::sequenceFrame(void (keydoor::*moveDoors)()) {
    if (!DoorAnimTime) return;
    Object& doorCamera = need(CameraDoor, "CameraDoor");
    // Tested before the cameras are switched, so the closing frame moves no door and hands the
    // view back.
    if (timelaps >= kEnd) {
        MainCamera->setActive(true);
        doorCamera.setActive(false);
        DoorAnimTime = false;
        object().setActive(false);
        return;
    }
    MainCamera->setActive(false);
    doorCamera.setActive(true);
    doorCamera.require<Animator>().setBool(names::cameratime, true);
    // The counter is raised after this test: frame 1 sees 0, and frame 168, at about 5.01, is the
    // first to move the doors. With DoorSpeed at 0.005, 434 moving frames carry a door about 2.17
    // units.
    if (timelaps > kDoorsMove) (this->*moveDoors)();
    timelaps += kStep;
}

void keydoor::slideApart() {
    const Vec3 l = LeftDoor->position();
    LeftDoor->setPosition({l.x - DoorSpeed, l.y, l.z});
    // RightDoor was never looked up in this case, so the return must come before its use.
    if (onedirection) return;
    const Vec3 r = RightDoor->position();
    RightDoor->setPosition({r.x + DoorSpeed, r.y, r.z});
}

void keydoor::sink() {
    const Vec3 l = LeftDoor->position();
    LeftDoor->setPosition({l.x, l.y - DoorSpeed, l.z});
}

}  // namespace plimo
