/*
 * Drives the forest panel from stored progress. At start the counts are read once and turned into
 * button states and locket pictures; after that the handlers react to presses. The gate opens by
 * coins or by lockets, and both ways store the same key, which decides whether the gate or the
 * level list is shown. A level choice is remembered in the prefs and handed to a routine that
 * loads the scene and feeds the progress bar, with `load_` marking that a load is under way.
 */
#include "menus/fmanager.h"

#include <string>

#include "state/names.h"
#include "state/prefs_keys.h"

namespace plimo {

void fmanager::declare(Declaration<fmanager>& d) {
    d.field("OpenGetPanels", &fmanager::OpenGetPanels)
        .field("LockandConPanel", &fmanager::LockandConPanel)
        .field("levels", &fmanager::levels)
        .field("Buttons", &fmanager::Buttons)
        .required()
        .field("firstLocket", &fmanager::firstLocket)
        .required()
        .field("FLevelCount", &fmanager::FLevelCount)
        .field("LocketCount", &fmanager::LocketCount)
        .field("TotalCount", &fmanager::TotalCount)
        .field("Locket", &fmanager::Locket)
        .field("ShopPanel", &fmanager::ShopPanel)
        .field("InfoTomato", &fmanager::InfoTomato)
        .required()
        .field("InfoFısh", &fmanager::InfoFısh)
        .required()
        .field("LoadingPanel", &fmanager::LoadingPanel)
        .field("LoadingSync", &fmanager::LoadingSync)
        .field("GetBtnName", &fmanager::GetBtnName)
        .handler("OpenCoinorLocketPanel", &fmanager::OpenCoinorLocketPanel)
        .handler("ExitPanel", &fmanager::ExitPanel)
        .handler("Ocoins", &fmanager::Ocoins)
        .handler("LocketOpen", &fmanager::LocketOpen)
        .handler("GetButtonName", &fmanager::GetButtonName)
        .handler("InfoDownTomato", &fmanager::InfoDownTomato)
        .handler("InfoUpTomato", &fmanager::InfoUpTomato)
        .handler("InfoDownFısh", &fmanager::InfoDownFısh)
        .handler("InfoUpFısh", &fmanager::InfoUpFısh)
        .handler("SetFalseLocketAnimation", &fmanager::SetFalseLocketAnimation)
        .looksUpChild("Buttons", names::Lock)
        .looksUpChild("Buttons", names::Locket);
}

void fmanager::onStart() {
    InfoTomato->setActive(false);
    InfoFısh->setActive(false);
    FLevelCount = prefs().getInt(keys::ForestCount);
    // The reset comes first because it hides and disables what the next two calls selectively show
    // and enable; run later, it would undo them.
    ResetLock();
    SetLock();
    SetLocketisGet();
}

void fmanager::ResetLock() {
    for (Button* b : Buttons) b->interactable = false;
    firstLocket->setActive(false);
    for (Button* b : Buttons) b->object().requireChild(names::Locket).setActive(false);
    // The padlocks stay as the content shows them.
}

void fmanager::SetLock() {
    // The list starts at level 77: "ForestCount" 76 (the first forest level finished) opens entry 0.
    const int open = FLevelCount - (kFirstLevel - 1);
    // With FLevelCount 78, `open` is 78 - 75 = 3, so entries 0 to 2 (levels 77 to 79) unlock. A
    // count of 75 or less gives zero or a negative number and the loop does not run; a count past
    // the list stops at its end.
    for (int i = 0; i < open && i < static_cast<int>(Buttons.size()); ++i) {
        Button& b = *Buttons[static_cast<size_t>(i)];
        b.object().requireChild(names::Lock).setActive(false);
        b.interactable = true;
    }
}

void fmanager::SetLocketisGet() {
    LocketCount = 0;
    // The first forest level's locket has a key of its own; its number's key is never read here.
    if (prefs().getInt(keys::FirstForestLocket) == 1) {
        firstLocket->setActive(true);
        ++LocketCount;
    }
    for (size_t i = 0; i < Buttons.size(); ++i) {
        // Entry i belongs to level i + 77, so entry 0 reads the key of locket 77 and entry 3 that
        // of locket 80.
        if (prefs().getInt(keys::locket(static_cast<int>(i) + kFirstLevel + 1)) != 1) continue;
        ++LocketCount;
        Buttons[i]->object().requireChild(names::Locket).setActive(true);
    }
}

// --- the gate ------------------------------------------------------------------------------

void fmanager::OpenCoinorLocketPanel() {
    need(OpenGetPanels, "OpenGetPanels").setActive(true);
    // Exactly one of the gate and the level list is shown, read anew from the prefs at each
    // opening.
    const bool open = prefs().getInt(keys::Forest) == 1;
    need(LockandConPanel, "LockandConPanel").setActive(!open);
    need(levels, "levels").setActive(open);
}

void fmanager::ExitPanel() { need(OpenGetPanels, "OpenGetPanels").setActive(false); }

void fmanager::openForest() {
    need(LockandConPanel, "LockandConPanel").setActive(false);
    need(levels, "levels").setActive(true);
}

void fmanager::Ocoins() {
    // The gate opens once: pressed again (the gate left on screen), it only shows the levels.
    if (prefs().getInt(keys::Forest) == 1) {
        openForest();
        return;
    }
    TotalCount = prefs().getInt(keys::TotalStar);
    // A balance equal to the price is enough: 400 coins pass and leave 0, 399 lead to the shop
    // panel.
    if (TotalCount < kCoinPrice) {
        need(ShopPanel, "ShopPanel").setActive(true);
        return;
    }
    prefs().setInt(keys::Forest, 1);
    TotalCount -= kCoinPrice;
    prefs().setInt(keys::TotalStar, TotalCount);
    openForest();
}

void fmanager::LocketOpen() {
    // Compares the count taken at start, not the prefs; 40 lockets pass and 39 are refused.
    if (LocketCount < kLocketPrice) {
        need(Locket, "Locket").require<Animator>().setBool(names::LocketParameter, true);
        invoke("SetFalseLocketAnimation", kRefusalSeconds);
        return;
    }
    // The lockets stay: they only show the way in.
    prefs().setInt(keys::Forest, 1);
    openForest();
}

void fmanager::SetFalseLocketAnimation() {
    need(Locket, "Locket").require<Animator>().setBool(names::LocketParameter, false);
}

// --- level choice ------------------------------------------------------------------------------

void fmanager::GetButtonName(int btn) {
    // The first choice wins: the loading panel covers the panel until the level replaces it.
    if (load_) return;
    // Level N sits at build index N + 1, so with 100 scenes the highest level accepted is 98.
    if (btn < 1 || btn + 1 >= engine().sceneCount())
        scene().contentError(&object(), "a level button of fmanager chose level " + std::to_string(btn) +
                                            ", which has no scene at build index " + std::to_string(btn + 1) +
                                            " (the game has " + std::to_string(engine().sceneCount()) + " scenes)");
    // Looked up before the loading panel appears, because StartLoading uses the slider directly.
    need(LoadingSync, "LoadingSync");
    need(LoadingPanel, "LoadingPanel").setActive(true);
    GetBtnName = btn;
    prefs().setInt(keys::GetBtn, btn);
    startRoutine(StartLoading(btn));
}

Routine fmanager::StartLoading(int btn) {
    load_ = engine().loadSceneAsync(btn + 1);
    // Yields once per frame so the bar can move while the scene loads. `load_` is not cleared
    // afterwards, which keeps GetButtonName closed to further choices.
    while (!load_->done()) {
        LoadingSync->setValue(load_->progress());
        co_await nextFrame();
    }
}

// --- info pop-ups ----------------------------------------------------------------------------

void fmanager::InfoDownTomato() { InfoTomato->setActive(true); }
void fmanager::InfoUpTomato() { InfoTomato->setActive(false); }
void fmanager::InfoDownFısh() { InfoFısh->setActive(true); }
void fmanager::InfoUpFısh() { InfoFısh->setActive(false); }

}  // namespace plimo
