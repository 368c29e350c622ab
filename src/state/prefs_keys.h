// The store keys the game knows, with their kinds: the one table that the logic, the
// command line's --set and the dump agree on.
#pragma once

#include <string>
#include <string_view>

#include "platform/prefs.h"

namespace plimo::keys {

// Progress and coins.
inline constexpr std::string_view TotalStar = "TotalStar";
inline constexpr std::string_view LevelCount = "LevelCount";
inline constexpr std::string_view ForestCount = "ForestCount";
inline constexpr std::string_view GetBtn = "GetBtn";
inline constexpr std::string_view Forest = "Forest";
inline constexpr std::string_view FirstForestLocket = "f1";
inline constexpr std::string_view typeArena = "typeArena";
// Characters.
inline constexpr std::string_view Character = "Character";
inline constexpr std::string_view isFish = "isFish";
inline constexpr std::string_view isTomato = "isTomato";
inline constexpr std::string_view isQuillo = "isQuillo";
inline constexpr std::string_view isLemon = "isLemon";
inline constexpr std::string_view isFootball = "isFootball";
// Settings and menu state.
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view FirstEn = "FirstEn";
inline constexpr std::string_view Arena = "Arena";

struct KeyInfo {
    std::string_view name;
    Prefs::Kind kind;
};

/// Every named key, in the order the store's documentation lists them.
inline constexpr KeyInfo kNamedKeys[] = {
    {TotalStar, Prefs::Kind::Int},   {LevelCount, Prefs::Kind::Int}, {ForestCount, Prefs::Kind::Int},
    {GetBtn, Prefs::Kind::Int},      {Character, Prefs::Kind::Text}, {isFish, Prefs::Kind::Int},
    {isTomato, Prefs::Kind::Int},    {isQuillo, Prefs::Kind::Int},   {isLemon, Prefs::Kind::Int},
    {isFootball, Prefs::Kind::Int},  {Language, Prefs::Kind::Text},  {Music, Prefs::Kind::Float},
    {Sound, Prefs::Kind::Float},     {FirstEn, Prefs::Kind::Int},    {Arena, Prefs::Kind::Int},
    {Forest, Prefs::Kind::Int},      {FirstForestLocket, Prefs::Kind::Int}, {typeArena, Prefs::Kind::Int},
};

/// A level's locket key: the decimal text of a level number, no sign, no leading zeros.
constexpr bool isLocketKey(std::string_view key) {
    if (key.empty() || key.size() > 10 || key[0] == '0') return false;
    for (char c : key)
        if (c < '0' || c > '9') return false;
    return true;
}

/// The locket key of level `level`.
inline std::string locket(int level) { return std::to_string(level); }

/// The kind of a key the game knows (named keys and locket keys), or nothing.
constexpr const KeyInfo* find(std::string_view key) {
    for (const KeyInfo& k : kNamedKeys)
        if (k.name == key) return &k;
    return nullptr;
}

/// The kind the game reads `key` with; false for a key the game does not know.
constexpr bool kindOf(std::string_view key, Prefs::Kind& kind) {
    if (const KeyInfo* k = find(key)) {
        kind = k->kind;
        return true;
    }
    if (isLocketKey(key)) {
        kind = Prefs::Kind::Int;
        return true;
    }
    return false;
}

}  // namespace plimo::keys
