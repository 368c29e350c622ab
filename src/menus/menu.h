// The main menu: coin balance and lockets, arena pages with their level buttons, padlocks and
// lockets, the level choice (loaded in the background behind a progress bar), the fish-only
// notice, the character choice with its menu and info panels, and the audio switches. Every
// start rebuilds it from the store; Escape (a phone's back key, a gamepad's start button) is
// the back button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace plimo {

class menu : public Behaviour {
public:
    static constexpr const char* kType = "menu";

    // --- level buttons, lockets and loading ---------------------------------
    std::vector<Button*> Buttons;   ///< arena level buttons from level 2 on: entry i is level i + 2
    Object* firstLocket = nullptr;  ///< the locket picture of level 1
    int LevelCount = 0;             ///< "LevelCount" read at start
    int LocketCount = 0;            ///< arena lockets earned, counted at start
    Text* LocketText = nullptr;
    Text* Totalstar = nullptr;  ///< the coin balance
    int GetBtnName = 0;         ///< the level chosen last
    Object* LoadingPanel = nullptr;
    Slider* LoadingSync = nullptr;  ///< the loading progress bar

    // --- arena pages and the fish-only notice -------------------------------
    std::vector<Object*> Arenalar;    ///< the arena pages in paging order
    int WhichArenas = 0;              ///< the page shown; starts from "Arena"
    Object* isFish = nullptr;         ///< the fish-only notice
    Object* UseFishButton = nullptr;  ///< the notice's button, shown while the fish ball is owned

    // --- characters -----------------------------------------------------------
    Object* CharacterMenu = nullptr;
    bool isCharacterMenu = false;
    Object* CharacterInfo = nullptr;  ///< the frame of the info panels
    Object* OrangePanel = nullptr;
    Object* CoronaPanel = nullptr;
    Object* TomatoPanel = nullptr;
    Object* FootballPanel = nullptr;
    Object* QuilloPanel = nullptr;
    Object* lemonPanel = nullptr;
    bool isOrangePanel = false;
    bool isCoronaPanel = false;
    bool isTomatoPanel = false;
    bool isFootballPanel = false;
    bool isQuilloPanel = false;
    bool islemonPanel = false;
    SoundSource* ChangeCharacter = nullptr;  ///< played on every choice
    std::string WhichCharacter;              ///< the chosen character identifier
    std::vector<Object*> Characters;         ///< six pictures in look order
    Button* FishButton = nullptr;            ///< select buttons, clickable only while owned
    Button* TomatoButton = nullptr;
    Button* LemonButton = nullptr;
    Button* FootballButton = nullptr;
    Button* QuilloButton = nullptr;
    int isFishGet = 0;  ///< ownership keys as last read
    int isTomatoGet = 0;
    int isLemonGet = 0;
    int isFootballGet = 0;
    int isQuilloGet = 0;
    Object* FishSelButton = nullptr;  ///< not-owned states
    Object* TomatoselButton = nullptr;
    Object* LemonselButton = nullptr;
    Object* QuilloselButton = nullptr;
    Object* FootbalselButton = nullptr;
    Object* UseFishselButton = nullptr;  ///< owned states
    Object* UseTomatoselButton = nullptr;
    Object* UseLemonselButton = nullptr;
    Object* UseQuilloselButton = nullptr;
    Object* UseFootbalselButton = nullptr;

    // --- panels and audio settings --------------------------------------------
    Object* Shops = nullptr;
    Object* Settings = nullptr;
    Slider* GameMscSlider = nullptr;  ///< music switch: 0 is off, any other value on
    Slider* SoundSlider = nullptr;    ///< sound-effect switch
    Object* MscCross = nullptr;       ///< shown over the music switch while off
    Object* SoundCross = nullptr;
    float GetMusicCount = 0.0f;  ///< "Music" read at start
    float GetSoundCount = 0.0f;  ///< "Sound" read at start
    int firstEnter = 0;          ///< "FirstEn" after the first-entry rule
    SoundSource* InGameMusic = nullptr;
    SoundSource* ChangeAudio = nullptr;  ///< the menu's effect sound

    static void declare(Declaration<menu>& d);

    void onStart() override;
    void onInput() override;
    void onFrame() override;

    // --- levels and arenas ----------------------------------------------------
    /// A level button with level number `btn`: remembers it and loads its scene in the background.
    void GetButtonName(int btn);
    void RightSection();
    void LeftSection();
    void BAck();
    void likeust();
    /// Opens everything: arena levels, every character, 10000 coins.
    void TestGaming();
    void isPlayOrNot();

    // --- characters -----------------------------------------------------------
    void GetOrangeCharacter();
    void GetCoronaCharacter();
    void GetTomatoCharacter();
    void GetFootballCharacter();
    void GetQuilloCharacter();
    void GetLemonCharacter();
    void OpenOrangePanel();
    void OpenCoronaPanel();
    void OpenTomatoPanel();
    void OpenFootballPanel();
    void OpenQuilloPanel();
    void OpenLemonPanel();
    void CloseCharacterInfoPanel();
    void CharacterMenuSet();
    void SetCharacter();
    void isGetCharacter();

    // --- settings -------------------------------------------------------------
    void SetSoundvsMusic();
    void SetIngame();
    void Setsos();
    void OpenSettings();
    void OpenShop();
    void CloseShop();

    /// The level load under way, or null.
    const LoadOperation* loading() const { return load_.get(); }

private:
    void ResetLock();
    void SetLock();
    void SetLocketisGet();
    void SetBAckGround();
    void isGetOrNot();
    void SetOpenPanel();
    Routine StartLoading(int btn);
    void choose(std::string_view character);
    void togglePanel(bool menu::*flag);
    void checkLists() const;

    std::shared_ptr<const LoadOperation> load_;
};

}  // namespace plimo
