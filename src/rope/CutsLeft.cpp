/*
 * Rebuilds the object's text from the cutter's limits every frame, so a changed count shows
 * without the cutter having to report it.
 */
#include "rope/CutsLeft.h"

namespace plimo {

void CutsLeft::onStart() { text_ = &object().require<Text>(); }

void CutsLeft::onFrame() { text_->text = describe(*cutter); }

std::string CutsLeft::describe(const RopeCutter& c) {
    std::string line;
    if (c.limitCutCount) line = "Cuts left: " + std::to_string(c.cutsLeft());
    if (c.limitCutPerObject) {
        if (!line.empty()) line += "  ·  ";
        // Only exactly 1 is singular: 0 gives "0 cuts".
        line += "each rope " + std::to_string(c.maxCutPerObject) + (c.maxCutPerObject == 1 ? " cut" : " cuts");
    }
    return line.empty() ? "Cuts: no limit" : line;
}

}  // namespace plimo
