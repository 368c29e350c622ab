/*
 * Turns the ball's touch into a delayed fall. Contact only sets downtime; the frame step then
 * either holds the section static and solid or starts a timed release. The death check runs before
 * the flag is read, so a dead ball gets the section held in that same frame.
 */
#include "hazards/downsect.h"

#include "ball/player.h"

namespace plimo {

namespace {

constexpr double kReleaseDelay = 0.3;

template <class C>
C* firstSolid(const Object& o) {
    // Triggers are passed over, so one of the same kind listed earlier is never the collider
    // switched.
    for (const auto& c : o.components())
        if (auto* k = dynamic_cast<C*>(c.get()); k && !k->isTrigger()) return k;
    return nullptr;
}

}  // namespace

void downsect::onFrame() {
    ResetWood();
    SetElevator();
}

void downsect::onContactBegin(const Contact& c) {
    if (player::in(c)) downtime = true;
}

void downsect::ResetWood() {
    Pl = &find(names::Player).require<player>();
    if (!Pl->isdeath) return;
    downtime = false;
    hold();
}

void downsect::SetElevator() {
    if (!downtime) {
        // Repeated every frame, so a release still waiting when downtime was cleared is undone by
        // the next frame's hold.
        hold();
        return;
    }
    if (time() == lastReleaseStart_) return;
    lastReleaseStart_ = time();
    startRoutine(Waitlasericer());
}

Routine downsect::Waitlasericer() {
    co_await wait(kReleaseDelay);
    object().require<Body>().setBodyType(BodyType::Dynamic);
    solid().setEnabled(false);
}

void downsect::hold() {
    object().require<Body>().setBodyType(BodyType::Static);
    solid().setEnabled(true);
}

Collider& downsect::solid() const {
    Collider* c = isCloud ? static_cast<Collider*>(firstSolid<EdgeCollider>(object()))
                          : static_cast<Collider*>(firstSolid<BoxCollider>(object()));
    if (!c)
        scene().contentError(&object(), std::string("downsect with \"isCloud\" ") + (isCloud ? "set" : "clear") +
                                            " needs a solid (non-trigger) " +
                                            (isCloud ? "edgeCollider" : "boxCollider") + " on its object");
    return *c;
}

}  // namespace plimo
