// The shipped main menu as a player meets it: the game's own scene on the real engine, a store
// in a temporary folder, presses at the window pixels where the widgets are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/mng.h"
#include "shipped_menu.h"
#include "state/prefs_keys.h"

namespace plimo {
namespace {

using test::ShippedGame;

struct Page {
    const char* name;
    int first, last;
};
constexpr Page kPages[] = {{"Green Hills", 1, 11},     {"Underground", 12, 22},      {"Darkness", 23, 33},
                           {"Clouds", 34, 44},         {"California Beach", 45, 55}, {"Deep Sea", 56, 65},
                           {"Dangerous Arena", 66, 75}};
/// The levels that have a scene: "level1", "level2", ... in the manifest.
int shippedLevels() {
    ShippedGame g;
    int n = 0;
    while (g.runtime->manifest().indexOf("level" + std::to_string(n + 1)) >= 0) ++n;
    return n;
}

std::string pagePath(const Page& p) { return std::string("Canvas/Arenas/") + p.name; }
std::string levelPath(int level) {
    for (const Page& p : kPages)
        if (level >= p.first && level <= p.last) return pagePath(p) + "/Levels/Level " + std::to_string(level);
    return "Canvas/Forest/Levels/Level " + std::to_string(level);
}

/// Every level button of the menu, arena and forest, open ones and "soon" ones.
std::vector<int> allLevels() {
    std::vector<int> levels;
    for (int n = 1; n <= 87; ++n) levels.push_back(n);
    return levels;
}

TEST(ShippedMenu, AnEmptyStoreOpensPageZeroWithNothingEarnedAndOnlyLevelOneToPlay) {
    ShippedGame g;
    g.start("menu");
    for (const Page& p : kPages) EXPECT_EQ(g.shown(pagePath(p)), p.first == 1) << p.name;
    EXPECT_EQ(g.text("Canvas/TopBar/Coins/Count"), "0");
    EXPECT_EQ(g.text("Canvas/TopBar/Lockets/Count"), "0");
    for (int n : allLevels()) {
        SCOPED_TRACE(n);
        Object& b = g.obj(levelPath(n));
        EXPECT_EQ(b.require<Button>().interactable, n == 1);
        // Forest buttons name their marks as the forest panel looks for them.
        const bool forest = n >= 76;
        if (n > 1) {
            EXPECT_TRUE(b.requireChild(forest ? "Lock" : "lock").activeSelf());
        }
        EXPECT_FALSE(b.requireChild(forest ? "Locket" : "locket").activeSelf());
    }
    // The orange is pictured and the character menu is open.
    for (const char* c : {"Orange", "Fish", "Tomato", "Football", "Quillo", "Lemon"})
        EXPECT_EQ(g.shown(std::string("Canvas/CharacterButton/Pictures/") + c), std::string(c) == "Orange") << c;
    EXPECT_TRUE(g.shown("Canvas/CharacterMenu"));
    for (const char* panel :
         {"Canvas/Shop", "Canvas/Settings", "Canvas/Forest", "Canvas/CharacterInfo", "Canvas/Loading"})
        EXPECT_FALSE(g.shown(panel)) << panel;
}

// The "soon" of a level without a scene is the content's own word, in both languages: on the
// page in view it turns with the menu's texts, in the frame of the switch; a page shown later
// shows the word of the language in force from its first frame.
TEST(ShippedMenu, TheSoonWordsFollowTheLanguageSwitch) {
    ShippedGame g;
    g.prefs->setInt(keys::Arena, 1);
    g.start("menu");
    ASSERT_TRUE(g.shown(levelPath(13)));
    for (int n : {13, 17, 22}) EXPECT_EQ(g.text(levelPath(n) + "/Soon"), "soon") << n;
    g.clickAt("Canvas/TopBar/SettingsButton");
    ASSERT_TRUE(g.shown("Canvas/Settings"));
    g.clickAt("Canvas/Settings/Turkish");
    for (int n : {13, 17, 22}) EXPECT_EQ(g.text(levelPath(n) + "/Soon"), "yakında") << n;
    g.clickAt("Canvas/Settings/English");
    EXPECT_EQ(g.text(levelPath(13) + "/Soon"), "soon");
    g.clickAt("Canvas/Settings/Turkish");
    g.clickAt("Canvas/Settings/Close");
    ASSERT_FALSE(g.shown("Canvas/Settings"));
    ASSERT_FALSE(g.shown(levelPath(23)));
    g.clickAt("Canvas/Right");
    ASSERT_TRUE(g.shown(levelPath(23)));
    EXPECT_EQ(g.text(levelPath(23) + "/Soon"), "yakında");
}

TEST(ShippedMenu, SeventyFiveArenaLevelsOnSevenPagesEachNumberedOnce) {
    ShippedGame g;
    g.start("menu");
    for (const Page& p : kPages) {
        SCOPED_TRACE(p.name);
        const Object& levels = g.obj(pagePath(p) + "/Levels");
        ASSERT_EQ(static_cast<int>(levels.children().size()), p.last - p.first + 1);
        int n = p.first;
        for (const Object* b : levels.children()) {
            EXPECT_EQ(b->name(), "Level " + std::to_string(n));
            EXPECT_EQ(b->child("Number")->require<Text>().text, std::to_string(n));
            ++n;
        }
    }
}

// A "soon" button is a level without a scene: whatever the store opens, no press on it loads
// anything. The developer's test button (built only in developer mode) opens every level that
// has a scene.
TEST(ShippedMenu, TheTestButtonOfDeveloperModeOpensEveryShippedLevelAndNoSoonButton) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "a player's game");
        const int shipped = shippedLevels();
        ASSERT_GE(shipped, 1);
        ShippedGame g(developer);
        g.start("menu");
        ASSERT_EQ(g.has("Canvas/Test"), developer);
        if (!developer) continue;
        g.clickAt("Canvas/Test");
        EXPECT_EQ(g.prefs->getInt(keys::LevelCount), 74);
        g.frame();  // the menu again, rebuilt from the store
        ASSERT_EQ(g.sceneName(), "menu");
        EXPECT_EQ(g.text("Canvas/TopBar/Coins/Count"), "10000");
        for (int n : allLevels()) {
            SCOPED_TRACE(n);
            EXPECT_EQ(g.of<Button>(levelPath(n)).interactable, n <= shipped);
        }
        // Pressing a "soon" button on its page changes nothing.
        g.prefs->setInt(keys::GetBtn, 0);
        for (int i = 0; i < 2; ++i) g.clickAt("Canvas/Right");
        ASSERT_TRUE(g.shown(levelPath(30)));
        g.clickAt(levelPath(30));
        g.frames(5);
        EXPECT_EQ(g.sceneName(), "menu");
        EXPECT_EQ(g.prefs->getInt(keys::GetBtn), 0);
        EXPECT_FALSE(g.shown("Canvas/Loading"));
    }
}

// The deep sea, where only the fish survives: its page tells an orange so and, once the fish is
// owned, offers it.
TEST(ShippedMenu, TheDeepSeaPageTellsTheOrangeAndItsButtonPicksTheOwnedFish) {
    for (bool fishOwned : {false, true}) {
        SCOPED_TRACE(fishOwned ? "fish owned" : "fish not owned");
        ShippedGame g;
        if (fishOwned) g.prefs->setInt(keys::isFish, 1);
        g.start("menu");
        const std::string notice = pagePath(kPages[5]) + "/FishNotice";
        EXPECT_FALSE(g.shown(notice)) << "page 0 is shown";
        for (int i = 0; i < 5; ++i) g.clickAt("Canvas/Right");
        ASSERT_TRUE(g.shown(pagePath(kPages[5])));
        EXPECT_EQ(g.prefs->getInt(keys::Arena), 5);
        EXPECT_TRUE(g.shown(notice));
        EXPECT_EQ(g.text(notice + "/Text"), "This arena can only be played with the fish character.");
        EXPECT_EQ(g.shown(notice + "/UseFish"), fishOwned);
        if (!fishOwned) continue;
        g.clickAt(notice + "/UseFish");
        EXPECT_EQ(g.prefs->getText(keys::Character), "Corona");
        EXPECT_FALSE(g.shown(notice));
        EXPECT_TRUE(g.shown("Canvas/CharacterButton/Pictures/Fish"));
        EXPECT_FALSE(g.shown("Canvas/CharacterButton/Pictures/Orange"));
    }
}

// The stars a run of the shipped level can collect: its objects tagged "star".
int starsOf(int level) {
    ShippedGame g;
    g.prefs->setInt(keys::GetBtn, level);
    g.runtime->startScene("level" + std::to_string(level));
    return static_cast<int>(g.scene().findAllWithTag("star").size());
}

struct ShopCase {
    const char* card;
    const char* ownedKey;
    int priceIndex;  ///< entry of mng.Prices
};
constexpr ShopCase kShop[] = {{"Fish", "isFish", 0},
                              {"Tomato", "isTomato", 1},
                              {"Lemon", "isLemon", 2},
                              {"Football", "isFootball", 3},
                              {"Quillo", "isQuillo", 4}};

TEST(ShippedShop, EachCharacterIsGrantedAtItsLabelledPriceAndNotOneCoinBelow) {
    std::vector<int> prices;
    {
        ShippedGame g;
        g.start("menu");
        prices = g.of<mng>("Shop Logic").Prices;
        ASSERT_EQ(prices.size(), 5u);
    }
    for (const ShopCase& c : kShop) {
        const int price = prices[static_cast<size_t>(c.priceIndex)];
        for (int balance : {price - 1, price}) {
            SCOPED_TRACE(std::string(c.card) + " with " + std::to_string(balance) + " coins");
            ShippedGame g;
            g.prefs->setInt(keys::TotalStar, balance);
            g.start("menu");
            const std::string card = std::string("Canvas/Shop/Cards/") + c.card;
            g.clickAt("Canvas/TopBar/ShopButton");
            ASSERT_TRUE(g.shown("Canvas/Shop"));
            EXPECT_EQ(g.text(card + "/CoinButton/Price"), std::to_string(price)) << "the label shows the price";
            g.clickAt(card + "/CoinButton");
            const bool granted = balance >= price;
            EXPECT_EQ(g.prefs->getInt(c.ownedKey), granted ? 1 : 0);
            EXPECT_EQ(g.prefs->getInt(keys::TotalStar), balance) << "the balance is compared, never spent";
            EXPECT_EQ(g.shown("Canvas/Congratulation"), granted);
            EXPECT_EQ(g.shown(card + "/CoinButton"), !granted);
            EXPECT_TRUE(g.shown(card + "/Owned")) << "behind the coin button";
        }
    }
}

// The fish opens the deep sea (level 5 among the shipped ones): one pass of levels 1 to 4 with
// every star pays for it, replays and the finish panel's x2 make up for stars missed.
TEST(ShippedShop, TheFishCostsNoMoreThanLevelsOneToFourGive) {
    ShippedGame g;
    g.start("menu");
    const std::vector<int>& prices = g.of<mng>("Shop Logic").Prices;
    int stars = 0;
    for (int level = 1; level <= 4; ++level) stars += starsOf(level);
    EXPECT_EQ(stars, 20) << "the levels changed: look at the prices again";
    EXPECT_LE(prices[0], stars);
    for (size_t i = 1; i < prices.size(); ++i) EXPECT_LT(prices[i - 1], prices[i]) << "the curve rises";
    EXPECT_LT(prices.back(), 400) << "below the forest gate";
}

// The forest's levels have no scene yet: the gate opens to a list of "soon" buttons only (the
// forest manager runs with no level buttons at all); coins that fall short open the shop.
TEST(ShippedForest, TheGateOpensForFourHundredCoinsOntoSoonLevelsOrOpensTheShop) {
    for (int balance : {399, 400}) {
        SCOPED_TRACE(balance);
        ShippedGame g;
        g.prefs->setInt(keys::TotalStar, balance);
        g.start("menu");
        g.clickAt("Canvas/TopBar/ForestButton");
        ASSERT_TRUE(g.shown("Canvas/Forest/Gate"));
        EXPECT_FALSE(g.shown("Canvas/Forest/Levels"));
        g.clickAt("Canvas/Forest/Gate/Lockets");
        EXPECT_TRUE(g.of<Animator>("Canvas/Forest/Gate/Lockets").getBool("Locket")) << "no lockets: refused";
        EXPECT_EQ(g.prefs->getInt(keys::Forest), 0);
        g.clickAt("Canvas/Forest/Gate/Coins");
        const bool opened = balance >= 400;
        EXPECT_EQ(g.prefs->getInt(keys::Forest), opened ? 1 : 0);
        EXPECT_EQ(g.text("Canvas/TopBar/Coins/Count"), opened ? "0" : "399");
        EXPECT_EQ(g.shown("Canvas/Shop"), !opened);
        EXPECT_EQ(g.shown("Canvas/Forest/Levels"), opened);
        if (!opened) continue;
        for (int n = 76; n <= 87; ++n) {
            SCOPED_TRACE(n);
            EXPECT_FALSE(g.of<Button>(levelPath(n)).interactable);
            EXPECT_EQ(g.text(levelPath(n) + "/Number"), std::to_string(n));
        }
        EXPECT_EQ(g.text("Canvas/Forest/Title"), "Forest");
    }
}

// Every widget a player presses on the main screen is the one hit at its centre, and lies in the
// window, at 16:9, 4:3, portrait and phone shapes; a press there does what it is for.
TEST(ShippedMenu, PressesAtTheWidgetsOnScreenReachThemOnEveryWindowShape) {
    const std::vector<std::string> widgets = {"Canvas/TopBar/Back",
                                              "Canvas/TopBar/ForestButton",
                                              "Canvas/TopBar/ShopButton",
                                              "Canvas/TopBar/SettingsButton",
                                              "Canvas/Left",
                                              "Canvas/Right",
                                              "Canvas/CharacterButton",
                                              "Canvas/CharacterMenu/Cards/Orange",
                                              "Canvas/CharacterMenu/Cards/Lemon",
                                              levelPath(1),
                                              levelPath(6),
                                              levelPath(7),
                                              levelPath(11)};
    for (Vec2 screen : {Vec2{1280, 720}, Vec2{1024, 768}, Vec2{600, 760}, Vec2{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y)));
        ShippedGame g(false, screen);
        g.start("menu");
        for (const std::string& w : widgets) {
            SCOPED_TRACE(w);
            const Vec2 at = g.centreOf(w);
            EXPECT_EQ(g.targetAt(at), &g.obj(w));
            const UiRect::Box b = g.of<UiRect>(w).canvasBoxOn(screen);
            const float s = g.of<UiRect>(w).scaleOn(screen);
            EXPECT_GE(b.x * s, 0.0f);
            EXPECT_GE(b.y * s, 0.0f);
            EXPECT_LE((b.x + b.w) * s, screen.x);
            EXPECT_LE((b.y + b.h) * s, screen.y);
        }
        g.clickAt("Canvas/Right");
        EXPECT_TRUE(g.shown(pagePath(kPages[1])));
        g.clickAt("Canvas/Left");
        EXPECT_TRUE(g.shown(pagePath(kPages[0])));
        g.clickAt("Canvas/TopBar/ShopButton");
        EXPECT_TRUE(g.shown("Canvas/Shop"));
        g.clickAt("Canvas/Shop/Close");
        EXPECT_FALSE(g.shown("Canvas/Shop"));
        g.clickAt(levelPath(1));
        EXPECT_TRUE(g.shown("Canvas/Loading"));
        EXPECT_EQ(g.prefs->getInt(keys::GetBtn), 1);
    }
}

}  // namespace
}  // namespace plimo
