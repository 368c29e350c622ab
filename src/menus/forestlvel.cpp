/*
 * Reads the language setting on activation and copies the matching title text.
 */
#include "menus/forestlvel.h"

#include <string>

#include "state/language.h"
#include "state/texts.h"

namespace plimo {

void forestlvel::onActivated() { ForestText->text = std::string(texts::Forest.in(turkish(prefs()))); }

}  // namespace plimo
