// The level's ball controller: the whole state of one run (movement, contacts, death and
// continue, finish, HUD) on the object named "Player". Other behaviours of the level read and
// write its public fields by name.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace plimo {

class camerafollow;

class player : public Behaviour {
public:
    static constexpr const char* kType = "player";
    static void declare(Declaration<player>& d);

    // --- movement and contact state ---------------------------------------
    bool left = false;
    bool right = false;
    bool isfollow = false;       ///< true after a right request, false after a left one
    bool isGrounded = false;
    bool JumpTime = false;       ///< airborne: not isGrounded, refreshed every physics step
    bool isinwater = false;
    bool EnemInfo = false;       ///< fright animation while set
    bool isinCark = false;
    bool NoneFollow = false;     ///< the camera stops following
    bool isyay = false;
    bool issagyay = false;
    bool pestil = false;
    bool isexxcorona = false;    ///< a stomp bounce is pending
    bool isstartTime = false;    ///< star pick-up lock

    // --- life and run state -----------------------------------------------
    bool isdeath = false;        ///< killed by a contact
    bool deathhh = false;        ///< dead for good in this life
    bool waterdrown = false;
    int doubleliferedball = 0;   ///< spare lives used by the Tomato: 0 or 1
    bool deathtimeRespawn = false;
    bool checkPo = false;        ///< continue request, served by the next physics step
    std::string checkName;       ///< last checkpoint passed; empty means none
    bool Finish = false;
    bool isPause = false;
    int StarCount = 0;
    int HowManyStar = 0;
    int TotalStar = 0;
    int levelcount = 0;
    int forestlevelCount = 0;
    int GetbtnName = 0;

    // --- profile and motion -----------------------------------------------
    std::string whichcharacter;
    float orangeSpeed = 300.0f;
    int OrangeJumpSpeed = 5500;
    int StartJumpSpeed = 5500;
    std::string AnimNameidle = "idle";
    std::string AnimNameprehoror = "prehorror";
    float power = 0.0f;
    float Distance = 0.0f;
    Body* Rb = nullptr;

    // --- scene kind switches ----------------------------------------------
    bool isBossScene = false;
    bool isballonScene = false;
    bool isSea = false;
    bool isforestarena = false;

    // --- references to scene objects --------------------------------------
    Object* CheckPoint = nullptr;          ///< respawn marker
    Text* CheckPoints = nullptr;           ///< "CHECKPOINT" banner
    Object* Flag = nullptr;
    Slider* DistanceSlider = nullptr;
    Object* DeathPanel = nullptr;
    Object* FinishPanel = nullptr;
    Object* ContinueButton = nullptr;
    Object* PauseButton = nullptr;
    Object* ContinueBtn = nullptr;
    Object* PausePanel = nullptr;
    Text* PausedText = nullptr;
    Slider* GameMscSlider = nullptr;
    Slider* SoundSlider = nullptr;
    Object* GameCross = nullptr;
    Object* SondCross = nullptr;
    Text* StarText = nullptr;
    Text* MenuStarTex = nullptr;
    ParticleEffect* CPart = nullptr;
    Object* ExAnimObj = nullptr;
    ParticleEffect* ExCorona = nullptr;
    ParticleEffect* RedSmoke = nullptr;
    Object* BuubleParticle = nullptr;
    CircleCollider* getCol = nullptr;
    Animator* Yay = nullptr;
    Object* pushelement = nullptr;
    std::vector<Object*> ChangeObject;
    std::vector<Vec3> ChangeObPosition;
    std::vector<float> V1, V2, V3;
    SoundSource* CheckpointAudio = nullptr;
    SoundSource* StarAudio = nullptr;
    SoundSource* FinishAudio = nullptr;
    SoundSource* LoseAudio = nullptr;

    // Found at start (or at the first boss contact).
    std::vector<Object*> allStars;
    camerafollow* Maincamera = nullptr;    ///< the camera follow of "Main Camera"
    SoundSource* JumpSound = nullptr;
    Component* Boss = nullptr;             ///< the boss of the object "Boss"
    float GetMusicCount = 0.0f;
    float GetSoundCount = 0.0f;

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
