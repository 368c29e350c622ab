/*
 * Writes the menu's fixed words into the widgets in the language that the store holds. At the
 * start the list lengths are checked, then the words are applied. The two language handlers change
 * the store and run the same apply step, which reads the language back from the store rather than
 * taking it as an argument. The store is thus the one state they share, and a language must be
 * stored before the words are applied.
 */
#include "state/language.h"

#include <string>

#include "state/texts.h"

namespace plimo {

// The apply step follows these pointers with no null test, which is why the single widgets and the
// lists are all marked required. The field and handler names are text that must match the content
// letter for letter, odd spellings included.
void Language::declare(Declaration<Language>& d) {
    d.field("TurkishButton", &Language::TurkishButton)
        .required()
        .field("EnglishButton", &Language::EnglishButton)
        .required()
        .field("TurkText", &Language::TurkText)
        .required()
        .field("EngText", &Language::EngText)
        .required()
        .field("GreenHilstext", &Language::GreenHilstext)
        .required()
        .field("Undergroundtext", &Language::Undergroundtext)
        .required()
        .field("DArknesstext", &Language::DArknesstext)
        .required()
        .field("Cloudstext", &Language::Cloudstext)
        .required()
        .field("caliBeach", &Language::caliBeach)
        .required()
        .field("UndertheSeaText", &Language::UndertheSeaText)
        .required()
        .field("DangerousFTExt", &Language::DangerousFTExt)
        .required()
        .field("ShopText", &Language::ShopText)
        .required()
        .field("ShopText2", &Language::ShopText2)
        .required()
        .field("SettingsText", &Language::SettingsText)
        .required()
        .field("Settings2Text", &Language::Settings2Text)
        .required()
        .field("CharacterInfoText", &Language::CharacterInfoText)
        .required()
        .field("characterNames", &Language::characterNames)
        .required()
        .field("chaaracterSpec", &Language::chaaracterSpec)
        .required()
        .field("arenanew", &Language::arenanew)
        .required()
        .field("likeusText", &Language::likeusText)
        .required()
        .field("FishBallInfo", &Language::FishBallInfo)
        .required()
        .field("UsenowText", &Language::UsenowText)
        .required()
        .field("ForestBtns", &Language::ForestBtns)
        .required()
        .field("CharacterPropertiesText", &Language::CharacterPropertiesText)
        .required()
        .field("CharacterSpeedText", &Language::CharacterSpeedText)
        .required()
        .field("CharacterJumpForceText", &Language::CharacterJumpForceText)
        .required()
        .field("UseCharacterBtnText", &Language::UseCharacterBtnText)
        .required()
        .field("CharacterSpeacialForceText", &Language::CharacterSpeacialForceText)
        .required()
        .handler("TurkishLanguage", &Language::TurkishLanguage)
        .handler("EnglishLanguage", &Language::EnglishLanguage);
}

// The check comes first because SetTextAndButton indexes the lists without looking at their sizes.
void Language::onStart() {
    checkLists();
    SetTextAndButton();
}

// Stores first, applies second: in the other order the texts would be rewritten in the old
// language.
void Language::TurkishLanguage() {
    prefs().setText(keys::Language, kTurkish);
    SetTextAndButton();
}

void Language::EnglishLanguage() {
    prefs().setText(keys::Language, kEnglish);
    SetTextAndButton();
}

// The lists must hold the places the texts go to; a short one is the content's to mend.
void Language::checkLists() const {
    // Reports a list shorter than `n` with its field, its size and what it needs; a longer list
    // passes, and its extra entries get no words.
    auto atLeast = [&](const std::vector<Text*>& list, size_t n, const char* field, const std::string& what) {
        if (list.size() < n)
            scene().contentError(&object(), std::string("field \"") + field + "\" of Language has " +
                                                std::to_string(list.size()) + " entries; it needs " + what);
    };
    // These minimums mirror the fixed indices in SetTextAndButton: index 1 is the highest used
    // here, so 2 entries are needed. Change both together.
    atLeast(DangerousFTExt, 2, "DangerousFTExt", "2 (the two places of the arena's name)");
    atLeast(characterNames, 6, "characterNames", "6 (one per character)");
    atLeast(chaaracterSpec, 2, "chaaracterSpec", "2 (the fish ball's and the tomato's)");
    atLeast(arenanew, 2, "arenanew", "2 (the two badges)");
    atLeast(ForestBtns, 2, "ForestBtns", "2 (the coin and the locket button)");
    // The panel count is whatever the content gives. With 3 panels the other three lists need 3
    // entries; with none they may be empty, as the panel loop then does nothing.
    const size_t panels = CharacterPropertiesText.size();
    const std::string perPanel = std::to_string(panels) + ", one per entry of CharacterPropertiesText";
    atLeast(CharacterSpeedText, panels, "CharacterSpeedText", perPanel);
    atLeast(CharacterJumpForceText, panels, "CharacterJumpForceText", perPanel);
    atLeast(UseCharacterBtnText, panels, "UseCharacterBtnText", perPanel);
}

void Language::SetTextAndButton() {
    const bool tr = turkish(prefs());
    // Greys out the language in force: with Turkish stored, `tr` is true, so the Turkish button is
    // off and the English one on.
    TurkishButton->interactable = !tr;
    EnglishButton->interactable = tr;
    auto put = [tr](Text* widget, const TextPair& pair) { widget->text = std::string(pair.in(tr)); };

    put(UsenowText, texts::UseFish);
    put(TurkText, texts::TurkishLabel);
    put(EngText, texts::EnglishLabel);
    put(GreenHilstext, texts::GreenHills);
    put(Undergroundtext, texts::Underground);
    put(DArknesstext, texts::Darkness);
    put(Cloudstext, texts::Clouds);
    put(caliBeach, texts::CaliforniaBeach);
    put(UndertheSeaText, texts::DeepSea);
    put(DangerousFTExt[0], texts::DangerousArena);
    put(DangerousFTExt[1], texts::DangerousArena);
    put(ShopText, texts::Shop);
    put(ShopText2, texts::Shop);
    put(SettingsText, texts::Settings);
    put(Settings2Text, texts::Settings);
    put(CharacterInfoText, texts::CharacterMenu);
    // Bounded by the word table, not the widget list, so a seventh name would also need the 6 in
    // checkLists raised.
    for (size_t i = 0; i < std::size(texts::CharacterNames); ++i) put(characterNames[i], texts::CharacterNames[i]);
    put(chaaracterSpec[0], texts::FishSpecial);
    put(chaaracterSpec[1], texts::TomatoSpecial);
    put(arenanew[0], texts::NewArena);
    put(arenanew[1], texts::NewArena);
    put(likeusText, texts::LikeUs);
    put(FishBallInfo, texts::FishOnly);
    put(ForestBtns[0], texts::OpenWithCoins);
    put(ForestBtns[1], texts::OpenWithLockets);
    for (size_t i = 0; i < CharacterPropertiesText.size(); ++i) {
        put(CharacterPropertiesText[i], texts::CharacterProperties);
        put(CharacterSpeedText[i], texts::CharacterSpeed);
        put(CharacterJumpForceText[i], texts::CharacterJumpForce);
        put(UseCharacterBtnText[i], texts::UseCharacter);
    }
    // Walks the list's own length, so it needs no size check.
    for (Text* t : CharacterSpeacialForceText) put(t, texts::CharacterSpecialBoost);
}

}  // namespace plimo
