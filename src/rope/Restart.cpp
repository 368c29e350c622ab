/*
 * Reloads the current scene when a finger not seen at the previous onInput lands on the object's
 * own colliders, or while enough fingers are down.
 */
#include "rope/Restart.h"

#include <algorithm>

namespace plimo {

void Restart::onInput() {
    const Input& in = input();
    if (tapped(in)) reload();
    // Replaced only after the test: with this frame's ids already stored, no finger would count as
    // new.
    fingers_.clear();
    for (const Touch& t : in.touches) fingers_.push_back(t.id);
}

void Restart::onFrame() {
    if (input().touchCount() >= kFingers) reload();
}

bool Restart::tapped(const Input& in) const {
    const Camera* cam = scene().activeCamera();
    if (!cam) return false;
    for (const Touch& t : in.touches) {
        if (std::find(fingers_.begin(), fingers_.end(), t.id) != fingers_.end()) continue;
        const Vec2 at = cam->screenToWorld(t.position, engine().screenSize()).xy();
        // Colliders found on child objects are skipped.
        for (const Collider* c : object().getAllInChildren<Collider>())
            if (&c->object() == &object() && c->isActiveAndEnabled() && c->overlapsPoint(at)) return true;
    }
    return false;
}

void Restart::reload() { engine().loadScene(scene().buildIndex()); }

}  // namespace plimo
