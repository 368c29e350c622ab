// Characters in the main menu and the shop: the picture of the chosen character, select buttons
// by ownership, the info panels, and coin grants that compare the balance without spending it.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene_file.h"
#include "menu_support.h"
#include "state/characters.h"
#include "state/prefs_keys.h"

namespace plimo {
namespace {

using test::MenuGame;

// The order matters: pictureShown returns an index into this list, and the picture tests expect
// those numbers, from Orange at 0 to Lemon at 5. Moving an entry shifts every expectation after
// it.
const char* const kLooks[] = {"Orange", "Corona", "Tomato", "Football", "Quillo", "Lemon"};
std::string picture(const char* c) { return std::string("Canvas/CharacterMenu/Pictures/") + c; }
std::string select(const char* c) { return std::string("Canvas/CharacterMenu/Select/") + c; }

// Gives the index of the picture on screen only when exactly one of the six is shown. None and
// several both give -1, so comparing the result with an index also proves that the other five are
// hidden. With Orange and Tomato both on, shown ends at 2 but count is 2, and the result is -1.
int pictureShown(MenuGame& g) {
    int shown = -1, count = 0;
    // The bound is the length of kLooks written out, so a new entry there needs a new bound here.
    for (int i = 0; i < 6; ++i)
        if (g.shown(picture(kLooks[i]))) {
            shown = i;
            ++count;
        }
    return count == 1 ? shown : -1;
}

// A shop in a scene of its own, without the main menu's audio switches. Its "Buy" button names
// its handler with JSON's escape for the dotless i, "\u0131" (the fixture menu writes such names out).
void startShopAlone(MenuGame& g) {
    // The raw string keeps the backslash of the escape, so it is the JSON reader that turns it
    // into the letter and not the C++ compiler. An ordinary literal would hand over the finished
    // letter and the escape would go untested.
    const std::string scene = R"({ "objects": [
        { "name": "Shop", "components": [ { "type": "mng", "CharacterInfoPanel": "Frame", "CongrulationBuy": "Congratulation",
            "FishCoinButton": "CoinButton", "FishCoin": "Coin", "FishPrice": "Price",
            "Prices": [10, 10, 10, 10, 10] } ] },
        { "name": "Frame" }, { "name": "CoinButton" }, { "name": "Coin" }, { "name": "Price" },
        { "name": "Congratulation", "components": [ { "type": "animator", "parameters": ["isBuy"] } ] },
        { "name": "Buy", "components": [ { "type": "button", "onClick": [ { "target": "Shop", "component": "mng", "handler": "BuyF\u0131sh" } ] } ] } ] })";
    // ASSERT_TRUE returns from the lambda alone. A scene that loads with diagnostics fails the
    // test here, but the helper still goes on to run its frame.
    g.h.runtime.startScene("shop", [&](SceneRuntime& s) {
        Diagnostics d;
        loadSceneText(s, scene, "shop.json", d);
        ASSERT_TRUE(d.empty()) << d.format();
    });
    g.run();
}

// The stored text must match a name exactly, case included. "lemon" falls back to picture 0, and
// so does "Fish", although Corona's ownership is kept under isFish.
TEST(CharacterPicture, TheStoredCharacterIsPicturedAndAnyOtherTextIsTheOrange) {
    struct Case {
        const char* stored;
        int picture;
    };
    // The first entry spells out Case so that the type of the braced list can be deduced; the
    // entries after it can then be plain braces.
    for (Case c : {Case{"", 0},
                   {"Orange", 0},
                   {"Corona", 1},
                   {"Tomato", 2},
                   {"Football", 3},
                   {"Quillo", 4},
                   {"Lemon", 5},
                   {"lemon", 0},
                   {"Fish", 0}}) {
        SCOPED_TRACE(c.stored);
        MenuGame g;
        // Written before the start, so the menu comes up with this text already in place.
        g.prefs().setText(keys::Character, c.stored);
        g.start("menu");
        EXPECT_EQ(pictureShown(g), c.picture);
        // The fallback is in the picture alone. For "lemon" the Orange is pictured while the field
        // still holds "lemon".
        EXPECT_EQ(g.mainMenu().WhichCharacter, c.stored);
    }
}

// Only the tomato's ownership is written. The Orange has to be selectable without any key, and the
// other four have to stay locked when theirs were never written.
TEST(CharacterSelect, OnlyOwnedCharactersCanBeChosenTheOrangeAlways) {
    MenuGame g;
    g.prefs().setInt(keys::isTomato, 1);
    g.start("menu");
    EXPECT_TRUE(g.of<Button>(select("Orange")).interactable);
    for (const char* c : {"Corona", "Tomato", "Football", "Quillo", "Lemon"}) {
        SCOPED_TRACE(c);
        // The conversion to std::string makes this compare the letters; two const char pointers
        // would be compared by address.
        const bool owned = std::string(c) == "Tomato";
        EXPECT_EQ(g.of<Button>(select(c)).interactable, owned);
        // Use and Locked are opposites, so both are checked: a button showing both marks, or
        // neither, fails.
        EXPECT_EQ(g.shown(select(c) + "/Use"), owned);
        EXPECT_EQ(g.shown(select(c) + "/Locked"), !owned);
    }
    // In the shop the tomato's coin button, coin and price are gone; the others stay.
    for (const char* part : {"CoinButton", "Coin", "Price"}) {
        EXPECT_FALSE(g.shown(std::string("Canvas/Shop/Tomato/") + part)) << part;
        EXPECT_TRUE(g.shown(std::string("Canvas/Shop/Corona/") + part)) << part;
    }
}

TEST(CharacterSelect, ChoosingPlaysTheSoundStoresAndPicturesTheCharacter) {
    MenuGame g;
    g.prefs().setInt(keys::isTomato, 1);
    // Arena 2 makes Darkness the current page, which gives the test a page that can vanish and
    // come back.
    g.prefs().setInt(keys::Arena, 2);
    g.start("menu");
    SoundSource& sound = g.of<SoundSource>("Sounds/Character");
    // Plays are counted from here, so whatever sounded during the start does not matter. Each
    // choice must add exactly one.
    const auto plays = sound.playSerial();
    g.mainMenu().GetTomatoCharacter();  // between frames, to see the pages before the next frame
    EXPECT_EQ(sound.playSerial(), plays + 1);
    EXPECT_EQ(g.prefs().getText(keys::Character), "Tomato");
    EXPECT_EQ(pictureShown(g), 2);
    EXPECT_FALSE(g.shown("Canvas/Arenas/Darkness"));  // every page hidden by the choice ...
    g.run();
    EXPECT_TRUE(g.shown("Canvas/Arenas/Darkness"));  // ... and the current one back in the next frame
    // The Orange is chosen through its real button this time, which also shows that it needs no
    // ownership key.
    g.click(select("Orange"));
    EXPECT_EQ(g.prefs().getText(keys::Character), "Orange");
    EXPECT_EQ(pictureShown(g), 0);
    EXPECT_EQ(sound.playSerial(), plays + 2);
}

TEST(CharacterMenu, TheMenuToggleAndTheInfoPanels) {
    MenuGame g;
    g.start("menu");
    ASSERT_TRUE(g.shown("Canvas/CharacterMenu"));
    g.click("Canvas/CharacterMenuButton");
    EXPECT_FALSE(g.shown("Canvas/CharacterMenu"));
    g.click("Canvas/CharacterMenuButton");
    EXPECT_TRUE(g.shown("Canvas/CharacterMenu"));

    g.click("Canvas/CharacterMenu/Info/Corona");
    EXPECT_TRUE(g.shown("Canvas/CharacterInfo"));
    EXPECT_TRUE(g.shown("Canvas/CharacterInfo/Corona"));
    // Opening one panel must leave the other five hidden, so they are checked one by one.
    for (const char* other : {"Orange", "Tomato", "Football", "Quillo", "Lemon"})
        EXPECT_FALSE(g.shown(std::string("Canvas/CharacterInfo/") + other)) << other;
    g.click("Canvas/CharacterMenu/Info/Tomato");  // another panel replaces it
    EXPECT_TRUE(g.mainMenu().isTomatoPanel);
    EXPECT_FALSE(g.mainMenu().isCoronaPanel);
    EXPECT_TRUE(g.shown("Canvas/CharacterInfo/Tomato"));
    EXPECT_FALSE(g.shown("Canvas/CharacterInfo/Corona"));
    // A second press clears the flag, yet the panel stays until the frame is closed.
    g.click("Canvas/CharacterMenu/Info/Tomato");
    EXPECT_FALSE(g.mainMenu().isTomatoPanel);
    EXPECT_TRUE(g.shown("Canvas/CharacterInfo/Tomato"));
    EXPECT_TRUE(g.shown("Canvas/CharacterInfo"));
    g.click("Canvas/CharacterInfo/Close");
    EXPECT_FALSE(g.shown("Canvas/CharacterInfo"));
    // Extra frames show that the per-frame step does not bring the closed frame back. The flag was
    // cleared by the second press, before the close.
    g.run(3);
    EXPECT_FALSE(g.shown("Canvas/CharacterInfo"));
}

// --- the shop ----------------------------------------------------------------------------------

TEST(Shop, InfoPanelsShowOneAtATimeInTheirFrame) {
    MenuGame g;
    g.start("menu");
    EXPECT_FALSE(g.shown("Canvas/Shop/Info"));
    EXPECT_FALSE(g.shown("Canvas/Congratulation"));
    g.click("Canvas/ShopButton");
    g.click("Canvas/Shop/InfoButtons/Corona");  // bound by its exact name, "OpenFıshInfo"
    EXPECT_TRUE(g.shown("Canvas/Shop/Info"));
    // One loop checks both sides: the expected value is true for Corona and false for the five
    // others.
    for (const char* c : kLooks)
        EXPECT_EQ(g.shown(std::string("Canvas/Shop/Info/") + c), std::string(c) == "Corona") << c;
    // Pressed without closing the first panel, so Corona's must give way to Lemon's by itself.
    g.click("Canvas/Shop/InfoButtons/Lemon");
    for (const char* c : kLooks)
        EXPECT_EQ(g.shown(std::string("Canvas/Shop/Info/") + c), std::string(c) == "Lemon") << c;
    g.click("Canvas/Shop/Info/Close");
    EXPECT_FALSE(g.shown("Canvas/Shop/Info"));
}

// One balance set against one tomato price. The name only labels a failure; granted is expected
// exactly when the balance is at least the price, so 500 against 500 grants and 500 against 501
// does not.
struct GrantCase {
    const char* name;
    int balance;
    int tomatoPrice;
    bool granted;
};

// Prices in the fixture: fish 500, tomato 500, lemon 800, football 1200, yellow head 1500.
TEST(Shop, ABalanceThatReachesThePriceGrantsWithoutTakingCoins) {
    for (GrantCase c : {GrantCase{"equal", 500, 500, true},
                        {"above", 900, 500, true},
                        {"oneShort", 500, 501, false},
                        {"none", 0, 500, false}}) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        g.prefs().setInt(keys::TotalStar, c.balance);
        g.open("menu");
        // Set between open and run, so the frame that follows already uses this price. Index 1 is
        // the tomato's place in the list.
        g.shop().Prices[1] = c.tomatoPrice;  // the content's price
        g.run();
        g.click("Canvas/ShopButton");
        g.click("Canvas/Shop/Tomato/CoinButton");
        EXPECT_EQ(g.prefs().getInt(keys::isTomato), c.granted ? 1 : 0);
        EXPECT_EQ(g.shop().isTomatoGet, c.granted ? 1 : 0);
        // The balance is only compared with the price: 900 coins against a price of 500 are still
        // 900 afterwards. The stored value and the shop's own copy are both checked, since either
        // could change without the other.
        EXPECT_EQ(g.prefs().getInt(keys::TotalStar), c.balance);
        EXPECT_EQ(g.shop().TotalStar, c.balance);
        EXPECT_EQ(g.shown("Canvas/Congratulation"), c.granted);
        EXPECT_EQ(g.shown("Canvas/Shop/Tomato/CoinButton"), !c.granted);
        EXPECT_EQ(g.shown("Canvas/Shop/Tomato/Price"), !c.granted);
        EXPECT_TRUE(g.shown("Canvas/Shop/Corona/CoinButton"));              // another character is not touched
        EXPECT_EQ(g.of<Button>(select("Tomato")).interactable, c.granted);  // the menu sees it at once
        EXPECT_EQ(g.text("Canvas/Coins"), std::to_string(c.balance));
    }
}

TEST(Shop, TwoGrantsInARowGrantBothAndSpendNothing) {
    MenuGame g;
    // 800 covers each of the first two prices but not their sum of 1300. If the first grant took
    // its 500, 300 would be left and Lemon at 800 would be refused, so the second grant proves
    // that nothing was spent.
    g.prefs().setInt(keys::TotalStar, 800);
    g.start("menu");
    g.click("Canvas/ShopButton");
    g.click("Canvas/Shop/Corona/CoinButton");
    g.click("Canvas/Shop/Lemon/CoinButton");
    g.click("Canvas/Shop/Football/CoinButton");  // 1200: not reached
    // Corona's ownership is stored under isFish, unlike the others, whose keys carry the names
    // used in the scene paths.
    EXPECT_EQ(g.prefs().getInt(keys::isFish), 1);
    EXPECT_EQ(g.prefs().getInt(keys::isLemon), 1);
    EXPECT_EQ(g.prefs().getInt(keys::isFootball), 0);
    EXPECT_EQ(g.prefs().getInt(keys::TotalStar), 800);
    EXPECT_TRUE(g.of<Button>(select("Corona")).interactable);
    EXPECT_TRUE(g.of<Button>(select("Lemon")).interactable);
    EXPECT_FALSE(g.of<Button>(select("Football")).interactable);
}

TEST(Shop, TheCongratulationIsHiddenSevenTenthsOfASecondAfterTheGrant) {
    MenuGame g;
    g.prefs().setInt(keys::TotalStar, 500);
    g.start("menu");
    g.click("Canvas/ShopButton");
    Animator& anim = g.of<Animator>("Canvas/Congratulation");
    g.click("Canvas/Shop/Corona/CoinButton");  // the grant, in this frame's input phase
    // Read after the click's frame, so the differences below count from the frame of the grant.
    const double grantedAt = g.h.runtime.time();
    EXPECT_TRUE(g.shown("Canvas/Congratulation"));
    EXPECT_TRUE(anim.getBool("isBuy"));
    // 0.7 s is 42 frames of 1/60 s after the grant's frame: not yet in the 41st, hidden in the 42nd.
    g.run(41);
    EXPECT_TRUE(g.shown("Canvas/Congratulation"));
    // 41 frames make about 0.683 s, still under the limit.
    EXPECT_LT(g.h.runtime.time() - grantedAt, mng::kCongratulationSeconds);
    g.run();
    EXPECT_FALSE(g.shown("Canvas/Congratulation"));
    // 42 frames make 0.7 s, but a sum of many 1/60 steps can land a hair below it in floating
    // point, hence the small tolerance.
    EXPECT_GE(g.h.runtime.time() - grantedAt, mng::kCongratulationSeconds - 1e-6);
    EXPECT_TRUE(anim.getBool("isBuy"));  // left set
}

// Music and sound serve as both input and expectation. In the two entered cases the stored values
// must come through unchanged; in firstEntry nothing is written beforehand, so the ones must come
// from the shop.
TEST(Shop, TheShopLeavesAMutedMenuMutedAndSwitchesTheAudioOnAtTheFirstEntry) {
    struct Case {
        const char* name;
        bool entered;
        float music, sound;
    };
    for (Case c :
         {Case{"firstEntry", false, 1.0f, 1.0f}, {"muted", true, 0.0f, 0.0f}, {"musicOnly", true, 1.0f, 0.0f}}) {
        SCOPED_TRACE(c.name);
        MenuGame g;
        if (c.entered) {
            g.prefs().setInt(keys::FirstEn, 1);
            g.prefs().setFloat(keys::Music, c.music);
            g.prefs().setFloat(keys::Sound, c.sound);
        }
        // The shop runs without the main menu, whose own audio switches could otherwise hide what
        // the shop does to these keys.
        startShopAlone(g);
        g.run(3);
        EXPECT_EQ(g.prefs().getFloat(keys::Music), c.music);
        EXPECT_EQ(g.prefs().getFloat(keys::Sound), c.sound);
        EXPECT_EQ(g.prefs().getInt(keys::FirstEn), 1);
    }
}

TEST(Shop, TooFewPricesIsAContentErrorNamingTheField) {
    MenuGame g;
    g.open("menu");
    // Drops the last entry before the next frame runs, leaving one price fewer than the shop
    // needs.
    g.shop().Prices.resize(4);
    g.h.frame();
    // An assertion that ends the test, because the message checks below mean something only once
    // the runtime has stopped.
    ASSERT_TRUE(g.h.runtime.stopped());
    EXPECT_NE(g.h.runtime.stopMessage().find("\"Prices\" of mng has 4 entries"), std::string::npos)
        << g.h.runtime.stopMessage();
    EXPECT_NE(g.h.runtime.stopMessage().find("Shop Logic"), std::string::npos) << g.h.runtime.stopMessage();
}

// --- names with the dotless i ---------------------------------------------------------------------

TEST(DotlessNames, FieldsAndHandlersAreDeclaredUnderTheirExactNames) {
    // No MenuGame is made in this test, so the types are registered by hand before the lookups.
    registerBehaviours(registry());
    const TypeInfo* shop = registry().find("mng");
    // Must end the test on failure, since the pointer is used right below.
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop->field("FıshInfoPanel"), nullptr);
    EXPECT_NE(shop->handler("OpenFıshInfo"), nullptr);
    EXPECT_NE(shop->handler("BuyFısh"), nullptr);
    EXPECT_EQ(shop->handler("BuyFish"), nullptr);  // the dotted i is another letter
    const TypeInfo* forest = registry().find("fmanager");
    ASSERT_NE(forest, nullptr);
    EXPECT_NE(forest->field("InfoFısh"), nullptr);
    EXPECT_NE(forest->handler("InfoDownFısh"), nullptr);
    EXPECT_NE(forest->handler("InfoUpFısh"), nullptr);
}

TEST(DotlessNames, ContentMayWriteThemWithJsonsEscape) {
    // "\u0131" is the dotless i: JSON's escape gives the same name.
    MenuGame g;
    startShopAlone(g);
    g.click("Buy");
    // The grant proves that the escaped name reached the handler declared with the dotless i; an
    // unmatched name could not have set this key.
    EXPECT_EQ(g.prefs().getInt(keys::isFish), 1);
    EXPECT_FALSE(g.shown("CoinButton"));
}

}  // namespace
}  // namespace plimo
