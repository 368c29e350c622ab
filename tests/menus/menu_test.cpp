// The main menu on its fixture scene: what it rebuilds from the store at every start, the level
// locks and lockets, the level choice loaded in the background, arena paging, the fish-only
// notice, the back key and the test button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "menu_support.h"
#include "state/prefs_keys.h"

namespace plimo {
namespace {

using test::MenuGame;

// Counted from level 2 because the first level's button is checked apart from the locks. Entry i
// belongs to level i + 2: entry 0 is level 2 and entry 10 is level 12.
constexpr int kButtons = 11;  // levels 2 to 12
// The order is the page number the menu keeps under keys::Arena, so 4 means "Beach". These are
// object names used in paths, not the labels the player reads.
const char* const kPages[] = {"Green Hills", "Underground", "Darkness", "Clouds", "Beach", "Deep Sea", "Dangerous"};

std::string levelButton(int level) { return "Canvas/Levels/Level " + std::to_string(level); }
std::string page(int i) { return std::string("Canvas/Arenas/") + kPages[i]; }

/// The pages on screen, by index.
std::vector<int> pagesShown(MenuGame& g) {
    // A list rather than one index, so that a test can tell no page, or two pages at once, from
    // the expected single one. The 7 below must match the length of kPages.
    std::vector<int> on;
    for (int i = 0; i < 7; ++i)
        if (g.shown(page(i))) on.push_back(i);
    return on;
}

// Opening and running are kept apart here: the checks before run() see the scene as its file
// describes it, those after it see what the menu's start made of an empty store.
TEST(MainMenu, AnEmptyStoreOpensPageZeroWithNothingEarned) {
    MenuGame g;
    g.open("menu");
    EXPECT_EQ(g.text("Canvas/Coins"), "coins");  // the content's own text until the start
    // All seven pages are active in the content, so a single page after the first frame proves
    // that the start hid the other six.
    EXPECT_EQ(pagesShown(g).size(), 7u);
    g.run();
    EXPECT_EQ(pagesShown(g), std::vector<int>{0});
    EXPECT_EQ(g.text("Canvas/Coins"), "0");
    EXPECT_EQ(g.text("Canvas/Lockets"), "0");
    EXPECT_TRUE(g.of<Button>(levelButton(1)).interactable);
    for (int level = 2; level <= 12; ++level) {
        SCOPED_TRACE(level);
        // The lock is the reverse of the button being open, while the locket depends on its own
        // key. With nothing stored, the lock shows and the locket doesn't.
        EXPECT_FALSE(g.of<Button>(levelButton(level)).interactable);
        EXPECT_TRUE(g.shown(levelButton(level) + "/lock"));
        EXPECT_FALSE(g.shown(levelButton(level) + "/locket"));
    }
    EXPECT_FALSE(g.shown(levelButton(1) + "/locket"));
    EXPECT_FALSE(g.shown("Canvas/Loading"));
    EXPECT_FALSE(g.shown("Canvas/Shop"));
    EXPECT_FALSE(g.shown("Canvas/Settings"));
    // The character menu, with the orange.
    EXPECT_TRUE(g.shown("Canvas/CharacterMenu"));
    EXPECT_TRUE(g.shown("Canvas/CharacterMenu/Pictures/Orange"));
    for (const char* other : {"Corona", "Tomato", "Football", "Quillo", "Lemon"})
        EXPECT_FALSE(g.shown(std::string("Canvas/CharacterMenu/Pictures/") + other)) << other;
    EXPECT_FALSE(g.shown("Canvas/CharacterInfo"));
    // The first entry's audio defaults.
    EXPECT_EQ(g.prefs().getInt(keys::FirstEn), 1);
    EXPECT_EQ(g.prefs().getFloat(keys::Music), 1.0f);
    EXPECT_EQ(g.prefs().getFloat(keys::Sound), 1.0f);
    EXPECT_FALSE(g.stored(keys::Arena));  // nothing paged, nothing written
}

// --- locks and lockets ----------------------------------------------------------------------

struct UnlockCase {
    int levelCount;
    int open;  ///< entries of Buttons open, from the first
};

// The last two cases go outside the range of the buttons: 200 opens the eleven there are, and -3
// opens none, without an error.
TEST(MainMenu, LevelCountOpensThatManyButtonsAfterTheFirstLevel) {
    for (UnlockCase c : {UnlockCase{0, 0}, {1, 1}, {5, 5}, {11, 11}, {200, kButtons}, {-3, 0}}) {
        SCOPED_TRACE(c.levelCount);
        MenuGame g;
        g.prefs().setInt(keys::LevelCount, c.levelCount);
        g.start("menu");
        // The field keeps the stored number as it is, even 200 or -3; only the effect on the
        // buttons is bounded.
        EXPECT_EQ(g.mainMenu().LevelCount, c.levelCount);
        EXPECT_TRUE(g.of<Button>(levelButton(1)).interactable);
        for (int i = 0; i < kButtons; ++i) {
            SCOPED_TRACE(i);
            // With 5 stored, entries 0 to 4 are open, which are levels 2 to 6; level 7 is the
            // first one locked.
            const bool open = i < c.open;
            EXPECT_EQ(g.of<Button>(levelButton(i + 2)).interactable, open);
            EXPECT_EQ(g.shown(levelButton(i + 2) + "/lock"), !open);
        }
        EXPECT_EQ(g.prefs().getInt(keys::LevelCount), c.levelCount);  // read, never written
    }
}

struct LocketCase {
    const char* name;
    std::vector<int> earned;   ///< locket keys written 1
    std::vector<int> shownOn;  ///< levels whose locket shows
    // Counts the lockets that have a button to show on. Keys 1, 2, 12 and 13 give 3, because level
    // 13 has no button in this scene.
    int count;
};

// LevelCount stays unwritten in every case, so the buttons from level 2 on are locked while their
// lockets are checked.
TEST(MainMenu, LocketsShowWhereTheirKeySaysEvenOnLockedButtons) {
    const LocketCase cases[] = {
        {"none", {}, {}, 0},
        {"level5WhileLocked", {5}, {5}, 1},
        {"firstLevel", {1}, {1}, 1},
        {"severalAndOneBeyondTheButtons", {1, 2, 12, 13}, {1, 2, 12}, 3},
    };
    for (const LocketCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        for (int level : c.earned) g.prefs().setInt(keys::locket(level), 1);
        // No case earns level 7, so this write never undoes one from the loop above.
        g.prefs().setInt(keys::locket(7), 0);  // written 0: not earned
        g.start("menu");
        for (int level = 1; level <= 12; ++level) {
            const bool expected = std::find(c.shownOn.begin(), c.shownOn.end(), level) != c.shownOn.end();
            EXPECT_EQ(g.shown(levelButton(level) + "/locket"), expected) << level;
        }
        EXPECT_EQ(g.mainMenu().LocketCount, c.count);
        EXPECT_EQ(g.text("Canvas/Lockets"), std::to_string(c.count));
        EXPECT_FALSE(g.of<Button>(levelButton(5)).interactable);  // lockets open nothing
    }
}

// --- choosing a level ------------------------------------------------------------------------

struct ChoiceCase {
    int level;
    const char* button;  ///< path of the clicked button
    const char* menuScene;
    // Runs before the scene starts, since the menus read the store in their start. A plain
    // function pointer is enough because the lambdas capture nothing.
    void (*unlock)(Prefs&);
};

// The load reports its progress over a few frames; the bar shows, in every frame, the progress
// the loader reported in that frame, and the level replaces the menu once the load completes.
TEST(LevelChoice, WritesGetBtnAndLoadsBuildIndexNPlusOneBehindTheProgressBar) {
    // Each case stores just what its button needs. Level 12 is entry 10 of the buttons, so it
    // takes a LevelCount of 11; level 1 needs nothing.
    const ChoiceCase cases[] = {
        {1, "Canvas/Levels/Level 1", "menu", [](Prefs&) {}},
        {12, "Canvas/Levels/Level 12", "menu", [](Prefs& p) { p.setInt(keys::LevelCount, 11); }},
        {76, "Canvas/Forest/Levels/Level 76", "forest", [](Prefs& p) { p.setInt(keys::Forest, 1); }},
        {78, "Canvas/Forest/Levels/Level 78", "forest",
         [](Prefs& p) {
             p.setInt(keys::Forest, 1);
             p.setInt(keys::ForestCount, 77);
         }},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.level);
        MenuGame g;
        c.unlock(g.prefs());
        g.start(c.menuScene);
        // Decides which component is asked for the load and the chosen level further down, and
        // whether the forest has to be opened with its button first.
        const bool forest = c.level >= fmanager::kFirstLevel;
        if (forest) g.click("Canvas/ForestButton");
        EXPECT_FALSE(g.shown("Canvas/Loading"));
        EXPECT_FALSE(g.stored(keys::GetBtn));

        g.click(c.button);
        // The click's frame has run and the menu is still the scene: the load goes on in the
        // background, so the panel and the bar can be examined.
        ASSERT_EQ(g.sceneName(), c.menuScene);
        EXPECT_EQ(g.prefs().getInt(keys::GetBtn), c.level);
        EXPECT_TRUE(g.obj("Canvas/Loading").activeInHierarchy());
        const LoadOperation* load = forest ? g.forest().loading() : g.mainMenu().loading();
        ASSERT_NE(load, nullptr);
        EXPECT_EQ(forest ? g.forest().GetBtnName : g.mainMenu().GetBtnName, c.level);
        Slider& bar = g.of<Slider>("Canvas/Loading/Bar");
        EXPECT_EQ(bar.value(), 0.0f);

        std::vector<float> shownProgress{bar.value()};
        // The limit of ten frames turns a load that never completes into a failed scene check
        // below instead of an endless loop.
        for (int frame = 0; frame < 10 && g.sceneName() == c.menuScene; ++frame) {
            // Read before the frame runs, because that is the value the bar takes in it. Read
            // afterwards, the load could already be further on than the bar.
            const float reported = load->progress();
            g.run();
            // The bar and the load belong to the menu, so neither may be touched once the level
            // has replaced it.
            if (g.sceneName() != c.menuScene) break;
            EXPECT_EQ(bar.value(), reported);
            shownProgress.push_back(bar.value());
        }
        EXPECT_EQ(g.sceneName(), "level" + std::to_string(c.level));
        // The start-up scene and the menu take build indices 0 and 1, so level 12 is at 13 and
        // level 76 at 77.
        EXPECT_EQ(g.h.scene().buildIndex(), c.level + 1);
        // The first entry is the 0 seen after the click, so three entries mean at least two more
        // frames with the bar visible. The loop below then requires a rise in each of them.
        EXPECT_GE(shownProgress.size(), 3u) << "the bar moved through the load";
        for (size_t i = 1; i < shownProgress.size(); ++i) EXPECT_GT(shownProgress[i], shownProgress[i - 1]);
    }
}

// LevelCount 5 opens levels 2 to 6, so the second click is on an open button. What stops it is the
// load under way, not a lock.
TEST(LevelChoice, AChoiceWhileALevelLoadsIsIgnored) {
    MenuGame g;
    g.prefs().setInt(keys::LevelCount, 5);
    g.start("menu");
    g.click(levelButton(3));
    g.click(levelButton(5));  // the loading panel covers the menu; a click on it goes nowhere
    EXPECT_EQ(g.prefs().getInt(keys::GetBtn), 3);
    g.run(10);
    EXPECT_EQ(g.sceneName(), "level3");
}

TEST(LevelChoice, ALevelWithNoSceneIsAContentErrorNamingTheMenu) {
    MenuGame g;
    g.start("menu");
    try {
        // Called directly rather than through a button, so that the error reaches this test
        // instead of stopping the runtime within a frame. Level 200 would need build index 201,
        // and the last one is 123.
        g.mainMenu().GetButtonName(200);  // the game has 124 scenes
        ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("object \"Menu\""), std::string::npos) << what;
        EXPECT_NE(what.find("level 200"), std::string::npos) << what;
    }
    // A refused choice leaves no trace: the scene is checked before the level is stored or the
    // panel opened.
    EXPECT_FALSE(g.stored(keys::GetBtn));
    EXPECT_FALSE(g.shown("Canvas/Loading"));
}

// --- arena pages -----------------------------------------------------------------------------

TEST(ArenaPaging, StaysWithinTheFirstAndTheLastPageAndShowsEveryPage) {
    MenuGame g;
    g.start("menu");
    g.click("Canvas/Left");  // on page 0: nothing happens, nothing is written
    EXPECT_EQ(g.mainMenu().WhichArenas, 0);
    EXPECT_FALSE(g.stored(keys::Arena));
    EXPECT_EQ(pagesShown(g), std::vector<int>{0});
    for (int next = 1; next <= 6; ++next) {
        g.click("Canvas/Right");
        EXPECT_EQ(g.prefs().getInt(keys::Arena), next);
        EXPECT_EQ(pagesShown(g), std::vector<int>{next}) << "page " << next << " is shown";
    }
    // The seventh page, "DANGEROUS ARENA", is on screen; the right arrow goes no further.
    g.prefs().setInt(keys::Arena, 99);  // so that a write would show
    g.click("Canvas/Right");
    EXPECT_EQ(g.mainMenu().WhichArenas, 6);
    // The 99 survives, so the refused click wrote nothing. The menu also went by its own field,
    // not by the store, or it would have taken 99 for its page.
    EXPECT_EQ(g.prefs().getInt(keys::Arena), 99);
    EXPECT_EQ(pagesShown(g), std::vector<int>{6});
    g.click("Canvas/Left");
    // One less than the field's 6, not one less than the 99 in the store.
    EXPECT_EQ(g.prefs().getInt(keys::Arena), 5);
    EXPECT_EQ(pagesShown(g), std::vector<int>{5});
}

TEST(ArenaPaging, TheMenuReopensOnThePageLastShown) {
    MenuGame g;
    g.prefs().setInt(keys::Arena, 4);
    g.start("menu");
    EXPECT_EQ(pagesShown(g), std::vector<int>{4});
}

TEST(ArenaPaging, AStoredPageBeyondTheLastShowsNoneUntilThePlayerPagesBack) {
    MenuGame g;
    g.prefs().setInt(keys::Arena, 7);  // seven pages: 0 to 6
    g.start("menu");
    // The start takes the stored 7 as it is, and it equals no page's index, so every page is
    // hidden.
    EXPECT_TRUE(pagesShown(g).empty());
    g.click("Canvas/Right");  // never further out
    EXPECT_EQ(g.mainMenu().WhichArenas, 7);
    EXPECT_EQ(g.prefs().getInt(keys::Arena), 7);
    // One step back from 7 is 6, the last page, and from there paging works as usual.
    g.click("Canvas/Left");
    EXPECT_EQ(pagesShown(g), std::vector<int>{6});
    g.click("Canvas/Left");
    EXPECT_EQ(pagesShown(g), std::vector<int>{5});
}

// --- the fish-only notice ----------------------------------------------------------------------

struct NoticeCase {
    const char* character;
    int fishOwned;
    bool notice, useFish;
};

// The name is compared exactly: "corona" counts as another character and keeps the notice up.
// Owning the fish decides only whether the button is offered.
TEST(FishNotice, ShowsUnlessTheFishIsChosenWithItsButtonWhileTheFishIsOwned) {
    for (NoticeCase c : {NoticeCase{"", 0, true, false},
                         {"Tomato", 0, true, false},
                         {"Tomato", 1, true, true},
                         {"corona", 1, true, true},
                         {"Corona", 1, false, false}}) {
        SCOPED_TRACE(std::string(c.character) + " " + std::to_string(c.fishOwned));
        MenuGame g;
        g.prefs().setText(keys::Character, c.character);
        g.prefs().setInt(keys::isFish, c.fishOwned);
        g.start("menu");
        EXPECT_EQ(g.shown("Canvas/FishNotice"), c.notice);
        // shown() reads the object's own flag and not its parent's, so the button's state means
        // nothing while the notice around it is hidden.
        if (c.notice) {
            EXPECT_EQ(g.shown("Canvas/FishNotice/UseFish"), c.useFish);
        }
    }
}

// With no character stored, owning the fish is not enough to hide the notice. click() runs exactly
// one frame, so the choice and the hiding both happen in it.
TEST(FishNotice, ChoosingTheFishHidesItInTheSameFrame) {
    MenuGame g;
    g.prefs().setInt(keys::isFish, 1);
    g.start("menu");
    ASSERT_TRUE(g.shown("Canvas/FishNotice"));
    g.click("Canvas/FishNotice/UseFish");
    EXPECT_EQ(g.prefs().getText(keys::Character), "Corona");
    EXPECT_FALSE(g.shown("Canvas/FishNotice"));
}

// --- leaving -----------------------------------------------------------------------------------

TEST(MainMenuBack, TheBackButtonAndTheBackKeyOpenTheStartScene) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "Escape" : "button");
        MenuGame g;
        g.start("menu");
        // A further frame without input shows that the menu doesn't leave by itself before the
        // button or the key is used.
        g.run();
        EXPECT_EQ(g.sceneName(), "menu");
        if (key) g.press(Key::Escape);
        else g.click("Canvas/Back");
        EXPECT_EQ(g.sceneName(), "giris");
    }
}

// The key is dropped, not kept for later: after ten more frames the scene is the level, not the
// start scene.
TEST(MainMenuBack, TheBackKeyWaitsForALevelOnItsWay) {
    MenuGame g;
    g.start("menu");
    g.click(levelButton(1));
    g.press(Key::Escape);
    EXPECT_EQ(g.sceneName(), "menu");
    g.run(10);
    EXPECT_EQ(g.sceneName(), "level1");
}

TEST(TestGaming, OpensEveryArenaLevelAndCharacterWithTenThousandCoins) {
    MenuGame g;
    g.start("menu");
    // Kept only to compare addresses. The reload replaces this object, so the pointer must not be
    // followed after the click.
    Object* before = &g.obj("Menu");
    g.click("Canvas/Test");
    EXPECT_EQ(g.prefs().getInt(keys::LevelCount), 74);
    for (std::string_view k : {keys::isFish, keys::isTomato, keys::isQuillo, keys::isLemon, keys::isFootball})
        EXPECT_EQ(g.prefs().getInt(k), 1) << k;
    EXPECT_EQ(g.prefs().getInt(keys::typeArena), 1);
    EXPECT_EQ(g.prefs().getInt(keys::TotalStar), 10000);
    // The menu was loaded again and rebuilt from the store.
    EXPECT_EQ(g.sceneName(), "menu");
    // The scene has the same name before and after, so only a different object proves that it was
    // loaded again.
    EXPECT_NE(&g.obj("Menu"), before);
    // The click's frame ends with the new menu built but not started; its start, in this frame,
    // fills in the coins and opens the buttons.
    g.run();
    EXPECT_EQ(g.text("Canvas/Coins"), "10000");
    for (int level = 1; level <= 12; ++level) EXPECT_TRUE(g.of<Button>(levelButton(level)).interactable) << level;
    for (const char* c : {"Corona", "Tomato", "Football", "Quillo", "Lemon"})
        EXPECT_TRUE(g.of<Button>(std::string("Canvas/CharacterMenu/Select/") + c).interactable) << c;
}

}  // namespace
}  // namespace plimo
