/*
 * Runs the character shop from two tables: one ties each character that can be bought to its
 * ownership copy and coin objects, the other lists the info panels. At start the stored ownership
 * is copied into the int fields, and coin objects of owned characters are then hidden from those
 * copies. A coin button compares the balance with a price and, if it suffices, goes on to the
 * grant that the Buy handlers call directly. A grant updates both the copy and the store, hides
 * the coin objects again and starts a routine that takes the congratulation down.
 */
#include "menus/mng.h"

#include <string>

#include "state/characters.h"
#include "state/first_entry.h"
#include "state/names.h"

namespace plimo {

namespace {

// What the shop attaches to each character that can be bought, in the order the coin objects
// are refreshed: fish ball, tomato, lemon, yellow head, football.
struct ShopRow {
    // Both the key rowOf searches by and the identifier passed to characters::of for the ownership
    // key.
    std::string_view id;
    // Pointers to members, so one loop can serve five sets of separately named fields; they are
    // applied to the instance with this->*.
    int mng::*copy;
    Object* mng::*coinButton;
    Object* mng::*coin;
    Object* mng::*price;
    // The fields' declared names, handed to need() together with the pointers. Keep them equal to
    // the names in declare.
    const char* coinButtonField;
    const char* coinField;
    const char* priceField;
};
// Yellow head comes before football here, while Prices has football first. That does no harm
// because prices are looked up by priceIndex, never by row position.
const ShopRow kRows[] = {
    {characters::Corona, &mng::isFishGet, &mng::FishCoinButton, &mng::FishCoin, &mng::FishPrice, "FishCoinButton",
     "FishCoin", "FishPrice"},
    {characters::Tomato, &mng::isTomatoGet, &mng::TomatoCoinButton, &mng::TomatoCoin, &mng::TomatoPrice,
     "TomatoCoinButton", "TomatoCoin", "TomatoPrice"},
    {characters::Lemon, &mng::isLemonGet, &mng::LemonCoinButton, &mng::LemonCoin, &mng::LemonPrice, "LemonCoinButton",
     "LemonCoin", "LemonPrice"},
    {characters::Quillo, &mng::isQuilloGet, &mng::QuilloCoinButton, &mng::QuilloCoin, &mng::QuilloPrice,
     "QuilloCoinButton", "QuilloCoin", "QuilloPrice"},
    {characters::Football, &mng::isFootballGet, &mng::FootballCoinButton, &mng::FootballCoin, &mng::FootballPrice,
     "FootballCoinButton", "FootballCoin", "FootballPrice"},
};

// Linear search by identifier; the reference stays valid because the table is static.
const ShopRow& rowOf(std::string_view id) {
    for (const ShopRow& r : kRows)
        if (r.id == id) return r;
    return kRows[0];  // never reached: every caller names a row's character
}

struct InfoPanel {
    Object* mng::*panel;
    const char* field;
};
// Every info panel must be listed: showInfo switches only these, so a panel left out would neither
// open nor close.
const InfoPanel kInfoPanels[] = {
    {&mng::OrangeInfoPanel, "OrangeInfoPanel"}, {&mng::FıshInfoPanel, "FıshInfoPanel"},
    {&mng::TomatoInfoPanel, "TomatoInfoPanel"}, {&mng::FootballInfoPanel, "FootballInfoPanel"},
    {&mng::QuilloInfoPanel, "QuilloInfoPanel"}, {&mng::LemonInfoPanel, "LemonInfoPanel"},
};

}  // namespace

// Content reaches fields and handlers by these strings, so renaming one breaks the scenes that use
// it. Several are spelled with a dotless ı (FıshInfoPanel, OpenFıshInfo, BuyFısh) and do not match
// a plain i. The two required objects are dereferenced directly in this class, whereas the other
// object fields go through need().
void mng::declare(Declaration<mng>& d) {
    d.field("CharacterInfoPanel", &mng::CharacterInfoPanel)
        .required()
        .field("OrangeInfoPanel", &mng::OrangeInfoPanel)
        .field("FıshInfoPanel", &mng::FıshInfoPanel)
        .field("TomatoInfoPanel", &mng::TomatoInfoPanel)
        .field("FootballInfoPanel", &mng::FootballInfoPanel)
        .field("QuilloInfoPanel", &mng::QuilloInfoPanel)
        .field("LemonInfoPanel", &mng::LemonInfoPanel)
        .field("CongrulationBuy", &mng::CongrulationBuy)
        .required()
        .field("isFishGet", &mng::isFishGet)
        .field("isTomatoGet", &mng::isTomatoGet)
        .field("isLemonGet", &mng::isLemonGet)
        .field("isFootballGet", &mng::isFootballGet)
        .field("isQuilloGet", &mng::isQuilloGet)
        .field("FishCoinButton", &mng::FishCoinButton)
        .field("FishCoin", &mng::FishCoin)
        .field("FishPrice", &mng::FishPrice)
        .field("TomatoCoinButton", &mng::TomatoCoinButton)
        .field("TomatoCoin", &mng::TomatoCoin)
        .field("TomatoPrice", &mng::TomatoPrice)
        .field("FootballCoinButton", &mng::FootballCoinButton)
        .field("FootballCoin", &mng::FootballCoin)
        .field("FootballPrice", &mng::FootballPrice)
        .field("QuilloCoinButton", &mng::QuilloCoinButton)
        .field("QuilloCoin", &mng::QuilloCoin)
        .field("QuilloPrice", &mng::QuilloPrice)
        .field("LemonCoinButton", &mng::LemonCoinButton)
        .field("LemonCoin", &mng::LemonCoin)
        .field("LemonPrice", &mng::LemonPrice)
        .field("TotalStar", &mng::TotalStar)
        .field("Prices", &mng::Prices)
        .atLeast(0)
        .handler("OpenOrangeInfo", &mng::OpenOrangeInfo)
        .handler("OpenFıshInfo", &mng::OpenFıshInfo)
        .handler("OpenTomatoInfo", &mng::OpenTomatoInfo)
        .handler("OpenFootballInfo", &mng::OpenFootballInfo)
        .handler("OpenLemonInfo", &mng::OpenLemonInfo)
        .handler("OpenQuilloInfo", &mng::OpenQuilloInfo)
        .handler("CloseCharacterInfo", &mng::CloseCharacterInfo)
        .handler("GetFishCoins", &mng::GetFishCoins)
        .handler("GetTomatoCoins", &mng::GetTomatoCoins)
        .handler("GetLemonCoins", &mng::GetLemonCoins)
        .handler("GetFootballCoins", &mng::GetFootballCoins)
        .handler("GetQuilloCoins", &mng::GetQuilloCoins)
        .handler("BuyFısh", &mng::BuyFısh)
        .handler("BuyTomato", &mng::BuyTomato)
        .handler("BuyLemon", &mng::BuyLemon)
        .handler("BuyQuillo", &mng::BuyQuillo)
        .handler("BuyFootball", &mng::BuyFootball);
}

void mng::onStart() {
    // Five prices, one per character that can be bought; the content's to mend if short.
    const size_t needed = std::size(kRows);
    if (Prices.size() < needed)
        scene().contentError(&object(), "field \"Prices\" of mng has " + std::to_string(Prices.size()) +
                                            " entries; it needs " + std::to_string(needed) +
                                            " (fish, tomato, lemon, football, yellow head)");
    // The audio goes fully on only at the first entry, as the main menu's own rule has it: a
    // player who muted the menu keeps it muted when the shop opens again.
    applyFirstEntry(prefs());
    TotalStar = prefs().getInt(keys::TotalStar);
    // Must come before EnabledifGet, which looks at the copies and not at the store.
    isGetOrNot();
    CharacterInfoPanel->setActive(false);
    CongrulationBuy->setActive(false);
    EnabledifGet();
}

void mng::isGetOrNot() {
    for (const ShopRow& r : kRows) this->*r.copy = prefs().getInt(characters::of(r.id).ownedKey);
}

void mng::EnabledifGet() {
    // Only hides: objects of characters not owned stay as the content shows them.
    for (const ShopRow& r : kRows) {
        // Only exactly 1 counts as owned; 0 or any other stored number leaves the row alone. Rows
        // hidden earlier are simply hidden again, so repeated calls are harmless.
        if (this->*r.copy != 1) continue;
        need(this->*r.coinButton, r.coinButtonField).setActive(false);
        need(this->*r.coin, r.coinField).setActive(false);
        need(this->*r.price, r.priceField).setActive(false);
    }
}

// --- info panels ---------------------------------------------------------------------------

void mng::showInfo(Object* mng::*panel) {
    CharacterInfoPanel->setActive(true);
    // Compares member pointers, so one panel goes on and the other five off: for OpenLemonInfo
    // only the last entry matches. No closing call is needed when switching panels.
    for (const InfoPanel& p : kInfoPanels) need(this->*p.panel, p.field).setActive(p.panel == panel);
}

void mng::OpenOrangeInfo() { showInfo(&mng::OrangeInfoPanel); }
void mng::OpenFıshInfo() { showInfo(&mng::FıshInfoPanel); }
void mng::OpenTomatoInfo() { showInfo(&mng::TomatoInfoPanel); }
void mng::OpenFootballInfo() { showInfo(&mng::FootballInfoPanel); }
void mng::OpenLemonInfo() { showInfo(&mng::LemonInfoPanel); }
void mng::OpenQuilloInfo() { showInfo(&mng::QuilloInfoPanel); }

// Hides just the frame; the panel inside keeps its own flag until the next showInfo sets all six.
void mng::CloseCharacterInfo() { CharacterInfoPanel->setActive(false); }

// --- coins and grants ------------------------------------------------------------------------

void mng::buyWithCoins(std::string_view character) {
    // The balance read at start is compared only: nothing is spent.
    const int price = Prices[static_cast<size_t>(characters::of(character).priceIndex)];
    // An exact match is enough: with a price of 500, a balance of 500 grants and 499 does nothing.
    if (TotalStar >= price) grant(character);
}

void mng::GetFishCoins() { buyWithCoins(characters::Corona); }
void mng::GetTomatoCoins() { buyWithCoins(characters::Tomato); }
void mng::GetLemonCoins() { buyWithCoins(characters::Lemon); }
void mng::GetFootballCoins() { buyWithCoins(characters::Football); }
void mng::GetQuilloCoins() { buyWithCoins(characters::Quillo); }

void mng::grant(std::string_view character) {
    CongrulationBuy->setActive(true);
    CongrulationBuy->require<Animator>().setBool(names::isBuy, true);
    // Set before EnabledifGet below, which would otherwise still skip this character's row.
    this->*rowOf(character).copy = 1;
    // Lets the next start read the character as owned, since the copy lasts only as long as this
    // component.
    prefs().setInt(characters::of(character).ownedKey, 1);
    EnabledifGet();
    startRoutine(WaitForFinish());
}

// These grant at once, without looking at TotalStar or Prices.
void mng::BuyFısh() { grant(characters::Corona); }
void mng::BuyTomato() { grant(characters::Tomato); }
void mng::BuyLemon() { grant(characters::Lemon); }
void mng::BuyQuillo() { grant(characters::Quillo); }
void mng::BuyFootball() { grant(characters::Football); }

// A coroutine, so grant returns right away and the congratulation stays up for
// kCongratulationSeconds.
Routine mng::WaitForFinish() {
    co_await wait(kCongratulationSeconds);
    // "isBuy" stays set: the next grant starts from it as it is.
    CongrulationBuy->setActive(false);
}

}  // namespace plimo
