// The one list of game behaviours by name. Every behaviour class a scene file may
// name is registered here, and nowhere else.
#include "behaviours.h"

#include "demo/DemoBall.h"

namespace plimo {

void registerBehaviours(Registry& registry) {
    static bool done = false;  // tests and tools may ask more than once
    if (done) return;
    done = true;
    registry.behaviour<DemoBall>();
}

}  // namespace plimo
