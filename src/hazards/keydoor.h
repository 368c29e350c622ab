// A key: taking it plays a door sequence under the door camera. The sequence counts frames,
// not seconds: the doors wait 167 frames, move for 434 and the main camera is back at frame 602.
#pragma once

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class keydoor : public Behaviour {
public:
    static constexpr const char* kType = "keydoor";

    Object* LeftDoor = nullptr;    ///< "DoorLeft", found at start
    Object* RightDoor = nullptr;   ///< "DoorRight", found at start unless `onedirection`
    bool DoorAnimTime = false;     ///< the door sequence is running
    Object* MainCamera = nullptr;  ///< "Main Camera", found at start
    float DoorSpeed = 0.005f;      ///< world units a door moves per frame
    float timelaps = 0.0f;         ///< the sequence's counter: 0.03 per frame of it
    Object* CameraDoor = nullptr;  ///< the door camera, with its own pan animation
    bool onedirection = false;     ///< only the left door exists and moves
    bool DownDoor = false;         ///< the door sinks instead of the doors sliding apart

    static void declare(Declaration<keydoor>& d) {
        d.field("CameraDoor", &keydoor::CameraDoor)
            .required()
            .field("onedirection", &keydoor::onedirection)
            .field("DownDoor", &keydoor::DownDoor)
            .looksUp(names::Player, "player")
            .looksUp(names::MainCamera)
            .looksUp(names::DoorLeft)
            .looksUpWhen("onedirection", false, names::DoorRight)
            .needsOwn("sprite")
            .needsOwn("circleCollider")
            .needsAnimatorParameterOn("CameraDoor", names::cameratime);
    }

    void onStart() override;
    void onFrame() override;
    void onContactBegin(const Contact& c) override;

    /// The sliding sequence: the doors move apart.
    void ayarla();
    /// The sinking sequence: the left door moves down.
    void SetDownDoor();

private:
    /// One frame of either sequence; `moveDoors` moves them once the doors' turn has come.
    void sequenceFrame(void (keydoor::*moveDoors)());
    void slideApart();
    void sink();
};

}  // namespace plimo
