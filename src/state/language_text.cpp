/*
 * Shows this object's own word for the stored language, reading the store at each call and writing
 * the widget only when the word differs.
 */
#include "state/language_text.h"

#include "platform/components.h"
#include "state/language.h"

namespace plimo {

void LanguageText::declare(Declaration<LanguageText>& d) {
    d.field("English", &LanguageText::English).field("Turkish", &LanguageText::Turkish).needsOwn("text");
}

void LanguageText::show() {
    Text& text = object().require<Text>();
    const std::string& word = turkish(prefs()) ? Turkish : English;
    if (text.text != word) text.text = word;
}

}  // namespace plimo
