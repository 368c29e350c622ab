// The text language: Turkish when the store says so, English otherwise. `Language` puts the
// main menu's texts into it and keeps the two language buttons.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "state/prefs_keys.h"

namespace plimo {

inline constexpr std::string_view kTurkish = "Turkish";
inline constexpr std::string_view kEnglish = "English";

/// Every reader tests only for "Turkish"; anything else, the empty text included, is English.
inline bool turkish(const Prefs& prefs) { return prefs.getText(keys::Language) == kTurkish; }

/// The menu's texts and language buttons. Each apply rewrites every text, so a switch changes
/// them all at once; the button of the language in force is greyed out.
class Language : public Behaviour {
public:
    static constexpr const char* kType = "Language";

    Button* TurkishButton = nullptr;
    Button* EnglishButton = nullptr;
    Text* TurkText = nullptr;  ///< the Turkish button's label
    Text* EngText = nullptr;   ///< the English button's label
    // Arena names.
    Text* GreenHilstext = nullptr;
    Text* Undergroundtext = nullptr;
    Text* DArknesstext = nullptr;
    Text* Cloudstext = nullptr;
    Text* caliBeach = nullptr;
    Text* UndertheSeaText = nullptr;
    std::vector<Text*> DangerousFTExt;  ///< two places of the dangerous arena's name
    Text* ShopText = nullptr;
    Text* ShopText2 = nullptr;
    Text* SettingsText = nullptr;
    Text* Settings2Text = nullptr;
    Text* CharacterInfoText = nullptr;  ///< the character menu's title
    std::vector<Text*> characterNames;  ///< orange, tomato, football, yellow head, fish, lemon
    std::vector<Text*> chaaracterSpec;  ///< the fish ball's and the tomato's special abilities
    std::vector<Text*> arenanew;        ///< two "new arena" badges
    Text* likeusText = nullptr;         ///< the store-page button's label
    Text* FishBallInfo = nullptr;       ///< the fish-only notice
    Text* UsenowText = nullptr;         ///< the notice's button label
    std::vector<Text*> ForestBtns;      ///< the forest gate's coin and locket buttons
    // Repeated labels of the character info panels: one entry per panel, the number of panels
    // being the length of CharacterPropertiesText.
    std::vector<Text*> CharacterPropertiesText;
    std::vector<Text*> CharacterSpeedText;
    std::vector<Text*> CharacterJumpForceText;
    std::vector<Text*> UseCharacterBtnText;
    std::vector<Text*> CharacterSpeacialForceText;  ///< any number of entries

    static void declare(Declaration<Language>& d);

    void onStart() override;

    /// The Turkish button.
    void TurkishLanguage();
    /// The English button.
    void EnglishLanguage();

private:
    void SetTextAndButton();
    void checkLists() const;
};

}  // namespace plimo
