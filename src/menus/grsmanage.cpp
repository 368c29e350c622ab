/*
 * Requests the menu scene, then starts the click sound.
 */
#include "menus/grsmanage.h"

#include "state/names.h"

namespace plimo {

void grsmanage::OpenMenu() {
    engine().loadScene(names::MenuSceneCapital);
    ChangeSound->play();
}

}  // namespace plimo
