// The level's ball controller: the whole state of one run (movement, contacts, death and
// continue, finish, HUD) on the object named "Player". Other behaviours of the level read and
// write its public fields by name.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace plimo {

class boss;
class camerafollow;

class player : public Behaviour {
public:
    static constexpr const char* kType = "player";
    static void declare(Declaration<player>& d);

    // --- movement and contact state ---------------------------------------
    bool left = false;           ///< a left request: each physics step drives the ball left
    bool right = false;          ///< a right request
    bool isfollow = false;       ///< true after a right request, false after a left one
    bool isGrounded = false;     ///< may jump: set by a "Ground" touch, cleared by every jump
    bool JumpTime = false;       ///< airborne: not isGrounded, refreshed every physics step
    bool isinwater = false;      ///< in water: the fish swimming, or a ball that drowned
    bool EnemInfo = false;       ///< fright animation while set
    bool isinCark = false;       ///< inside a saw zone ("cark"), whose looping sound is the ball's
    bool NoneFollow = false;     ///< the camera stops following
    bool isyay = false;          ///< on a spring tagged "yay"
    bool issagyay = false;       ///< on a spring tagged "rightyay" (sag: right)
    bool pestil = false;         ///< touched a "pestil" object since the last respawn
    bool isexxcorona = false;    ///< a stomp bounce is pending
    bool isstartTime = false;    ///< star pick-up lock

    // --- life and run state -----------------------------------------------
    bool isdeath = false;        ///< killed by a contact
    bool deathhh = false;        ///< dead for good in this life
    bool waterdrown = false;     ///< drowned: blocks the other deaths until a respawn
    int doubleliferedball = 0;   ///< spare lives used by the Tomato: 0 or 1
    bool deathtimeRespawn = false;  ///< grace: "Death" touches do not kill while set
    bool checkPo = false;        ///< continue request, served by the next physics step
    std::string checkName;       ///< last checkpoint passed; empty means none
    bool Finish = false;         ///< the level was won
    bool isPause = false;        ///< paused: the HUD shows the pause panel and stops time
    int StarCount = 0;           ///< stars of this run; starts at the content's value
    int HowManyStar = 0;         ///< stars the level's locket needs
    int TotalStar = 0;           ///< the coin balance read at start
    int levelcount = 0;          ///< "LevelCount" read at start
    int forestlevelCount = 0;    ///< "ForestCount" read at start
    int GetbtnName = 0;          ///< this level's number, from "GetBtn"

    // --- profile and motion -----------------------------------------------
    std::string whichcharacter;  ///< the character identifier read from "Character"
    float orangeSpeed = 300.0f;  ///< the profile's speed factor (every character's, despite the name)
    int OrangeJumpSpeed = 5500;  ///< the current jump force: the profile's, 5650 swimming, 0 drowned
    int StartJumpSpeed = 5500;   ///< the jump force after the start step; also the bounce's force
    std::string AnimNameidle = "idle";           ///< the profile's idle animation parameter
    std::string AnimNameprehoror = "prehorror";  ///< the profile's fright animation parameter
    float power = 0.0f;          ///< strength of the push across the finish line; 0 after a death
    float Distance = 0.0f;       ///< flag x minus the ball's start x: the progress slider's maximum
    Body* Rb = nullptr;          ///< the ball's body

    // --- scene kind switches ----------------------------------------------
    bool isBossScene = false;    ///< a boss level: no progress bar, a continue always offered
    bool isballonScene = false;  ///< a balloon level: the respawn point follows `pushelement`
    bool isSea = false;          ///< a sea level: gravity 4 everywhere
    bool isforestarena = false;  ///< a level of the forest series

    // --- references to scene objects --------------------------------------
    Object* CheckPoint = nullptr;          ///< respawn marker
    Text* CheckPoints = nullptr;           ///< "CHECKPOINT" banner
    Object* Flag = nullptr;                ///< the finish flag; only its start x is read
    Slider* DistanceSlider = nullptr;      ///< the progress bar
    Object* DeathPanel = nullptr;
    Object* FinishPanel = nullptr;
    Object* ContinueButton = nullptr;      ///< the failure panel's continue offer
    Object* PauseButton = nullptr;
    Object* ContinueBtn = nullptr;         ///< the pause panel's continue button
    Object* PausePanel = nullptr;
    Text* PausedText = nullptr;
    Slider* GameMscSlider = nullptr;
    Slider* SoundSlider = nullptr;
    Object* GameCross = nullptr;           ///< shown while the music slider is at 0
    Object* SondCross = nullptr;           ///< shown while the sound slider is at 0
    Text* StarText = nullptr;              ///< the HUD's star counter
    Text* MenuStarTex = nullptr;           ///< the finish panel's star count
    ParticleEffect* CPart = nullptr;       ///< the finish confetti
    Object* ExAnimObj = nullptr;           ///< the explosion shown where the ball dies
    ParticleEffect* ExCorona = nullptr;    ///< the green burst of stomps and birds
    ParticleEffect* RedSmoke = nullptr;    ///< the red smoke of flowers
    Object* BuubleParticle = nullptr;      ///< bubbles while the ball drowns
    CircleCollider* getCol = nullptr;      ///< the ball's second collider (its feet)
    Animator* Yay = nullptr;               ///< the spring whose "Touched" a death and a respawn reset
    Object* pushelement = nullptr;         ///< what the respawn point follows in balloon levels
    std::vector<Object*> ChangeObject;     ///< objects put back at every respawn
    std::vector<Vec3> ChangeObPosition;    ///< their start positions (z from content)
    std::vector<float> V1, V2, V3;         ///< their start angles about x, y and z, degrees
    SoundSource* CheckpointAudio = nullptr;
    SoundSource* StarAudio = nullptr;
    SoundSource* FinishAudio = nullptr;
    SoundSource* LoseAudio = nullptr;

    // Found at start (or at the first boss contact).
    std::vector<Object*> allStars;
    camerafollow* Maincamera = nullptr;    ///< the camera follow of "Main Camera"
    SoundSource* JumpSound = nullptr;
    boss* Boss = nullptr;                  ///< the boss of the object "Boss"
    float GetMusicCount = 0.0f;            ///< "Music" read at start
    float GetSoundCount = 0.0f;            ///< "Sound" read at start

    /// Optional: a short effect played where a collected star was.
    ParticleEffect* StarPop = nullptr;

    /// The ball in a contact of another object: the touching object is the ball itself.
    static player* in(const Contact& c);

    // --- engine calls -----------------------------------------------------
    void onSetUp() override;
    void onStart() override;
    void onInput() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onContactBegin(const Contact& c) override;
    void onContactEnd(const Contact& c) override;

    // --- set-up and profile ---------------------------------------------------
    void StartFunc();
    void BackPropert();
    void resetAnimAllCharacter();

    // --- movement ---------------------------------------------------------
    void CalculateDistance();
    void isStopCharacter();
    void TextSett();
    /// Drives the ball in this physics step by the movement requests (keys are read per frame).
    void InputKeyboaard();
    void Movement(float Horizontal);
    /// A right (or left) request, from a key or a pad: sets the flags and makes sure the next
    /// physics step drives the ball, even when the request is released again before it.
    void requestDirection(bool toRight);
    /// Releasing a key or a pad clears both directions.
    void releaseDirections();

    // --- contacts ---------------------------------------------------------
    void BossEnemy();
    void TriggerEnemyGreen();
    void SetFalseStar();

    // --- death, checkpoints and continue ------------------------------------
    void TomatoAndDeath();
    void isDeathh();
    void Checknet();
    void Explode();
    void WaterDrowned();
    void ResetCheckpo();
    void SetBAllon();
    void GetObjectAfterContinue();
    void SetObjectAfterContinue();
    void Restartt();
    void deneme();

    // --- finish -----------------------------------------------------------
    /// The finish panel's extra reward: adds the run's stars to the balance and stores it,
    /// at most once per run (MoveGame.DoubleStarRewarded calls this).
    void DoubleStarRewarded();
    bool doubleStarPaid = false;

    // --- HUD --------------------------------------------------------------
    void SetLanguage();
    void SetCheckpointText();
    void GetDataSlider();
    void SetPause();
    void SetMsc();
    void NoneSound();
    void ResetNoneSound();


private:
    Routine WaitColor();
    Routine Waitpanel();
    Routine WaitpanelDrown();
    Routine Waitexplode();
    Routine WaitCheck();
    Routine WaitFordeathtime();
    Routine WaitForFinish();

    struct ContactRule;
    /// The rule for touches of objects with this tag, or null.
    static const ContactRule* contactRule(std::string_view tag);
    void enemyRemoved(Object& removed, ParticleEffect& effect);
    void stomp(Object& head);
    void collectStar(Object& star);
    void finishContact();
    void passCheckpoint(Object& cp);
    void setCameraYdirection(bool on);
    void ballColliders(bool on);
    void readMovementKeys();
    void clearDirections();

    /// The ball's own sprite and its character looks: what the player sees of the ball.
    std::vector<Sprite*> ballSprites() const;
    void showBall(bool shown);
    Animator& animator() const;
    SoundSource& music() const;

    bool isCamYdir = false;
    // Presses since the last physics step: a press and its release may both fall between two
    // steps, and the press must still drive the ball for one step.
    bool pressedLeft_ = false;
    bool pressedRight_ = false;
};

}  // namespace plimo
