// The forest series' panel: a one-time gate (400 coins or 40 forest lockets), the forest level
// buttons with their padlocks and lockets, and the level choice, loaded in the background
// behind a progress bar as the main menu does it.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine.h"

namespace plimo {

class fmanager : public Behaviour {
public:
    static constexpr const char* kType = "fmanager";

    static constexpr int kCoinPrice = 400;
    static constexpr int kLocketPrice = 40;
    static constexpr double kRefusalSeconds = 2.0;  ///< the locket gate's refusal animation
    static constexpr int kFirstLevel = 76;          ///< the forest's first level, not in `Buttons`

    Object* OpenGetPanels = nullptr;    ///< the forest panel as a whole
    Object* LockandConPanel = nullptr;  ///< the gate: the two ways to open the forest
    Object* levels = nullptr;           ///< the forest level list, shown once open
    std::vector<Button*> Buttons;       ///< forest level buttons from level 77 on: entry i is level i + 77
    Object* firstLocket = nullptr;      ///< the locket picture of level 76
    int FLevelCount = 0;                ///< "ForestCount" read at start
    int LocketCount = 0;                ///< forest lockets earned, counted at start
    int TotalCount = 0;                 ///< the balance as the coin gate read it
    Object* Locket = nullptr;           ///< plays the locket gate's refusal; animation flag "Locket"
    Object* ShopPanel = nullptr;        ///< shown when the coins fall short
    Object* InfoTomato = nullptr;       ///< held-down info pop-ups
    Object* InfoFısh = nullptr;
    Object* LoadingPanel = nullptr;
    Slider* LoadingSync = nullptr;  ///< the loading progress bar
    int GetBtnName = 0;             ///< the forest level chosen last

    static void declare(Declaration<fmanager>& d);

    void onStart() override;

    void OpenCoinorLocketPanel();
    void ExitPanel();
    /// Opens the forest for 400 coins; an open forest is never paid for again.
    void Ocoins();
    void LocketOpen();
    /// A forest level button with level number `btn`.
    void GetButtonName(int btn);
    void InfoDownTomato();
    void InfoUpTomato();
    void InfoDownFısh();
    void InfoUpFısh();
    /// Ends the locket gate's refusal animation; called 2 s after a refused press.
    void SetFalseLocketAnimation();

    /// The level load under way, or null.
    const LoadOperation* loading() const { return load_.get(); }

private:
    void ResetLock();
    void SetLock();
    void SetLocketisGet();
    void openForest();
    Routine StartLoading(int btn);

    std::shared_ptr<const LoadOperation> load_;
};

}  // namespace plimo
