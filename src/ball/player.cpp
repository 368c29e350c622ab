/*
 * Runs the ball of a level: it tells the content checker what the ball needs, loads the chosen
 * character's numbers at start, and turns direction requests into motion. Key edges and the
 * on-screen pads both end in requestDirection and releaseDirections, which only set flags; the
 * physics step reads those flags and sets the horizontal velocity. Gravity, the star text and a
 * pending checkpoint reset are handled in the step, while the progress bar, the idle and fright
 * animation and the pause state are handled once per frame. onStart must have run StartFunc before
 * the first physics step, because the step uses the body pointer stored there without checking it.
 */
#include "ball/player.h"

#include "camera/camerafollow.h"
#include "state/characters.h"
#include "state/names.h"
#include "state/prefs_keys.h"
#include "state/tags.h"

#include <array>

namespace plimo {

namespace {

constexpr float kGravitySea = 4.0f;
constexpr float kGravityAir = 2.0f;
constexpr float kGravityGround = 7.0f;
constexpr float kIdleSpin = 30.0f;  // degrees per second
// Added to the ball's x to get the progress bar's value, so a ball at x = -18 reads 0.
constexpr float kProgressOffset = 18.0f;


}  // namespace

// Modifiers such as required() and atLeast() apply to the field named just before them, so a new
// field must not be put between a field and its modifier. DistanceSlider, CheckPoint and Yay are
// left optional because the code asks for them through need() only under a condition, such as
// outside boss scenes.
void player::declare(Declaration<player>& d) {
    d.field("left", &player::left)
        .field("right", &player::right)
        .field("isfollow", &player::isfollow)
        .field("isGrounded", &player::isGrounded)
        .field("JumpTime", &player::JumpTime)
        .field("isinwater", &player::isinwater)
        .field("EnemInfo", &player::EnemInfo)
        .field("isinCark", &player::isinCark)
        .field("NoneFollow", &player::NoneFollow)
        .field("isyay", &player::isyay)
        .field("issagyay", &player::issagyay)
        .field("pestil", &player::pestil)
        .field("isexxcorona", &player::isexxcorona)
        .field("isstartTime", &player::isstartTime)
        .field("isdeath", &player::isdeath)
        .field("deathhh", &player::deathhh)
        .field("waterdrown", &player::waterdrown)
        .field("doubleliferedball", &player::doubleliferedball)
        .range(0, 1)
        .field("deathtimeRespawn", &player::deathtimeRespawn)
        .field("checkPo", &player::checkPo)
        .field("checkName", &player::checkName)
        .field("Finish", &player::Finish)
        .field("isPause", &player::isPause)
        .field("StarCount", &player::StarCount)
        .atLeast(0)
        .field("HowManyStar", &player::HowManyStar)
        .atLeast(0)
        .field("TotalStar", &player::TotalStar)
        .field("levelcount", &player::levelcount)
        .field("forestlevelCount", &player::forestlevelCount)
        .field("GetbtnName", &player::GetbtnName)
        .field("whichcharacter", &player::whichcharacter)
        .field("orangeSpeed", &player::orangeSpeed)
        .field("OrangeJumpSpeed", &player::OrangeJumpSpeed)
        .field("StartJumpSpeed", &player::StartJumpSpeed)
        .field("AnimNameidle", &player::AnimNameidle)
        .field("AnimNameprehoror", &player::AnimNameprehoror)
        .field("power", &player::power)
        .atLeast(0)
        .field("Distance", &player::Distance)
        .field("isBossScene", &player::isBossScene)
        .field("isballonScene", &player::isballonScene)
        .field("isSea", &player::isSea)
        .field("isforestarena", &player::isforestarena)
        .field("CheckPoint", &player::CheckPoint)
        .field("CheckPoints", &player::CheckPoints)
        .required()
        .field("Flag", &player::Flag)
        .required()
        .field("DistanceSlider", &player::DistanceSlider)
        .field("DeathPanel", &player::DeathPanel)
        .required()
        .field("FinishPanel", &player::FinishPanel)
        .required()
        .field("ContinueButton", &player::ContinueButton)
        .required()
        .field("PauseButton", &player::PauseButton)
        .required()
        .field("ContinueBtn", &player::ContinueBtn)
        .required()
        .field("PausePanel", &player::PausePanel)
        .required()
        .field("PausedText", &player::PausedText)
        .required()
        .field("GameMscSlider", &player::GameMscSlider)
        .required()
        .field("SoundSlider", &player::SoundSlider)
        .required()
        .field("GameCross", &player::GameCross)
        .required()
        .field("SondCross", &player::SondCross)
        .required()
        .field("StarText", &player::StarText)
        .required()
        .field("MenuStarTex", &player::MenuStarTex)
        .field("CPart", &player::CPart)
        .field("ExAnimObj", &player::ExAnimObj)
        .required()
        .field("ExCorona", &player::ExCorona)
        .field("RedSmoke", &player::RedSmoke)
        .field("BuubleParticle", &player::BuubleParticle)
        .required()
        .field("getCol", &player::getCol)
        .field("Yay", &player::Yay)
        .field("pushelement", &player::pushelement)
        .field("ChangeObject", &player::ChangeObject)
        .required()
        .field("ChangeObPosition", &player::ChangeObPosition)
        .field("V1", &player::V1)
        .field("V2", &player::V2)
        .field("V3", &player::V3)
        .field("CheckpointAudio", &player::CheckpointAudio)
        .required()
        .field("StarAudio", &player::StarAudio)
        .required()
        .field("FinishAudio", &player::FinishAudio)
        .field("LoseAudio", &player::LoseAudio)
        .required()
        .field("StarPop", &player::StarPop)
        .field("GetMusicCount", &player::GetMusicCount)
        .field("GetSoundCount", &player::GetSoundCount)
        .handler("StartFunc", &player::StartFunc)
        .handler("BackPropert", &player::BackPropert)
        .handler("resetAnimAllCharacter", &player::resetAnimAllCharacter)
        .handler("CalculateDistance", &player::CalculateDistance)
        .handler("isStopCharacter", &player::isStopCharacter)
        .handler("TextSett", &player::TextSett)
        .handler("InputKeyboaard", &player::InputKeyboaard)
        .handler("Movement", &player::Movement)
        .handler("BossEnemy", &player::BossEnemy)
        .handler("TriggerEnemyGreen", &player::TriggerEnemyGreen)
        .handler("SetFalseStar", &player::SetFalseStar)
        .handler("TomatoAndDeath", &player::TomatoAndDeath)
        .handler("isDeathh", &player::isDeathh)
        .handler("Checknet", &player::Checknet)
        .handler("Explode", &player::Explode)
        .handler("WaterDrowned", &player::WaterDrowned)
        .handler("ResetCheckpo", &player::ResetCheckpo)
        .handler("SetBAllon", &player::SetBAllon)
        .handler("GetObjectAfterContinue", &player::GetObjectAfterContinue)
        .handler("SetObjectAfterContinue", &player::SetObjectAfterContinue)
        .handler("Restartt", &player::Restartt)
        .handler("deneme", &player::deneme)
        .handler("DoubleStarRewarded", &player::DoubleStarRewarded)
        .handler("SetLanguage", &player::SetLanguage)
        .handler("SetCheckpointText", &player::SetCheckpointText)
        .handler("GetDataSlider", &player::GetDataSlider)
        .handler("SetPause", &player::SetPause)
        .handler("SetMsc", &player::SetMsc)
        .handler("NoneSound", &player::NoneSound)
        .handler("ResetNoneSound", &player::ResetNoneSound)
        // The ball itself: its body, round collider, music, sprites, and the animator on which
        // whichever character the store names sets its idle and fright parameters.
        .needsOwn("body")
        .needsOwn("circleCollider")
        .needsOwn("sprite")
        .needsOwn("sound")
        .looksUp(names::MainCamera, "camerafollow")
        .looksUp(names::JumpSound, "sound")
        .looksUp(names::GroundHitSmoke, "particles")
        .looksUpChildOfNamed(names::restart, names::Text, "text")
        .looksUpChild("ContinueButton", names::Text, "text")
        .looksUpChild("ContinueButton", names::Image)
        .looksUpChild("DeathPanel", names::HomeText, "text")
        .looksUpChild("DeathPanel", names::FailedText, "text")
        .looksUpChild("FinishPanel", names::NextLevelText, "text")
        .looksUpChild("FinishPanel", names::CongratulationsText, "text")
        // What the contact rules use of the objects they meet.
        .looksUpTag(tags::star, "circleCollider")
        .looksUpTag(tags::CheckPoint, "boxCollider", names::StartPoint)
        .looksUpTagParent(tags::flower)
        .looksUpTagParent(tags::exCorona, "boxCollider")
        .needsTaggedAnimatorParameter(tags::yay, names::Touch)
        .needsTaggedAnimatorParameter(tags::rightyay, names::Touched)
        .looksUpWhenTagged(tags::cark, names::carkSound, "sound")
        .looksUpWhenTagged(tags::bird, names::ExcoSound, "sound")
        .looksUpWhenTagged(tags::flower, names::ExcoSound, "sound")
        .looksUpWhenTagged(tags::exCorona, names::ExcoSound, "sound")
        .looksUpWhenTagged(tags::Boss, names::ExcoSound, "sound")
        .looksUpWhenTagged(tags::Boss, names::Boss, "boss")
        .looksUpWhenTagged(tags::Boss, names::Boss, "sprite");
    // The character comes from the store when the level starts, so the animator must carry the
    // idle and fright parameters of every entry in the table, not just of one.
    for (const Character& c : characters::kAll) d.needsAnimatorParameter(c.idle).needsAnimatorParameter(c.fright);
}

std::vector<Sprite*> player::ballSprites() const {
    object().require<Sprite>();  // the ball's own sprite must be there, looks or not
    return object().getAllInChildren<Sprite>();
}

// Switches the sprites' enabled flag and not the objects' active state, so the look that MoveGame
// made active stays the chosen one while the ball is hidden.
void player::showBall(bool shown) {
    for (Sprite* s : ballSprites()) s->setEnabled(shown);
}
Animator& player::animator() const { return object().require<Animator>(); }
SoundSource& player::music() const { return object().require<SoundSource>(); }

// --- set-up and start ------------------------------------------------------

void player::onSetUp() {
    isstartTime = false;
    SetLanguage();
}

void player::onStart() {
    // The stars are collected once and turned into triggers, so touching one is reported without
    // the ball bouncing off it. Each tagged star needs a circle collider, as declare() states.
    allStars = scene().findAllWithTag(tags::star);
    for (Object* star : allStars) star->require<CircleCollider>().setTrigger(true);

    SetCheckpointText();

    isinCark = false;
    need(ContinueButton, "ContinueButton").setActive(false);

    JumpSound = &find(names::JumpSound).require<SoundSource>();
    music().volume = 0.5f;

    waterdrown = false;
    deathtimeRespawn = false;
    NoneFollow = false;
    need(BuubleParticle, "BuubleParticle").setActive(false);
    doubleliferedball = 0;

    // Must be read before StartFunc below, which uses it to pick the character's speed, jump and
    // animation names.
    whichcharacter = prefs().getText(keys::Character);

    Maincamera = &find(names::MainCamera).require<camerafollow>();
    // Remembers the camera's starting ydirection, in every scene but a boss scene.
    if (!isBossScene) isCamYdir = Maincamera->ydirection;

    GetDataSlider();
    StartFunc();
    checkName.clear();
    need(ExAnimObj, "ExAnimObj").setActive(false);
    // Taken after StartFunc, because that call replaces the content's OrangeJumpSpeed with the
    // character's own; taken earlier, it would keep the wrong starting value.
    StartJumpSpeed = OrangeJumpSpeed;
}

// Also registered as a handler, so content can run it again. Distance and the CheckPoint position
// are then measured from wherever the ball is at that moment, not from its first position.
void player::StartFunc() {
    isPause = false;
    GetbtnName = prefs().getInt(keys::GetBtn);
    levelcount = prefs().getInt(keys::LevelCount);
    forestlevelCount = prefs().getInt(keys::ForestCount);

    need(CheckPoints, "CheckPoints").object().setActive(false);

    // Horizontal distance from the ball to the flag: a flag at x = 182 and a ball at x = -18 give
    // 200, which becomes the progress bar's maximum.
    Distance = need(Flag, "Flag").position().x - object().position().x;
    if (!isBossScene) need(DistanceSlider, "DistanceSlider").maxValue = Distance;

    need(FinishPanel, "FinishPanel").setActive(false);
    need(DeathPanel, "DeathPanel").setActive(false);
    // A flag left true would make TextSett run ResetCheckpo in the next physics step.
    checkPo = false;

    Rb = &object().require<Body>();
    Rb->setContinuous(true);

    // Until something moves it, the checkpoint is where the ball stands now. A boss scene skips
    // this, so it may leave the field unset.
    if (!isBossScene) need(CheckPoint, "CheckPoint").setPosition(object().position());

    GetObjectAfterContinue();

    // The stored total without this level's stars; MoveGame::FinishMenu adds StarCount to it and
    // writes the sum back.
    TotalStar = prefs().getInt(keys::TotalStar);

    // From here the character table overrides whatever the content gave for speed, jump and the
    // two animation names.
    const Character& p = characters::of(whichcharacter);
    orangeSpeed = p.speed;
    OrangeJumpSpeed = p.jump;
    AnimNameidle = p.idle;
    AnimNameprehoror = p.fright;
    // An untinted character leaves the sprite with the colour it already has.
    if (p.tinted) need(ExAnimObj, "ExAnimObj").require<Sprite>().color = p.tint;
}

// Puts speed and jump back to the character's table values after something has changed them.
// StartJumpSpeed and the animation names are not touched.
void player::BackPropert() {
    const Character& p = characters::of(whichcharacter);
    orangeSpeed = p.speed;
    OrangeJumpSpeed = p.jump;
}

// Clears both parameters for the moment only: isStopCharacter sets them again in the next frame,
// except that idle stays off while deathhh is true.
void player::resetAnimAllCharacter() {
    animator().setBool(AnimNameidle, false);
    animator().setBool(AnimNameprehoror, false);
}

// --- every frame and physics step --------------------------------------------

void player::onInput() { readMovementKeys(); }

void player::onFrame() {
    SetPause();
    CalculateDistance();
    SetMsc();
    // Written again in every frame, so in balloon and boss scenes the clearing of checkName in
    // onStart does not last.
    if (isballonScene || isBossScene) checkName = names::AlwaysContinue;
    isStopCharacter();
    // Yay is an optional field, so it is asked for only once isyay is set.
    if (isyay && (deathhh || isdeath)) need(Yay, "Yay").setBool(names::Touched, false);
}

void player::onPhysicsStep() {
    // The sea rule comes first and ignores the ground: a sea level has 4 throughout. Elsewhere a
    // ball in the air or in water gets 2, even if it is also grounded, and only a dry, grounded
    // ball gets 7.
    if (isSea)
        Rb->setGravityScale(kGravitySea);
    else if (!isGrounded || isinwater)
        Rb->setGravityScale(kGravityAir);
    else
        Rb->setGravityScale(kGravityGround);
    // Recomputed in each step, so a value from content or other code lasts no longer than the next
    // step.
    JumpTime = !isGrounded;
    // Runs before the drive below, so a requested checkpoint reset happens ahead of this step's
    // movement.
    TextSett();
    InputKeyboaard();
}

void player::CalculateDistance() {
    // Both death flags must be set to freeze the bar; with only one of them it goes on following
    // the ball.
    if (isBossScene || (isdeath && deathhh)) return;
    float x = object().position().x;
    // Distance cancels out, leaving x + 18. With Distance 200 and x = 50 this is 200 - 150 + 18 =
    // 68; a ball that started at x = -18 reads exactly 200 at its flag.
    need(DistanceSlider, "DistanceSlider").setValue(Distance - (Distance - x) + kProgressOffset);
}

// Fright takes precedence: while EnemInfo is set the method returns early and the idle parameter
// keeps its last value, so both can be true together.
void player::isStopCharacter() {
    Animator& a = animator();
    if (EnemInfo) {
        a.setBool(AnimNameprehoror, true);
        return;
    }
    a.setBool(AnimNameprehoror, false);
    // Without a body the spin counts as zero, which selects the idle animation.
    float spin = Rb ? Rb->angularVelocity() : 0.0f;
    // The limits are exclusive: a spin of 29 degrees per second either way is idle, while exactly
    // 30 counts as rolling.
    if (spin > -kIdleSpin && spin < kIdleSpin) {
        if (!deathhh) a.setBool(AnimNameidle, true);
    } else {
        a.setBool(AnimNameidle, false);
    }
}

void player::TextSett() {
    need(StarText, "StarText").text = std::to_string(StarCount);
    // Setting checkPo, as MoveGame::StartCheckPoint does, is only a request; the reset itself runs
    // here, in the next physics step.
    if (checkPo) ResetCheckpo();
}

void player::readMovementKeys() {
    // Key edges are read in every frame, before its physics steps, so that none is lost in a
    // frame that holds no step; the steps then drive the ball by the requests.
    const Input& in = input();
    if (in.keyDown(Key::A)) requestDirection(false);
    // Releasing either key drops both directions, so letting go of A while D is still held also
    // ends the roll to the right until D is pressed again.
    if (in.keyUp(Key::A)) releaseDirections();
    if (in.keyDown(Key::D)) requestDirection(true);
    if (in.keyUp(Key::D)) releaseDirections();
}

// Sets two flags for the side: the held one, which lasts until release, and the pressed one, which
// lasts until a physics step uses it. If D goes down in one frame and up in the next with no step
// between, right is false again but pressedRight_ still gives one step of drive. The opposite side
// is not cleared.
void player::requestDirection(bool toRight) {
    isfollow = toRight;
    (toRight ? right : left) = true;
    (toRight ? pressedRight_ : pressedLeft_) = true;
}

// Leaves the pressed flags alone on purpose: clearing them here would lose a tap shorter than one
// physics step.
void player::releaseDirections() { left = right = false; }

// Unlike releaseDirections, this also forgets a press that no step has used yet, so nothing drives
// the ball until a new request.
void player::clearDirections() {
    left = right = false;
    pressedLeft_ = pressedRight_ = false;
}

// Without a request no velocity is set, so the ball coasts on under physics.
void player::InputKeyboaard() {
    const bool driveRight = right || pressedRight_;
    const bool driveLeft = left || pressedLeft_;
    // Cleared before the deathhh tests, so a tap made while deathhh is true is used up and does
    // not move the ball later. A direction still held does drive it again once deathhh is false.
    pressedLeft_ = pressedRight_ = false;
    // Left is applied last, so it wins when both are held.
    if (driveRight && !deathhh) Movement(orangeSpeed);
    if (driveLeft && !deathhh) Movement(-orangeSpeed);
}

// Replaces the horizontal velocity and keeps the vertical one, so jumps and falls go on
// undisturbed. The speed is scaled by the step length: if a step were 0.02 s, a speed of 300 would
// give a velocity of 6.
void player::Movement(float Horizontal) {
    Rb->setVelocity({Horizontal * Physics::kStep, Rb->velocity().y});
}

}  // namespace plimo
