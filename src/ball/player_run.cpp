// Contacts, death and continue, finish and HUD of the ball controller.
#include <string>

#include "ball/player.h"

#include "camera/camerafollow.h"
#include "hazards/boss.h"
#include "state/characters.h"
#include "state/language.h"
#include "state/names.h"
#include "state/prefs_keys.h"

namespace plimo {

namespace {

constexpr float kBossHitDamage = 15.0f;
// Works with the next constant in finishContact: the forest count is first lifted to 75, so that
// finishing level 76 can then raise it to 76.
constexpr int kFirstForestLevel = 76;
constexpr int kLastArenaLevel = 75;
// Used twice in ResetCheckpo, from marker to ball and from ball to camera: a marker at x 10 puts
// the ball at 12 and the camera at 14.
constexpr float kRespawnOffset = 2.0f;
constexpr float kBalloonMarkerOffset = 0.9f;

Text& textOf(const Object& parent, std::string_view childPath) { return parent.requireChild(childPath).require<Text>(); }

}  // namespace

// Boss must be assigned before the routine starts, because WaitColor reads the sprite through it.
void player::BossEnemy() {
    Boss = &find(names::Boss).require<boss>();
    Boss->bossHealt -= kBossHitDamage;
    startRoutine(WaitColor());
}

// Bounces the ball after a hit. A dead or grounded ball gets neither sound nor force, and
// isexxcorona then stays set. The lift uses StartJumpSpeed rather than OrangeJumpSpeed, so
// swimming does not change it.
void player::TriggerEnemyGreen() {
    if (deathhh || isGrounded) return;
    find(names::ExcoSound).require<SoundSource>().play();
    Rb->addForce({Rb->velocity().x, static_cast<float>(StartJumpSpeed)});
    isexxcorona = false;
}

void player::SetFalseStar() { isstartTime = false; }

// Flashes the boss for 0.58 seconds in total and ends on white, so the red tint does not stay. The
// sprite is taken once before the first wait, and hits in quick succession run their patterns side
// by side.
Routine player::WaitColor() {
    Sprite* s = &Boss->object().require<Sprite>();
    const Color red = Color::red(), white = Color::white();
    // The flash pattern of one hit, in seconds before each colour change.
    const struct { double wait; Color color; } steps[] = {
        {0.05, white}, {0.05, red}, {0.05, white}, {0.07, red}, {0.07, white},
        {0.05, white}, {0.05, red}, {0.05, white}, {0.07, red}, {0.07, white},
    };
    for (const auto& step : steps) {
        co_await wait(step.wait);
        s->color = step.color;
    }
}

// --- death, checkpoints and continue -------------------------------------------

void player::ballColliders(bool on) {
    // Both colliders go together, so that a killed ball stops touching the level; ResetCheckpo
    // switches the same two on again.
    need(getCol, "getCol").setEnabled(on);
    object().require<CircleCollider>().setEnabled(on);
}

void player::TomatoAndDeath() {
    ballColliders(false);
    // A drowned ball is already on its way to the failure panel: a deadly touch on the way down
    // kills nothing more, and a drowned tomato keeps its spare life rather than respawning under
    // the drowning panel.
    if (waterdrown) return;
    if (whichcharacter == characters::Tomato) {
        // The first deadly touch finds 0, respawns and leaves 1; the second finds 1 and is final.
        // ResetCheckpo does not give the life back.
        if (doubleliferedball != 1) {
            ResetCheckpo();
            doubleliferedball += 1;
            return;
        }
        isdeath = deathhh = true;
        need(LoseAudio, "LoseAudio").play();
        startRoutine(Waitpanel());
        return;
    }
    if (!isBossScene) setCameraYdirection(false);
    // Must be set before the call below, which returns at once while isdeath is false.
    isdeath = true;
    isDeathh();
    need(LoseAudio, "LoseAudio").play();
    startRoutine(Waitpanel());
}

// Freezes and hides the ball after a deadly touch. A level already won, or a ball already
// drowning, is left as it is.
void player::isDeathh() {
    if (Finish || waterdrown || !isdeath) return;
    Checknet();
    music().stop();
    // Without gravity and speed the hidden ball stays where the explosion is shown, instead of
    // falling on until the panel opens.
    Rb->setGravityScale(0.0f);
    Rb->setVelocity({0.0f, 0.0f});
    EnemInfo = false;
    // finishContact multiplies its push by this, so a zero leaves no push.
    power = 0.0f;
    animator().setBool(AnimNameprehoror, false);
    animator().setBool(AnimNameidle, false);
    clearDirections();
    Explode();
    startRoutine(Waitexplode());
    animator().setBool(AnimNameprehoror, true);
}

// The failure panel offers a continue only if there is a place to respawn. In balloon levels
// SetBAllon fills checkName at a respawn, so later deaths there get the offer without a
// checkpoint.
void player::Checknet() {
    Object& button = need(ContinueButton, "ContinueButton");
    if (checkName.empty()) {
        button.setActive(false);
        return;
    }
    button.setActive(true);
    textOf(button, names::Text).text = turkish(prefs()) ? "      DEVAM ET" : "      CONTINUE";
    button.requireChild(names::Image).setActive(false);
}

void player::Explode() {
    showBall(false);
    Object& ex = need(ExAnimObj, "ExAnimObj");
    // Waitexplode hides this object again after 0.4 seconds. The particle burst and the sprite are
    // both optional; without a sprite the burst keeps its own colour.
    ex.setActive(true);
    ex.setPosition(object().position());
    // The burst takes the explosion's colour, which is the character's.
    if (auto* burst = ex.get<ParticleEffect>()) {
        if (const Sprite* flash = ex.get<Sprite>()) burst->color = flash->color;
        burst->play();
    }
}

// Unlike a contact death, drowning leaves the colliders on and lets the ball sink slowly in view,
// so no explosion is shown.
void player::WaterDrowned() {
    // A drowned ball sinks once, even through a second pond on its way down.
    if (waterdrown) return;
    // From here until ResetCheckpo, TomatoAndDeath and isDeathh both return early, so the drowning
    // panel is the only one coming.
    waterdrown = true;
    need(LoseAudio, "LoseAudio").play();
    music().stop();
    // Also stops TriggerEnemyGreen from bouncing the sinking ball off an enemy.
    deathhh = true;
    Rb->setVelocity({0.0f, 0.0f});
    Rb->setGravityScale(1.6f);
    OrangeJumpSpeed = 0;
    clearDirections();
    isinwater = true;
    // Checknet does not run for a drowned ball, so an offer left from an earlier death has to be
    // hidden here.
    need(ContinueButton, "ContinueButton").setActive(false);
    need(BuubleParticle, "BuubleParticle").setActive(true);
    // Lowers the current alpha, for instance from 1 to 0.75. The test at the top keeps a second
    // pond from fading the ball further.
    for (Sprite* s : ballSprites()) s->color.a -= 0.25f;
    EnemInfo = true;
    startRoutine(WaitpanelDrown());
}

// Moves the respawn marker here and stores a name, which is what makes Checknet offer a continue.
// The latest checkpoint left replaces the earlier one, even if it lies further back.
void player::passCheckpoint(Object& cp) {
    need(CheckpointAudio, "CheckpointAudio").play();
    need(CheckPoints, "CheckPoints").object().setActive(true);
    need(CheckPoint, "CheckPoint").setPosition(cp.position());
    checkName = cp.name();
    startRoutine(WaitCheck());
    // A checkpoint is taken once; going back over it can no longer move the marker.
    cp.require<BoxCollider>().setEnabled(false);
}

// Puts the ball back into play at the marker, for the Tomato's spare life as well as for a
// continue. It undoes what either death did: colliders, music, speed, visibility, flags, bubbles
// and panel.
void player::ResetCheckpo() {
    if (!isBossScene && isCamYdir) setCameraYdirection(true);
    // Has to come before the marker is read, because in a balloon level it moves the marker to the
    // current place of pushelement.
    SetBAllon();
    Object& marker = need(CheckPoint, "CheckPoint");
    const Vec3 m = marker.position();
    // The ball appears up and to the right of the marker: a marker at (10, 3) gives (12, 5), with
    // z forced to 0.
    object().setPosition({m.x + kRespawnOffset, m.y + kRespawnOffset, 0.0f});
    if (!isBossScene && Maincamera) {
        Object& cam = Maincamera->object();
        const Vec3 c = cam.position();
        cam.setPosition({object().position().x + kRespawnOffset, c.y, c.z});
    }
    isinwater = waterdrown = false;
    need(DeathPanel, "DeathPanel").setActive(false);
    need(getCol, "getCol").setEnabled(true);
    music().play();
    if (isyay) need(Yay, "Yay").setBool(names::Touched, false);
    EnemInfo = false;
    Rb->setVelocity({0.0f, 0.0f});
    resetAnimAllCharacter();
    showBall(true);
    music().volume = 0.7f;
    isdeath = deathhh = pestil = false;
    clearDirections();
    object().require<CircleCollider>().setEnabled(true);
    need(BuubleParticle, "BuubleParticle").setActive(false);
    BackPropert();
    // Restores the alpha that WaterDrowned took; in sea levels the sprites keep their current
    // colour.
    if (!isSea)
        for (Sprite* s : ballSprites()) s->color = Color::white();
    SetObjectAfterContinue();
    checkPo = false;
}

// With pushelement at (20, 4) the marker goes to (19.1, 4), and the respawn offset then puts the
// ball at (21.1, 6).
void player::SetBAllon() {
    if (!isballonScene) return;
    checkName = names::AlwaysContinue;
    const Vec3 p = need(pushelement, "pushelement").position();
    need(CheckPoint, "CheckPoint").setPosition({p.x - kBalloonMarkerOffset, p.y, p.z});
}

// Records where the movable objects stand and must run before SetObjectAfterContinue can put them
// back. The arrays are filled in place, not grown, hence the length check.
void player::GetObjectAfterContinue() {
    const size_t n = ChangeObject.size();
    if (ChangeObPosition.size() < n || V1.size() < n || V2.size() < n || V3.size() < n)
        scene().contentError(&object(), "ChangeObPosition, V1, V2 and V3 must be at least as long as ChangeObject");
    for (size_t i = 0; i < n; ++i) {
        Object& o = need(ChangeObject[i], "ChangeObject");
        const Vec3 p = o.position();
        // Only x and y are recorded: an object at (4, 2, 9) whose entry has z 0 is stored as (4,
        // 2, 0) and returns to that depth.
        ChangeObPosition[i].x = p.x;
        ChangeObPosition[i].y = p.y;
        const Vec3 e = o.localEulerAngles();
        V1[i] = e.x;
        V2[i] = e.y;
        V3[i] = e.z;
    }
}

// Reads all four arrays by the index of ChangeObject without checking their lengths;
// GetObjectAfterContinue has done that.
void player::SetObjectAfterContinue() {
    for (size_t i = 0; i < ChangeObject.size(); ++i) {
        Object& o = need(ChangeObject[i], "ChangeObject");
        o.setPosition(ChangeObPosition[i]);
        o.setRotation(Quat::euler(V1[i], V2[i], V3[i]));
    }
}

void player::setCameraYdirection(bool on) {
    if (Maincamera) Maincamera->ydirection = on;
}

void player::Restartt() { engine().reloadScene(); }

void player::deneme() { checkPo = true; }

Routine player::Waitpanel() {
    // Long enough for the 0.4 second explosion to end before the panel covers it.
    co_await wait(1.5);
    need(DeathPanel, "DeathPanel").setActive(true);
}

Routine player::WaitpanelDrown() {
    co_await wait(2.1);
    need(DeathPanel, "DeathPanel").setActive(true);
}

Routine player::Waitexplode() {
    co_await wait(0.4);
    Object& ex = need(ExAnimObj, "ExAnimObj");
    ex.setActive(false);
    ex.setPosition({0.0f, 10.0f, 0.0f});
}

Routine player::WaitCheck() {
    co_await wait(1.5);
    need(CheckPoints, "CheckPoints").object().setActive(false);
}

Routine player::WaitFordeathtime() {
    co_await wait(1.0);
    deathtimeRespawn = false;
}

// --- finish ---------------------------------------------------------------------

void player::finishContact() {
    // Set first, so that a deadly touch after the win no longer freezes or explodes the ball in
    // isDeathh.
    Finish = true;
    need(CPart, "CPart").play();
    need(FinishAudio, "FinishAudio").play();
    music().stop();

    // The push follows the ball's own right axis, so it turns with the ball: unrotated and with
    // power 100 it is (300, 0).
    const Vec3 r = object().right();
    Rb->addForce({r.x * power * 3.0f, r.y * power * 3.0f});

    Prefs& p = prefs();
    if (isforestarena) {
        p.setInt(keys::typeArena, 1);
        if (GetbtnName == kFirstForestLevel) {
            // The forest count starts below its first level, so it is lifted to 75 here and the
            // next test takes it to 76. A count already at 75 or more is not lowered.
            if (forestlevelCount < kLastArenaLevel) {
                forestlevelCount = kLastArenaLevel;
                p.setInt(keys::ForestCount, kLastArenaLevel);
            }
            if (StarCount >= HowManyStar) p.setInt(keys::FirstForestLocket, 1);
        }
        // Progress rises by one per win and never jumps to the level's number: a count of 76 after
        // winning level 78 becomes 77. Replaying a level at or below the count changes nothing.
        if (forestlevelCount < GetbtnName) {
            forestlevelCount += 1;
            p.setInt(keys::ForestCount, forestlevelCount);
        }
    } else {
        // With a count of 4, winning level 5 stores 5, while winning level 3 again stores nothing.
        if (levelcount < GetbtnName) {
            levelcount += 1;
            p.setInt(keys::LevelCount, levelcount);
        }
        p.setInt(keys::typeArena, 0);
    }

    // The key is the level number written as text, such as "12". It is written only when enough
    // stars were collected, and a poorer replay does not clear it.
    if (StarCount >= HowManyStar) p.setInt(std::to_string(GetbtnName), 1);

    need(MenuStarTex, "MenuStarTex").text = std::to_string(StarCount);
    startRoutine(WaitForFinish());
}

Routine player::WaitForFinish() {
    co_await wait(2.0);
    need(FinishPanel, "FinishPanel").setActive(true);
}

void player::DoubleStarRewarded() {
    if (doubleStarPaid) return;
    // Set before paying, so a second call adds nothing: with a balance of 40 and 6 stars the
    // stored value is 46 however often this is called.
    doubleStarPaid = true;
    TotalStar += StarCount;
    prefs().setInt(keys::TotalStar, TotalStar);
}

// --- HUD ------------------------------------------------------------------------

void player::SetLanguage() {
    // Only the size is set here; Checknet writes this button's caption at each death that offers a
    // continue.
    textOf(need(ContinueButton, "ContinueButton"), names::Text).fontSize = 17;
    const bool tr = turkish(prefs());
    need(PausedText, "PausedText").text = tr ? "DURDURULDU" : "PAUSED";
    Object& death = need(DeathPanel, "DeathPanel");
    Object& finish = need(FinishPanel, "FinishPanel");
    textOf(death, names::HomeText).text = "MENU";
    textOf(find(names::restart), names::Text).text = tr ? "YENİDEN OYNA" : "RESTART";
    textOf(death, names::FailedText).text = tr ? "GEÇİLEMEDİ" : "FAILED";
    textOf(finish, names::NextLevelText).text = tr ? "SONRAKİ LEVEL" : "NEXT LEVEL";
    textOf(finish, names::CongratulationsText).text = tr ? "TEBRİKLER" : "CONGRATULATIONS";
}

void player::SetCheckpointText() {
    Text& banner = need(CheckPoints, "CheckPoints");
    banner.text = "CHECKPOINT";
    banner.fontSize = 20;
    banner.outline = true;
    banner.outlineOffset = {2.5f, 1.5f};
}

// Must run before SetMsc, which stores whatever the sliders show and would otherwise overwrite the
// saved volumes.
void player::GetDataSlider() {
    GetSoundCount = prefs().getFloat(keys::Sound);
    GetMusicCount = prefs().getFloat(keys::Music);
    need(GameMscSlider, "GameMscSlider").setValue(GetMusicCount);
    need(SoundSlider, "SoundSlider").setValue(GetSoundCount);
}

// Applies isPause rather than toggling it, so the caller changes the flag first and repeated calls
// do no harm.
void player::SetPause() {
    Object& pauseButton = need(PauseButton, "PauseButton");
    Object& continueBtn = need(ContinueBtn, "ContinueBtn");
    Object& panel = need(PausePanel, "PausePanel");
    Object& paused = need(PausedText, "PausedText").object();
    if (isPause) {
        pauseButton.setActive(false);
        continueBtn.setActive(true);
        panel.setActive(true);
        engine().setTimeScale(0.0f);
        paused.setActive(true);
    } else {
        engine().setTimeScale(1.0f);
        pauseButton.setActive(true);
        continueBtn.setActive(false);
        panel.setActive(false);
        paused.setActive(false);
    }
}

// Applies and stores both sliders. Music follows its slider, but effects are only on or off: a
// sound slider at 0.2 gives the same fixed volumes as one at 1.
void player::SetMsc() {
    Slider& musicSlider = need(GameMscSlider, "GameMscSlider");
    Slider& soundSlider = need(SoundSlider, "SoundSlider");
    need(GameCross, "GameCross").setActive(musicSlider.value() == 0.0f);
    need(SondCross, "SondCross").setActive(soundSlider.value() == 0.0f);
    music().volume = musicSlider.value();
    if (soundSlider.value() != 0.0f)
        ResetNoneSound();
    else
        NoneSound();
    prefs().setFloat(keys::Music, musicSlider.value());
    prefs().setFloat(keys::Sound, soundSlider.value());
}

void player::NoneSound() {
    need(StarAudio, "StarAudio").volume = 0.0f;
    need(CheckpointAudio, "CheckpointAudio").volume = 0.0f;
    if (JumpSound) JumpSound->volume = 0.0f;
    need(LoseAudio, "LoseAudio").volume = 0.0f;
    // The saw's loop is stopped rather than muted, so ResetNoneSound does not bring it back; it
    // starts again at the next "cark" touch.
    if (isinCark) find(names::carkSound).require<SoundSource>().stop();
}

// Each source returns to its own fixed level, which keeps the effects balanced against each other.
void player::ResetNoneSound() {
    need(StarAudio, "StarAudio").volume = 0.35f;
    need(CheckpointAudio, "CheckpointAudio").volume = 1.0f;
    if (JumpSound) JumpSound->volume = 0.5f;
    need(LoseAudio, "LoseAudio").volume = 1.0f;
}

}  // namespace plimo
