// The forest series on its fixture (the gate and levels 76 to 116) and inside the main menu
// fixture: unlocks and lockets, the gate opened once with coins or lockets, the refusal, the
// info pop-ups and the forest title in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_support.h"
#include "state/prefs_keys.h"

namespace plimo {
namespace {

using test::MenuGame;

// Level 76 is left out of the count because it follows rules of its own: its button does not
// depend on ForestCount, and its locket has a separate key.
constexpr int kForestButtons = 40;  // levels 77 to 116

std::string forestButton(int level) { return "Canvas/Forest/Levels/Level " + std::to_string(level); }

// The number of open buttons is ForestCount minus 75, held between 0 and 40. A count of 80 opens
// five, levels 77 to 81; 75 opens none; 200 would give 125 and stops at 40.
TEST(ForestLevels, ForestCountOpensTheButtonsFromLevel77) {
    struct Case {
        int forestCount;  ///< -1: never written
        int open;
    };
    for (Case c : {Case{-1, 0}, {75, 0}, {76, 1}, {80, 5}, {116, kForestButtons}, {200, kForestButtons}}) {
        SCOPED_TRACE(c.forestCount);
        MenuGame g;
        // Skipping the write for -1 tests the missing key itself, not a stored number.
        if (c.forestCount >= 0) g.prefs().setInt(keys::ForestCount, c.forestCount);
        g.start("forest");
        for (int i = 0; i < kForestButtons; ++i) {
            SCOPED_TRACE(i);
            const bool open = i < c.open;
            // Index 0 is level 77, so i below c.open picks the first c.open levels of the series.
            EXPECT_EQ(g.of<Button>(forestButton(i + 77)).interactable, open);
            EXPECT_EQ(g.shown(forestButton(i + 77) + "/Lock"), !open);
        }
        EXPECT_TRUE(g.of<Button>(forestButton(76)).interactable);  // the first forest level, once open
    }
}

// Four lockets are written and two count: F1, shown on level 76, and the one for level 78. The
// keys for levels 76 and 5 must add nothing to LocketCount.
TEST(ForestLevels, TheFirstLevelsLocketIsF1AndTheOthersTheirNumbers) {
    MenuGame g;
    g.prefs().setInt(keys::FirstForestLocket, 1);
    g.prefs().setInt(keys::locket(78), 1);
    g.prefs().setInt(keys::locket(76), 1);  // written by the level, never read here
    g.prefs().setInt(keys::locket(5), 1);   // an arena locket
    g.start("forest");
    EXPECT_TRUE(g.shown(forestButton(76) + "/Locket"));
    EXPECT_FALSE(g.shown(forestButton(77) + "/Locket"));
    EXPECT_TRUE(g.shown(forestButton(78) + "/Locket"));
    EXPECT_FALSE(g.of<Button>(forestButton(78)).interactable);  // a locket opens nothing
    EXPECT_EQ(g.forest().LocketCount, 2);
}

TEST(ForestLevels, WithoutF1TheFirstLocketIsHidden) {
    MenuGame g;
    // The numbered key for level 76 is set alone, to show that it cannot stand in for F1.
    g.prefs().setInt(keys::locket(76), 1);
    g.start("forest");
    EXPECT_FALSE(g.shown(forestButton(76) + "/Locket"));
    EXPECT_EQ(g.forest().LocketCount, 0);
}

// --- the gate ------------------------------------------------------------------------------------

TEST(ForestGate, ThePanelShowsTheGateUntilTheForestIsOpen) {
    for (int open : {0, 1}) {
        SCOPED_TRACE(open);
        MenuGame g;
        g.prefs().setInt(keys::Forest, open);
        g.start("forest");
        // The panel starts hidden in both cases; an open forest does not open it by itself.
        EXPECT_FALSE(g.shown("Canvas/Forest"));
        g.click("Canvas/ForestButton");
        EXPECT_TRUE(g.shown("Canvas/Forest"));
        EXPECT_EQ(g.shown("Canvas/Forest/Gate"), open == 0);
        EXPECT_EQ(g.shown("Canvas/Forest/Levels"), open == 1);
        g.click("Canvas/Forest/Close");
        EXPECT_FALSE(g.shown("Canvas/Forest"));
    }
}

// One press on the coin gate: the balance before, whether it opens, and the balance left.
struct CoinCase {
    int balance;
    bool opens;
    int after;
};

// The limit is inclusive and exactly 400 is taken: 400 leaves 0, 1000 leaves 600, and 399 is
// refused and stays 399.
TEST(ForestGate, FourHundredCoinsOpenItAndAreTaken) {
    for (CoinCase c : {CoinCase{399, false, 399}, {400, true, 0}, {1000, true, 600}}) {
        SCOPED_TRACE(c.balance);
        MenuGame g;
        g.prefs().setInt(keys::TotalStar, c.balance);
        g.start("forest");
        g.click("Canvas/ForestButton");
        g.click("Canvas/Forest/Gate/Coins");
        EXPECT_EQ(g.prefs().getInt(keys::Forest), c.opens ? 1 : 0);
        // A key never written also reads as 0, so this checks separately that a refusal stores
        // nothing at all.
        EXPECT_EQ(g.stored(keys::Forest), c.opens);
        EXPECT_EQ(g.prefs().getInt(keys::TotalStar), c.after);
        // Too few coins lead to the shop, while the gate stays in place.
        EXPECT_EQ(g.shown("Canvas/Shop"), !c.opens);
        EXPECT_EQ(g.shown("Canvas/Forest/Gate"), !c.opens);
        EXPECT_EQ(g.shown("Canvas/Forest/Levels"), c.opens);
    }
}

TEST(ForestGate, AnOpenForestIsNeverPaidForAgain) {
    for (bool byCoins : {true, false}) {
        SCOPED_TRACE(byCoins ? "opened with coins" : "opened earlier");
        MenuGame g;
        g.prefs().setInt(keys::TotalStar, 1000);
        if (!byCoins) g.prefs().setInt(keys::Forest, 1);
        g.start("forest");
        g.click("Canvas/ForestButton");
        if (byCoins) g.click("Canvas/Forest/Gate/Coins");
        // Read after the possible payment, so it is 600 when the gate was paid for here and 1000
        // when the forest was already open.
        const int balance = g.prefs().getInt(keys::TotalStar);
        EXPECT_EQ(balance, byCoins ? 600 : 1000);
        // The gate is off screen; a call that reaches the handler anyway only shows the levels.
        g.forest().Ocoins();
        // Called twice because one charge would not show everything: from 600, a paying handler
        // would drop to 200 on the first call and then, being short of 400, bring up the shop on
        // the second. The checks below rule out both.
        g.forest().Ocoins();
        EXPECT_EQ(g.prefs().getInt(keys::TotalStar), balance);
        EXPECT_EQ(g.prefs().getInt(keys::Forest), 1);
        EXPECT_FALSE(g.shown("Canvas/Forest/Gate"));
        EXPECT_TRUE(g.shown("Canvas/Forest/Levels"));
        EXPECT_FALSE(g.shown("Canvas/Shop"));
    }
}

TEST(ForestGate, TheMainMenuShowsTheBalanceTheGateLeft) {
    MenuGame g;
    g.prefs().setInt(keys::TotalStar, 450);
    g.start("menu");
    g.click("Canvas/ForestButton");
    g.click("Canvas/Forest/Gate/Coins");
    EXPECT_EQ(g.prefs().getInt(keys::TotalStar), 50);
    EXPECT_EQ(g.text("Canvas/Coins"), "50");  // the same frame's per-frame step read it again
    EXPECT_EQ(g.shop().TotalStar, 450);       // the shop keeps the balance it started with
}

/// Writes the first forest locket and `more` forest lockets from level 77 on.
void earnForestLockets(Prefs& p, int more) {
    // F1 counts as one locket itself, so the total is more + 1. With more up to 40, the numbered
    // keys stay within levels 77 to 116.
    p.setInt(keys::FirstForestLocket, 1);
    for (int i = 0; i < more; ++i) p.setInt(keys::locket(77 + i), 1);
}

// 39 numbered lockets and F1 make exactly 40, the smallest count that opens the gate.
TEST(ForestGate, FortyLocketsOpenItAndStay) {
    MenuGame g;
    earnForestLockets(g.prefs(), 39);
    // Ten coins are far below the coin price, so the opening can only come from the lockets, and
    // the unchanged balance shows that no coins went with them.
    g.prefs().setInt(keys::TotalStar, 10);
    g.start("forest");
    ASSERT_EQ(g.forest().LocketCount, 40);
    g.click("Canvas/ForestButton");
    g.click("Canvas/Forest/Gate/Lockets");
    EXPECT_EQ(g.prefs().getInt(keys::Forest), 1);
    EXPECT_FALSE(g.shown("Canvas/Forest/Gate"));
    EXPECT_TRUE(g.shown("Canvas/Forest/Levels"));
    EXPECT_EQ(g.forest().LocketCount, 40);
    EXPECT_EQ(g.prefs().getInt(keys::locket(77)), 1);
    EXPECT_EQ(g.prefs().getInt(keys::TotalStar), 10);
    EXPECT_FALSE(g.of<Animator>("Canvas/Forest/Gate/Refusal").getBool("Locket"));
}

// 38 numbered lockets and F1 make 39, one short.
TEST(ForestGate, ThirtyNineLocketsPlayTheRefusalForTwoSeconds) {
    MenuGame g;
    earnForestLockets(g.prefs(), 38);
    g.start("forest");
    ASSERT_EQ(g.forest().LocketCount, 39);
    g.click("Canvas/ForestButton");
    Animator& refusal = g.of<Animator>("Canvas/Forest/Gate/Refusal");
    g.click("Canvas/Forest/Gate/Lockets");
    const double refusedAt = g.h.runtime.time();
    EXPECT_TRUE(refusal.getBool("Locket"));
    EXPECT_FALSE(g.stored(keys::Forest));
    EXPECT_TRUE(g.shown("Canvas/Forest/Gate"));
    // 2 s is 120 frames after the refusal's frame: still on in the 119th, off in the 120th.
    g.run(119);
    EXPECT_TRUE(refusal.getBool("Locket"));
    // 119 frames are about 1.983 s, just under the two seconds.
    EXPECT_LT(g.h.runtime.time() - refusedAt, fmanager::kRefusalSeconds);
    g.run();
    EXPECT_FALSE(refusal.getBool("Locket"));
    // The end of the refusal must only clear the animation; the forest stays unopened and its key
    // unwritten.
    EXPECT_FALSE(g.stored(keys::Forest));
    EXPECT_TRUE(g.shown("Canvas/Forest/Gate"));
}

// --- pop-ups and title ----------------------------------------------------------------------------

TEST(ForestInfo, APopUpShowsWhileItsTriggerIsHeld) {
    MenuGame g;
    g.start("menu");
    g.click("Canvas/ForestButton");
    for (const char* which : {"Tomato", "Fish"}) {
        SCOPED_TRACE(which);
        const std::string info = std::string("Canvas/Forest/") + which + "Info";
        Button& trigger = g.of<Button>(std::string("Canvas/Forest/") + which + "InfoTrigger");
        EXPECT_FALSE(g.shown(info));
        // Press and release are called separately, because a click would not leave the trigger
        // held for the frames in between.
        trigger.press();
        g.run(5);
        EXPECT_TRUE(g.shown(info));
        trigger.release(false);
        // Checked without running a frame after the release, so the pop-up must hide within the
        // release itself.
        EXPECT_FALSE(g.shown(info));
    }
}

// Only the exact text "Turkish" gives the Turkish title; "turkish", "English" and an empty setting
// all give "Forest".
TEST(ForestTitle, SpeaksTheStoredLanguageEachTimeTheLevelsShow) {
    for (const char* language : {"", "English", "turkish", "Turkish"}) {
        SCOPED_TRACE(language);
        MenuGame g;
        g.prefs().setText(keys::Language, language);
        // With the forest open the button shows the levels, which carry the title, and not the
        // gate.
        g.prefs().setInt(keys::Forest, 1);
        g.start("menu");
        EXPECT_EQ(g.text("Canvas/Forest/Levels/Title"), "title");  // hidden: not yet applied
        g.click("Canvas/ForestButton");
        EXPECT_EQ(g.text("Canvas/Forest/Levels/Title"), std::string(language) == "Turkish" ? "Orman" : "Forest");
    }
}

TEST(ForestTitle, ALanguageSwitchShowsTheNextTimeTheLevelsShow) {
    MenuGame g;
    g.prefs().setInt(keys::Forest, 1);
    g.start("menu");
    g.click("Canvas/ForestButton");
    ASSERT_EQ(g.text("Canvas/Forest/Levels/Title"), "Forest");
    g.click("Canvas/Forest/Close");
    g.click("Canvas/SettingsButton");
    g.click("Canvas/Settings/Turkish");
    // The switch is made while the levels are hidden, so the old title remains; the text is set
    // again when they next show.
    EXPECT_EQ(g.text("Canvas/Forest/Levels/Title"), "Forest");
    g.click("Canvas/ForestButton");
    EXPECT_EQ(g.text("Canvas/Forest/Levels/Title"), "Orman");
}

}  // namespace
}  // namespace plimo
