// The menus' words in English and Turkish, letter for letter, in one place. Each holder writes
// them into its own widgets when it applies the stored language.
#pragma once

#include <string_view>

namespace plimo {

struct TextPair {
    std::string_view english;
    std::string_view turkish;

    constexpr std::string_view in(bool isTurkish) const { return isTurkish ? turkish : english; }
};

namespace texts {

// Buttons and labels of the main menu.
inline constexpr TextPair UseFish{"USE FISH-BALL", "BALIK TOPUNU KULLAN"};
inline constexpr TextPair TurkishLabel{"TURKISH", "TÜRKÇE"};
inline constexpr TextPair EnglishLabel{"ENGLISH", "ENGLISH"};
inline constexpr TextPair Shop{"SHOP", "MARKET"};
inline constexpr TextPair Settings{"SETTINGS", "AYARLAR"};
inline constexpr TextPair CharacterMenu{"CHARACTER MENU", "KARAKTER MENÜSÜ"};
inline constexpr TextPair NewArena{"NEW ARENA", "YENİ ARENA"};
inline constexpr TextPair LikeUs{"LIKE US", "BİZİ PUANLA"};
inline constexpr TextPair FishOnly{"This arena can only be played with the fish character.",
                                   "Bu Arena Yalnızca BALIK Topu ile Oynanabilir."};

// Arena names.
inline constexpr TextPair GreenHills{"GREEN HILLS", "YEŞİL TEPELER"};
inline constexpr TextPair Underground{"UNDERGROUND", "YERALTI"};
inline constexpr TextPair Darkness{"DARKNESS", "KARANLIK"};
inline constexpr TextPair Clouds{"CLOUDS", "BULUTLAR"};
inline constexpr TextPair CaliforniaBeach{"CALIFORNIA BEACH", "SAHİL"};
inline constexpr TextPair DeepSea{"DEEP SEA", "DERİN DENİZ"};
inline constexpr TextPair DangerousArena{"DANGEROUS ARENA", "TEHLİKELİ ARENA"};

// Character names, in the order of the menu's name list (orange, tomato, football, yellow
// head, fish ball, lemon): its own order, not the look order.
inline constexpr TextPair CharacterNames[] = {
    {"ORANGE", "PORTAKAL"},       {"TOMATO", "DOMATES"}, {"FOOTBALL", "FUTBOL"},
    {"YELLOW-HEAD", "SARI KAFA"}, {"FISH", "BALIK"},     {"LEMON", "LİMON"},
};
// Special abilities: the fish ball's, then the tomato's.
inline constexpr TextPair FishSpecial{"FISHBALL doesn't get drowned in the water.", "BALIK Topu Suda Boğulmaz."};
inline constexpr TextPair TomatoSpecial{"TOMATO Ball Has 2 Life.", "DOMATES Topu 2 Cana Sahiptir."};

// The character info panels' labels, repeated on every panel.
inline constexpr TextPair CharacterProperties{"CHARACTER PROPERTIES", "KARAKTER ÖZELLİKLERİ"};
inline constexpr TextPair CharacterSpeed{"CHARACTER SPEED", "KARAKTER HIZI"};
inline constexpr TextPair CharacterJumpForce{"CHARACTER JUMP FORCE", "KARAKTER ZIPLAMA GÜCÜ"};
inline constexpr TextPair UseCharacter{"USE CHARACTER", "KARAKTERİ KULLAN"};
inline constexpr TextPair CharacterSpecialBoost{"CHARACTER SPEACIAL BOOST", "KARAKTER ÖZEL GÜCÜ"};

// The forest gate and title.
inline constexpr TextPair OpenWithCoins{"OPEN WITH 400 COINS", "400 ALTIN İLE AÇ"};
inline constexpr TextPair OpenWithLockets{"OPEN WITH 40 LOCKETS", "40 MADOLYON İLE AÇ"};
inline constexpr TextPair Forest{"Forest", "Orman"};

}  // namespace texts
}  // namespace plimo
