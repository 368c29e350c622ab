// A text of the content's own in both languages: the texts `Language` keeps are a fixed set,
// and content has words besides them (the "soon" of a level that has no scene yet). Each frame
// the text on this object shows the word of the language in force, so a switch in the menu
// changes it in the same frame as the menu's own texts.
#pragma once

#include <string>

#include "platform/engine.h"

namespace plimo {

class LanguageText : public Behaviour {
public:
    static constexpr const char* kType = "LanguageText";

    std::string English;
    std::string Turkish;

    static void declare(Declaration<LanguageText>& d);

    void onActivated() override { show(); }
    void onStart() override { show(); }
    void onFrame() override { show(); }

private:
    void show();
};

}  // namespace plimo
