// The one list of game behaviours by name. Every behaviour class a scene file may
// name is registered here, and nowhere else.
#include "behaviours.h"

namespace plimo {

void registerBehaviours(Registry& /*registry*/) {
    static bool done = false;  // tests and tools may ask more than once
    if (done) return;
    done = true;
    // Game behaviours arrive with the level logic.
}

}  // namespace plimo
