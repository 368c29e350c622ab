/*
 * Raises the image's fill by one step per frame and empties it after reaching 1.
 */
#include "menus/LoadCirc.h"

namespace plimo {

void LoadCirc::onSetUp() { circle_ = &object().require<Image>(); }

void LoadCirc::onFrame() { Dondur(); }

void LoadCirc::Dondur() {
    if (circle_->fillAmount < 1.0f) circle_->fillAmount += kStep;
    else circle_->fillAmount = 0.0f;
}

}  // namespace plimo
