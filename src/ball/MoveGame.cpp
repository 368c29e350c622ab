#include "ball/MoveGame.h"

#include "ball/player.h"
#include "state/characters.h"
#include "state/names.h"
#include "state/prefs_keys.h"

namespace plimo {

int MoveGame::lookIndexOf(const std::string& character) { return characters::of(character).lookIndex; }

void MoveGame::onSetUp() {
    SeaSpeed = 0.0f;
    JumpSound = &find(names::JumpSound).require<SoundSource>();
    if (isbeach) {
        Water = &find(names::watter).require<BoxCollider>();
        Water->setEnabled(false);
    }
    whichcharacter = prefs().getText(keys::Character);
    int shown = lookIndexOf(whichcharacter);
    for (Object* look : characters)
        if (look) look->setActive(false);
    if (shown >= static_cast<int>(characters.size()) || !characters[static_cast<size_t>(shown)])
        scene().contentError(&object(), "field \"characters\" of MoveGame has no look at index " +
                                            std::to_string(shown) + " for the character \"" +
                                            whichcharacter + "\"");
    characters[static_cast<size_t>(shown)]->setActive(true);
    Object& ball = find(names::Player);
    Pl = &ball.require<player>();
    Rb = &ball.require<Body>();
}

void MoveGame::onInput() {
    const Input& in = input();
    // Space is the level's jump button, or its swim button in a sea level. Read before the
    // physics steps of the frame, as a touch on those buttons is, so a jump acts in this frame.
    if (issea) {
        if (in.keyDown(Key::Space)) JumpinSeaDown();
        if (in.keyUp(Key::Space)) JumpinSeaup();
    } else if (in.keyDown(Key::Space) && !Pl->isPause) {
        JumpButton();
    }
    arrowKeys();
}

void MoveGame::onFrame() {
    // While paused nothing may build up: pushes would pile onto the first step after it.
    if (issea && !Pl->isPause && engine().timeScale() != 0.0f) {
        Speeds();
        SetSea();
    }
    // Escape is the phone's back key (and a gamepad's start button): in a level it pauses.
    const Input& in = input();
    if (in.keyDown(Key::W) || in.keyDown(Key::Escape)) PauseeButton();
}

void MoveGame::arrowKeys() {
    // The arrows act as A and D do in the ball controller.
    const Input& in = input();
    if (in.keyDown(Key::Left)) Pl->requestDirection(false);
    if (in.keyUp(Key::Left)) Pl->releaseDirections();
    if (in.keyDown(Key::Right)) Pl->requestDirection(true);
    if (in.keyUp(Key::Right)) Pl->releaseDirections();
}

void MoveGame::onFocus(bool focused) {
    if (!focused && Pl && !Pl->isPause) PauseeButton();
}

bool MoveGame::blocked() const { return Pl->isdeath || Pl->Finish; }

bool MoveGame::mayJump() const { return !blocked() && (Pl->isGrounded || Pl->isinwater); }

bool MoveGame::panelUp() const {
    auto up = [](const Object* panel) { return panel && panel->activeInHierarchy(); };
    return up(Pl->DeathPanel) || up(Pl->FinishPanel);
}

void MoveGame::pushUp(float force) {
    // The horizontal velocity's number is used as the horizontal force.
    Rb->addForce({Rb->velocity().x, force});
    Pl->isGrounded = false;
}

// --- pads --------------------------------------------------------------------

void MoveGame::RightDown() {
    if (blocked()) return;
    Pl->requestDirection(true);
}

void MoveGame::LeftDown() {
    if (blocked()) return;
    Pl->requestDirection(false);
}

void MoveGame::RightUp() {
    // A release while dead or finished keeps the request: the ball goes on rolling.
    if (blocked()) return;
    Pl->releaseDirections();
}

void MoveGame::LeftUp() { RightUp(); }
void MoveGame::RightDownInSea() { RightDown(); }
void MoveGame::LeftDownINSea() { LeftDown(); }
void MoveGame::RightUpINSea() { RightUp(); }
void MoveGame::LeftUpInSea() { RightUp(); }

// --- jump and swim -------------------------------------------------------------

void MoveGame::JumpButton() {
    if (!mayJump()) return;
    JumpSound->play();
    pushUp(static_cast<float>(Pl->OrangeJumpSpeed));
}

void MoveGame::JumpinSeaDown() { isjmp = true; }

void MoveGame::JumpinSeaup() { isjmp = false; }

void MoveGame::Speeds() { SeaSpeed = isjmp ? SeaSpeed + kSwimStep : 0.0f; }

void MoveGame::SetSea() {
    if (!mayJump()) return;
    pushUp(SeaSpeed);
}

// --- pause and panels ------------------------------------------------------------

void MoveGame::PauseeButton() {
    if (panelUp()) return;
    Pl->isPause = !Pl->isPause;
}

void MoveGame::ContinuButton() {
    Pl->isPause = !Pl->isPause;
    prefs().setFloat(keys::Music, need(Pl->GameMscSlider, "GameMscSlider").value());
    prefs().setFloat(keys::Sound, need(Pl->SoundSlider, "SoundSlider").value());
}

void MoveGame::StartCheckPoint() { Pl->checkPo = true; }

void MoveGame::Menu() {
    prefs().setInt(keys::typeArena, Pl->isforestarena ? 1 : 0);
    engine().loadScene(names::MenuScene);
}

void MoveGame::Restart() { engine().reloadScene(); }

void MoveGame::FinishMenu() {
    engine().loadScene(names::MenuScene);
    // The scene changes only at the end of the frame: a second press must not pay again.
    if (finishPaid_) return;
    finishPaid_ = true;
    Pl->TotalStar += Pl->StarCount;
    prefs().setInt(keys::TotalStar, Pl->TotalStar);
}

void MoveGame::DoubleStarRewarded() {
    Pl->DoubleStarRewarded();
    if (RewardButton) RewardButton->interactable = false;
}

}  // namespace plimo
