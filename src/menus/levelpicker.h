// The stand-in main menu's level buttons: a button with level number N remembers N under
// "GetBtn" and opens the level scene at build index N + 1. At its start the menu applies the
// main menu's first-run rule (audio on at the first entry). Until the character menu exists,
// the sea level's button picks the fish, the only ball that survives water, and a short notice
// in the stored language says so.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace plimo {

class levelpicker : public Behaviour {
public:
    static constexpr const char* kType = "levelpicker";

    static constexpr std::string_view kSeaNoticeEnglish = "DEEP SEA can only be played with the fish: level 5 picks it for you.";
    static constexpr std::string_view kSeaNoticeTurkish =
        "DERİN DENİZ yalnızca BALIK ile oynanabilir: level 5 onu senin için seçer.";

    /// Optional: the fish-only notice shown with the sea level's button.
    Text* SeaNotice = nullptr;

    static void declare(Declaration<levelpicker>& d) {
        d.field("SeaNotice", &levelpicker::SeaNotice)
            .handler("GetButtonName", &levelpicker::GetButtonName)
            .handler("PlayWithFish", &levelpicker::PlayWithFish);
    }

    void onSetUp() override;
    void onStart() override;

    /// The level button with level number `n` was clicked.
    void GetButtonName(int n);
    /// The button of a level that only the fish can play: chooses the fish, then opens level `n`.
    void PlayWithFish(int n);

private:
    void firstRun();
};

}  // namespace plimo
