/*
 * Starts a coroutine with the scene, which waits before loading the menu.
 */
#include "menus/router.h"

#include "state/names.h"

namespace plimo {

void router::onStart() { startRoutine(WaitShowLogo()); }

Routine router::WaitShowLogo() {
    co_await wait(kLogoSeconds);
    engine().loadScene(names::MenuScene);
}

}  // namespace plimo
