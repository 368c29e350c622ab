// The level's on-screen controls and panel buttons: pads, jump and swim buttons, pause and
// continue, the failure and finish panels' buttons. Also shows the chosen character's look,
// and takes the desktop keys (W or Escape pause, Space jump or swim, arrows roll, focus loss
// pauses).
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "state/names.h"

namespace plimo {

class player;

class MoveGame : public Behaviour {
public:
    static constexpr const char* kType = "MoveGame";

    static constexpr float kSwimStep = 100.0f;  ///< swim force added per frame while held

    // Content.
    std::vector<Object*> characters;  ///< the six character looks, in look-index order
    bool isbeach = false;             ///< the "watter" collider is disabled at set-up
    bool issea = false;               ///< the swim rule runs every frame

    // Found at set-up.
    player* Pl = nullptr;
    Body* Rb = nullptr;
    std::string whichcharacter;
    BoxCollider* Water = nullptr;
    SoundSource* JumpSound = nullptr;

    float SeaSpeed = 0.0f;  ///< upward swim force, built up while the swim button is held
    bool isjmp = false;     ///< the swim button is held

    /// Optional: the finish panel's reward button, made non-interactable once it has paid.
    Button* RewardButton = nullptr;

    static void declare(Declaration<MoveGame>& d) {
        d.field("characters", &MoveGame::characters)
            .required()
            .field("isbeach", &MoveGame::isbeach)
            .field("issea", &MoveGame::issea)
            .field("RewardButton", &MoveGame::RewardButton)
            .handler("RightDown", &MoveGame::RightDown)
            .handler("RightDownInSea", &MoveGame::RightDownInSea)
            .handler("LeftDown", &MoveGame::LeftDown)
            .handler("LeftDownINSea", &MoveGame::LeftDownINSea)
            .handler("RightUp", &MoveGame::RightUp)
            .handler("RightUpINSea", &MoveGame::RightUpINSea)
            .handler("LeftUp", &MoveGame::LeftUp)
            .handler("LeftUpInSea", &MoveGame::LeftUpInSea)
            .handler("JumpButton", &MoveGame::JumpButton)
            .handler("JumpinSeaDown", &MoveGame::JumpinSeaDown)
            .handler("JumpinSeaup", &MoveGame::JumpinSeaup)
            .handler("Speeds", &MoveGame::Speeds)
            .handler("PauseeButton", &MoveGame::PauseeButton)
            .handler("ContinuButton", &MoveGame::ContinuButton)
            .handler("StartCheckPoint", &MoveGame::StartCheckPoint)
            .handler("Menu", &MoveGame::Menu)
            .handler("Restart", &MoveGame::Restart)
            .handler("FinishMenu", &MoveGame::FinishMenu)
            .handler("DoubleStarRewarded", &MoveGame::DoubleStarRewarded)
            .looksUp(names::Player, "player")
            .looksUp(names::Player, "body")
            .looksUp(names::JumpSound, "sound")
            .looksUpWhen("isbeach", true, names::watter, "boxCollider");
    }

    void onSetUp() override;
    void onInput() override;
    void onFrame() override;
    void onFocus(bool focused) override;

    // Direction pads; the sea set behaves the same.
    void RightDown();
    void RightDownInSea();
    void LeftDown();
    void LeftDownINSea();
    void RightUp();
    void RightUpINSea();
    void LeftUp();
    void LeftUpInSea();

    void JumpButton();
    void JumpinSeaDown();
    void JumpinSeaup();
    void Speeds();
    /// The swim push of one frame of a sea level.
    void SetSea();

    void PauseeButton();
    void ContinuButton();
    void StartCheckPoint();
    void Menu();
    void Restart();
    void FinishMenu();
    void DoubleStarRewarded();

    /// Look index of a character identifier; 0 ("Orange") for any other text.
    static int lookIndexOf(const std::string& character);

private:
    bool blocked() const;
    bool mayJump() const;
    /// The failure or the finish panel is up: pausing then would stack a panel over it.
    bool panelUp() const;
    void pushUp(float force);
    void arrowKeys();
    bool finishPaid_ = false;
};

}  // namespace plimo
