/*
 * Runs the main menu by copying stored progress into members at start and rebuilding most of the
 * visible state every frame. Button handlers mostly change a flag, an index or a stored value, and
 * the frame step then turns these into active objects, so their effect shows on the next frame.
 * Characters for sale and info panels are described by two tables of member pointers, which the
 * loops walk instead of repeating code per character. The sliders work the other way round: they
 * are filled from the prefs at start and written back to them each frame. Level choices load their
 * scene in a routine guarded by `load_`.
 */
#include "menus/menu.h"

#include <string>

#include "state/characters.h"
#include "state/first_entry.h"
#include "state/names.h"
#include "state/prefs_keys.h"

namespace plimo {

namespace {

// What the menu attaches to each character that can be bought, in the order the select
// buttons are refreshed: fish ball, tomato, lemon, yellow head, football.
struct Buyable {
    std::string_view ownedKey;
    // Holds the number stored under `ownedKey`, refreshed by isGetOrNot; the value 1 means owned.
    int menu::*copy;
    Button* menu::*select;
    // Shown while the character is not owned; `owned` below is its counterpart, so one of the two
    // is active at a time.
    Object* menu::*notOwned;
    Object* menu::*owned;
};
// The orange has no row here, so no owned key affects its controls in these loops.
const Buyable kBuyables[] = {
    {keys::isFish, &menu::isFishGet, &menu::FishButton, &menu::FishSelButton, &menu::UseFishselButton},
    {keys::isTomato, &menu::isTomatoGet, &menu::TomatoButton, &menu::TomatoselButton, &menu::UseTomatoselButton},
    {keys::isLemon, &menu::isLemonGet, &menu::LemonButton, &menu::LemonselButton, &menu::UseLemonselButton},
    {keys::isQuillo, &menu::isQuilloGet, &menu::QuilloButton, &menu::QuilloselButton, &menu::UseQuilloselButton},
    {keys::isFootball, &menu::isFootballGet, &menu::FootballButton, &menu::FootbalselButton,
     &menu::UseFootbalselButton},
};

// The main menu's info panels, in the order a set flag wins when several are set.
struct InfoPanel {
    bool menu::*flag;
    Object* menu::*panel;
    // The name handed to need() when SetOpenPanel uses the panel, as these panels are not declared
    // required.
    const char* field;
};
// togglePanel leaves at most one flag set, so the order matters only when flags were set in some
// other way.
const InfoPanel kInfoPanels[] = {
    {&menu::isCoronaPanel, &menu::CoronaPanel, "CoronaPanel"},
    {&menu::isTomatoPanel, &menu::TomatoPanel, "TomatoPanel"},
    {&menu::isOrangePanel, &menu::OrangePanel, "OrangePanel"},
    {&menu::islemonPanel, &menu::lemonPanel, "lemonPanel"},
    {&menu::isFootballPanel, &menu::FootballPanel, "FootballPanel"},
    {&menu::isQuilloPanel, &menu::QuilloPanel, "QuilloPanel"},
};

// Applied through SetLock, this count opens button entries 0 to 73, as far as the list reaches.
constexpr int kTestLevelCount = 74;  // every arena level open
constexpr int kTestCoins = 10000;

}  // namespace

// Each required() belongs to the field named just before it, so a new field must not be put
// between the two. LoadingSync, ChangeCharacter and the info panels carry no such mark; the code
// passes them through need() where they come into use.
void menu::declare(Declaration<menu>& d) {
    d.field("Buttons", &menu::Buttons)
        .required()
        .field("firstLocket", &menu::firstLocket)
        .required()
        .field("LevelCount", &menu::LevelCount)
        .field("LocketCount", &menu::LocketCount)
        .field("LocketText", &menu::LocketText)
        .required()
        .field("Totalstar", &menu::Totalstar)
        .required()
        .field("GetBtnName", &menu::GetBtnName)
        .field("LoadingPanel", &menu::LoadingPanel)
        .required()
        .field("LoadingSync", &menu::LoadingSync)
        .field("Arenalar", &menu::Arenalar)
        .required()
        .field("WhichArenas", &menu::WhichArenas)
        .field("isFish", &menu::isFish)
        .required()
        .field("UseFishButton", &menu::UseFishButton)
        .required()
        .field("CharacterMenu", &menu::CharacterMenu)
        .required()
        .field("isCharacterMenu", &menu::isCharacterMenu)
        .field("CharacterInfo", &menu::CharacterInfo)
        .required()
        .field("OrangePanel", &menu::OrangePanel)
        .field("CoronaPanel", &menu::CoronaPanel)
        .field("TomatoPanel", &menu::TomatoPanel)
        .field("FootballPanel", &menu::FootballPanel)
        .field("QuilloPanel", &menu::QuilloPanel)
        .field("lemonPanel", &menu::lemonPanel)
        .field("isOrangePanel", &menu::isOrangePanel)
        .field("isCoronaPanel", &menu::isCoronaPanel)
        .field("isTomatoPanel", &menu::isTomatoPanel)
        .field("isFootballPanel", &menu::isFootballPanel)
        .field("isQuilloPanel", &menu::isQuilloPanel)
        .field("islemonPanel", &menu::islemonPanel)
        .field("ChangeCharacter", &menu::ChangeCharacter)
        .field("WhichCharacter", &menu::WhichCharacter)
        .field("Characters", &menu::Characters)
        .required()
        .field("FishButton", &menu::FishButton)
        .required()
        .field("TomatoButton", &menu::TomatoButton)
        .required()
        .field("LemonButton", &menu::LemonButton)
        .required()
        .field("FootballButton", &menu::FootballButton)
        .required()
        .field("QuilloButton", &menu::QuilloButton)
        .required()
        .field("isFishGet", &menu::isFishGet)
        .field("isTomatoGet", &menu::isTomatoGet)
        .field("isLemonGet", &menu::isLemonGet)
        .field("isFootballGet", &menu::isFootballGet)
        .field("isQuilloGet", &menu::isQuilloGet)
        .field("FishSelButton", &menu::FishSelButton)
        .required()
        .field("TomatoselButton", &menu::TomatoselButton)
        .required()
        .field("LemonselButton", &menu::LemonselButton)
        .required()
        .field("QuilloselButton", &menu::QuilloselButton)
        .required()
        .field("FootbalselButton", &menu::FootbalselButton)
        .required()
        .field("UseFishselButton", &menu::UseFishselButton)
        .required()
        .field("UseTomatoselButton", &menu::UseTomatoselButton)
        .required()
        .field("UseLemonselButton", &menu::UseLemonselButton)
        .required()
        .field("UseQuilloselButton", &menu::UseQuilloselButton)
        .required()
        .field("UseFootbalselButton", &menu::UseFootbalselButton)
        .required()
        .field("Shops", &menu::Shops)
        .required()
        .field("Settings", &menu::Settings)
        .required()
        .field("GameMscSlider", &menu::GameMscSlider)
        .required()
        .field("SoundSlider", &menu::SoundSlider)
        .required()
        .field("MscCross", &menu::MscCross)
        .required()
        .field("SoundCross", &menu::SoundCross)
        .required()
        .field("GetMusicCount", &menu::GetMusicCount)
        .field("GetSoundCount", &menu::GetSoundCount)
        .field("firstEnter", &menu::firstEnter)
        .field("InGameMusic", &menu::InGameMusic)
        .required()
        .field("ChangeAudio", &menu::ChangeAudio)
        .required()
        .handler("GetButtonName", &menu::GetButtonName)
        .handler("RightSection", &menu::RightSection)
        .handler("LeftSection", &menu::LeftSection)
        .handler("BAck", &menu::BAck)
        .handler("likeust", &menu::likeust)
        .handler("TestGaming", &menu::TestGaming)
        .handler("isPlayOrNot", &menu::isPlayOrNot)
        .handler("GetOrangeCharacter", &menu::GetOrangeCharacter)
        .handler("GetCoronaCharacter", &menu::GetCoronaCharacter)
        .handler("GetTomatoCharacter", &menu::GetTomatoCharacter)
        .handler("GetFootballCharacter", &menu::GetFootballCharacter)
        .handler("GetQuilloCharacter", &menu::GetQuilloCharacter)
        .handler("GetLemonCharacter", &menu::GetLemonCharacter)
        .handler("OpenOrangePanel", &menu::OpenOrangePanel)
        .handler("OpenCoronaPanel", &menu::OpenCoronaPanel)
        .handler("OpenTomatoPanel", &menu::OpenTomatoPanel)
        .handler("OpenFootballPanel", &menu::OpenFootballPanel)
        .handler("OpenQuilloPanel", &menu::OpenQuilloPanel)
        .handler("OpenLemonPanel", &menu::OpenLemonPanel)
        .handler("CloseCharacterInfoPanel", &menu::CloseCharacterInfoPanel)
        .handler("CharacterMenuSet", &menu::CharacterMenuSet)
        .handler("SetCharacter", &menu::SetCharacter)
        .handler("isGetCharacter", &menu::isGetCharacter)
        .handler("SetIngame", &menu::SetIngame)
        .handler("Setsos", &menu::Setsos)
        .handler("OpenSettings", &menu::OpenSettings)
        .handler("OpenShop", &menu::OpenShop)
        .handler("CloseShop", &menu::CloseShop)
        .looksUpChild("Buttons", names::lock)
        .looksUpChild("Buttons", names::locket);
}

// --- engine calls ------------------------------------------------------------------

void menu::onStart() {
    // Runs before anything else because SetCharacter below indexes `Characters` by look, without a
    // bounds check of its own.
    checkLists();
    // The sliders must hold the stored values before the first frame: SetIngame writes slider
    // values back to the prefs and would otherwise replace the player's settings with whatever the
    // sliders showed.
    SetSoundvsMusic();
    Shops->setActive(false);
    Settings->setActive(false);
    WhichArenas = prefs().getInt(keys::Arena);
    LoadingPanel->setActive(false);
    Totalstar->text = std::to_string(prefs().getInt(keys::TotalStar));
    // Both this count and the character below have to be read before SetLock and SetCharacter,
    // which work from the members and not from the prefs.
    LevelCount = prefs().getInt(keys::LevelCount);
    WhichCharacter = prefs().getText(keys::Character);
    CharacterInfo->setActive(false);
    CharacterMenu->setActive(false);
    // Cleared so that SetOpenPanel finds no panel to open on the first frame.
    for (const InfoPanel& p : kInfoPanels) this->*p.flag = false;
    isCharacterMenu = true;  // the first frame shows the character menu
    // Puts all buttons and lockets into the closed state first; SetLock and SetLocketisGet then
    // open what the player has earned. In the opposite order the reset would wipe out their work.
    ResetLock();
    SetLock();
    SetCharacter();
    SetLocketisGet();
    isGetOrNot();
}

void menu::onInput() {
    // The back key leaves the main menu, unless a level is already on its way.
    if (input().keyDown(Key::Escape) && !load_) BAck();
}

void menu::onFrame() {
    // Ownership is refreshed before the steps that depend on it: isPlayOrNot further down reads
    // `isFishGet` from the member.
    isGetOrNot();
    isGetCharacter();
    SetOpenPanel();
    SetBAckGround();
    // Shows the count made at start, unlike the coin balance below, which is read from the prefs
    // each time.
    LocketText->text = std::to_string(LocketCount);
    // Read again each frame: the forest gate may have spent coins meanwhile.
    Totalstar->text = std::to_string(prefs().getInt(keys::TotalStar));
    isGetCharacter();
    isPlayOrNot();
    SetIngame();
    Setsos();
}

void menu::checkLists() const {
    // More pictures than characters are accepted; fewer are an error, since a look index could
    // then point past the end of the list.
    if (Characters.size() < characters::kAll.size())
        scene().contentError(&object(), "field \"Characters\" of menu has " + std::to_string(Characters.size()) +
                                            " entries; it needs " + std::to_string(characters::kAll.size()) +
                                            " (one picture per character, in look order)");
    if (Arenalar.empty())
        scene().contentError(&object(), "field \"Arenalar\" of menu is empty; it needs at least one arena page");
}

// --- level buttons and lockets -------------------------------------------------------

void menu::ResetLock() {
    // Works on every entry, including those beyond the player's progress, so SetLock has only to
    // open buttons and never to close them.
    for (Button* b : Buttons) b->interactable = false;
    firstLocket->setActive(false);
    for (Button* b : Buttons) b->object().requireChild(names::locket).setActive(false);
    // The padlocks stay as the content shows them.
}

void menu::SetLock() {
    // Entry i is level i + 2, so a LevelCount of 3 opens entries 0 to 2, which are levels 2 to 4.
    // Zero opens none, and a count larger than the list ends at the last button.
    for (int i = 0; i < LevelCount && i < static_cast<int>(Buttons.size()); ++i) {
        Button& b = *Buttons[static_cast<size_t>(i)];
        b.object().requireChild(names::lock).setActive(false);
        b.interactable = true;
    }
}

void menu::SetLocketisGet() {
    // Starts from zero so that a repeated call would not count the same lockets twice.
    LocketCount = 0;
    if (prefs().getInt(keys::locket(1)) == 1) {
        firstLocket->setActive(true);
        ++LocketCount;
    }
    // The key alone decides: a locket shows on a locked button too.
    for (size_t i = 0; i < Buttons.size(); ++i) {
        // Number 1 belongs to `firstLocket`, so the list begins at number 2: entry 0 reads locket
        // 2 and entry 4 reads locket 6. A value other than 1 counts as not earned.
        if (prefs().getInt(keys::locket(static_cast<int>(i) + 2)) != 1) continue;
        ++LocketCount;
        Buttons[i]->object().requireChild(names::locket).setActive(true);
    }
}

void menu::GetButtonName(int btn) {
    // The first choice wins: the loading panel covers the menu until the level replaces it.
    if (load_) return;
    // Build index N + 1 has to exist for level N: with 80 scenes the indices end at 79, so level
    // 78 is the last one accepted and level 0 is refused.
    if (btn < 1 || btn + 1 >= engine().sceneCount())
        scene().contentError(&object(), "a level button of menu chose level " + std::to_string(btn) +
                                            ", which has no scene at build index " + std::to_string(btn + 1) +
                                            " (the game has " + std::to_string(engine().sceneCount()) + " scenes)");
    // Passed through need() before the loading panel is shown, because the routine then uses the
    // slider without a check.
    need(LoadingSync, "LoadingSync");
    LoadingPanel->setActive(true);
    GetBtnName = btn;
    // Stored before the routine starts, so the chosen number is in the prefs by the time the
    // level's scene can begin.
    prefs().setInt(keys::GetBtn, btn);
    startRoutine(StartLoading(btn));
}

Routine menu::StartLoading(int btn) {
    // Setting `load_` also blocks the back key and further level choices. It is not reset here, so
    // the block outlasts the load itself.
    load_ = engine().loadSceneAsync(btn + 1);
    // One progress update per frame; without the wait the loop would hold up the frames it depends
    // on.
    while (!load_->done()) {
        LoadingSync->setValue(load_->progress());
        co_await nextFrame();
    }
}

// --- arena pages -----------------------------------------------------------------------

void menu::RightSection() {
    // Also past the last page (a stored page the content no longer has): never further out.
    if (WhichArenas + 1 >= static_cast<int>(Arenalar.size())) return;
    // Hides all pages because SetBAckGround only ever activates one; the old page would otherwise
    // stay visible with the new one. With three pages, index 2 returns above since 2 + 1 reaches
    // the size.
    for (Object* page : Arenalar) page->setActive(false);
    ++WhichArenas;
    prefs().setInt(keys::Arena, WhichArenas);
}

void menu::LeftSection() {
    // Index 0 is the first page. A stored index past the end can still step down: with three
    // pages, a stored 4 becomes 3 and then 2, where a page shows again.
    if (WhichArenas <= 0) return;
    for (Object* page : Arenalar) page->setActive(false);
    --WhichArenas;
    prefs().setInt(keys::Arena, WhichArenas);
}

void menu::SetBAckGround() {
    // Every page the content has can be shown; a stored index beyond them shows none until
    // the player pages back. Pages are hidden only by paging and by SetCharacter.
    if (WhichArenas >= 0 && WhichArenas < static_cast<int>(Arenalar.size()))
        Arenalar[static_cast<size_t>(WhichArenas)]->setActive(true);
}

void menu::isPlayOrNot() {
    if (WhichCharacter == characters::Corona) {
        // With this character chosen the object is hidden and `UseFishButton` is left as it was;
        // its state is set again once another character is chosen.
        isFish->setActive(false);
        return;
    }
    isFish->setActive(true);
    // Follows the owned copy, so isGetOrNot has to have run before this.
    UseFishButton->setActive(isFishGet == 1);
}

void menu::TestGaming() {
    Prefs& p = prefs();
    p.setInt(keys::LevelCount, kTestLevelCount);
    p.setInt(keys::isFish, 1);
    p.setInt(keys::isTomato, 1);
    p.setInt(keys::isQuillo, 1);
    p.setInt(keys::isLemon, 1);
    p.setInt(keys::isFootball, 1);
    p.setInt(keys::typeArena, 1);
    p.setInt(keys::TotalStar, kTestCoins);
    // The counts and locks are worked out in onStart, so loading the scene lets the new values
    // reach the level buttons.
    engine().loadScene(names::MenuScene);
}

void menu::likeust() { engine().phone().openLink(std::string(names::StorePageLink) + std::string(names::AppId)); }

void menu::BAck() { engine().loadScene(names::StartScene); }

// --- characters ------------------------------------------------------------------------

void menu::isGetOrNot() {
    // Writes through the member pointer of each row, so a character added to the table is
    // refreshed here without further code.
    for (const Buyable& b : kBuyables) this->*b.copy = prefs().getInt(b.ownedKey);
}

void menu::isGetCharacter() {
    // Refreshes the copies itself, so the handler gives a current result even when called outside
    // the frame step.
    isGetOrNot();
    for (const Buyable& b : kBuyables) {
        // Exactly 1 counts as owned; 0 or another number leaves the select button disabled and the
        // `notOwned` object shown.
        const bool owned = this->*b.copy == 1;
        (this->*b.select)->interactable = owned;
        (this->*b.notOwned)->setActive(!owned);
        (this->*b.owned)->setActive(owned);
    }
}

void menu::SetCharacter() {
    for (Object* page : Arenalar) page->setActive(false);  // the next frame shows the page again
    // All pictures go off before one comes on, so the former character's picture cannot remain
    // beside the new one.
    for (Object* picture : Characters) picture->setActive(false);
    // The look index comes from the character's stored name, and checkLists has made sure the list
    // covers all known characters.
    Characters[static_cast<size_t>(characters::of(WhichCharacter).lookIndex)]->setActive(true);
}

void menu::choose(std::string_view character) {
    need(ChangeCharacter, "ChangeCharacter").play();
    // The member has to change before SetCharacter is called, since that picks the picture from
    // it. The stored copy is what the next onStart reads.
    WhichCharacter = std::string(character);
    prefs().setText(keys::Character, character);
    SetCharacter();
}

void menu::GetOrangeCharacter() { choose(characters::Orange); }
void menu::GetCoronaCharacter() { choose(characters::Corona); }
void menu::GetTomatoCharacter() { choose(characters::Tomato); }
void menu::GetFootballCharacter() { choose(characters::Football); }
void menu::GetQuilloCharacter() { choose(characters::Quillo); }
void menu::GetLemonCharacter() { choose(characters::Lemon); }

void menu::togglePanel(bool menu::*flag) {
    // Skips the pressed flag so its old value survives for the toggle below. If the tomato flag is
    // set and lemon is pressed, tomato is cleared and lemon becomes true; a second press on lemon
    // makes it false.
    for (const InfoPanel& p : kInfoPanels)
        if (p.flag != flag) this->*p.flag = false;
    this->*flag = !(this->*flag);
}

void menu::OpenOrangePanel() { togglePanel(&menu::isOrangePanel); }
void menu::OpenCoronaPanel() { togglePanel(&menu::isCoronaPanel); }
void menu::OpenTomatoPanel() { togglePanel(&menu::isTomatoPanel); }
void menu::OpenFootballPanel() { togglePanel(&menu::isFootballPanel); }
void menu::OpenQuilloPanel() { togglePanel(&menu::isQuilloPanel); }
void menu::OpenLemonPanel() { togglePanel(&menu::islemonPanel); }

void menu::CloseCharacterInfoPanel() {
    // Clearing the flags is as necessary as hiding the object: with a flag still set, SetOpenPanel
    // would show the panel again on the next frame.
    for (const InfoPanel& p : kInfoPanels) this->*p.flag = false;
    CharacterInfo->setActive(false);
}

// Changes the flag alone; SetOpenPanel applies it on the next frame.
void menu::CharacterMenuSet() { isCharacterMenu = !isCharacterMenu; }

void menu::SetOpenPanel() {
    CharacterMenu->setActive(isCharacterMenu);
    const InfoPanel* open = nullptr;
    for (const InfoPanel& p : kInfoPanels)
        if (this->*p.flag) {
            // Stops at the first set flag, which gives the table order its priority.
            open = &p;
            break;
        }
    // No flag set: the panels stay as they are, so one toggled off stays until it is closed.
    if (!open) return;
    // Activates the chosen panel and hides the others in the same pass, by comparing row addresses
    // within the table.
    for (const InfoPanel& p : kInfoPanels) need(this->*p.panel, p.field).setActive(&p == open);
    CharacterInfo->setActive(true);
}

// --- settings ----------------------------------------------------------------------------

void menu::SetSoundvsMusic() {
    // Applied ahead of the two reads, so that values stored by a first entry are the ones the
    // sliders receive.
    firstEnter = applyFirstEntry(prefs());
    GetSoundCount = prefs().getFloat(keys::Sound);
    GetMusicCount = prefs().getFloat(keys::Music);
    GameMscSlider->setValue(GetMusicCount);
    SoundSlider->setValue(GetSoundCount);
}

void menu::SetIngame() {
    // The menu stores the switches as on or off: a level's in-between level becomes 1.
    const bool music = GameMscSlider->value() != 0.0f;
    // Written each frame, so the slider rules while the menu runs: a different value put into the
    // prefs meanwhile is replaced on the next frame. A slider at 0.4 stores 1, and one at 0 stores
    // 0.
    prefs().setFloat(keys::Music, music ? 1.0f : 0.0f);
    MscCross->setActive(!music);
    InGameMusic->volume = music ? 1.0f : 0.0f;
    // Sound follows the same on-or-off rule as music but sets the volume of `ChangeAudio`, not of
    // `InGameMusic`.
    const bool sound = SoundSlider->value() != 0.0f;
    prefs().setFloat(keys::Sound, sound ? 1.0f : 0.0f);
    SoundCross->setActive(!sound);
    ChangeAudio->volume = sound ? 1.0f : 0.0f;
}

void menu::Setsos() {
    // Derives the crosses from the sliders alone, without writing prefs or volumes; a cross shows
    // when its slider is at exactly 0.
    MscCross->setActive(GameMscSlider->value() == 0.0f);
    SoundCross->setActive(SoundSlider->value() == 0.0f);
}

void menu::OpenSettings() {
    // Settings and shop exclude each other, so each opener also hides the other panel.
    Settings->setActive(true);
    Shops->setActive(false);
}

void menu::OpenShop() {
    Shops->setActive(true);
    Settings->setActive(false);
}

void menu::CloseShop() {
    // Hides both panels, so it closes the settings as well as the shop.
    Shops->setActive(false);
    Settings->setActive(false);
}

}  // namespace plimo
