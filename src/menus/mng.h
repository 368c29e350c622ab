// The character shop: an info panel per character, and coin buttons that grant a character
// once the balance reaches its price (the balance is compared, never spent), with a short
// congratulation.
#pragma once

#include <vector>

#include "platform/engine.h"

namespace plimo {

class mng : public Behaviour {
public:
    static constexpr const char* kType = "mng";

    static constexpr double kCongratulationSeconds = 0.7;

    Object* CharacterInfoPanel = nullptr;  ///< the frame of the info panels
    Object* OrangeInfoPanel = nullptr;
    Object* FıshInfoPanel = nullptr;
    Object* TomatoInfoPanel = nullptr;
    Object* FootballInfoPanel = nullptr;
    Object* QuilloInfoPanel = nullptr;
    Object* LemonInfoPanel = nullptr;
    Object* CongrulationBuy = nullptr;  ///< shown on a grant; its animation has the flag "isBuy"
    int isFishGet = 0;                  ///< ownership as read at start, 1 after a grant
    int isTomatoGet = 0;
    int isLemonGet = 0;
    int isFootballGet = 0;
    int isQuilloGet = 0;
    // Per character: the coin button, the coin picture and the price label, hidden once owned.
    Object* FishCoinButton = nullptr;
    Object* FishCoin = nullptr;
    Object* FishPrice = nullptr;
    Object* TomatoCoinButton = nullptr;
    Object* TomatoCoin = nullptr;
    Object* TomatoPrice = nullptr;
    Object* FootballCoinButton = nullptr;
    Object* FootballCoin = nullptr;
    Object* FootballPrice = nullptr;
    Object* QuilloCoinButton = nullptr;
    Object* QuilloCoin = nullptr;
    Object* QuilloPrice = nullptr;
    Object* LemonCoinButton = nullptr;
    Object* LemonCoin = nullptr;
    Object* LemonPrice = nullptr;
    int TotalStar = 0;        ///< the balance, read once at start
    std::vector<int> Prices;  ///< coin prices: fish, tomato, lemon, football, yellow head

    static void declare(Declaration<mng>& d);

    void onStart() override;

    void OpenOrangeInfo();
    void OpenFıshInfo();
    void OpenTomatoInfo();
    void OpenFootballInfo();
    void OpenLemonInfo();
    void OpenQuilloInfo();
    void CloseCharacterInfo();

    // Coin buttons: a grant when the balance covers the price.
    void GetFishCoins();
    void GetTomatoCoins();
    void GetLemonCoins();
    void GetFootballCoins();
    void GetQuilloCoins();

    // Grants.
    void BuyFısh();
    void BuyTomato();
    void BuyLemon();
    void BuyQuillo();
    void BuyFootball();

private:
    void isGetOrNot();
    void EnabledifGet();
    Routine WaitForFinish();
    void showInfo(Object* mng::*panel);
    void buyWithCoins(std::string_view character);
    void grant(std::string_view character);
};

}  // namespace plimo
