/*
 * Turns a press into a moving object and lets the contacts that object ends decide which links are
 * cut. onFrame sets the position and the `cutting` flag, and onContactEnd reads that flag, so a
 * contact that ends while nothing is pressed cuts nothing. A cut switches off the link's hinge and
 * hands the link's name to the holder's UseLineRenderer, if there is one, so the drawn line parts
 * at the same link.
 */
#include "rope/RopeCutter.h"

#include "rope/UseLineRenderer.h"
#include "state/tags.h"

namespace plimo {

void RopeCutter::onStart() {
    cam_ = scene().activeCamera();
    if (!cam_) scene().contentError(&object(), "RopeCutter needs a camera in the scene to follow the pointer");
    audio_ = &object().require<SoundSource>();
    trail_ = &object().require<Trail>();
    trailRendTime = trail_->time;
    // Without a run limit, the limit stays one ahead of a count that never grows.
    if (!limitCutCount) maxCutCount = cutCount + 1;
}

void RopeCutter::onFrame() {
    const Input& in = input();
    const bool pressed = useTouch ? in.touchCount() > 0 : in.button(0);
    if (pressed) {
        const Vec2 pixel = useTouch ? in.touches.front().position : in.pointer;
        const Vec3 world = cam_->screenToWorld(pixel, engine().screenSize());
        object().setPosition({world.x, world.y, -1.0f});
        cutting = true;
        // A new press starts where the last one ended; the trail would streak across the gap.
        if (time() - dragEndTime > kTrailDelay) trail_->time = trailRendTime;
    } else {
        cutting = false;
        trail_->time = 0.0f;
        dragEndTime = time();
    }
}

void RopeCutter::onContactEnd(const Contact& c) {
    const double now = time();
    Collider* collider = c.otherCollider;
    Object* link = c.other;
    // The parent keys the per-rope count and may carry the line, so a link without one is passed
    // over. The trigger test also stops a second cut of the same link, whose collider the first
    // cut made a trigger.
    if (!(now - lastCutTime > kCutSpacing) || !collider || collider->isTrigger() || !(cutCount < maxCutCount) ||
        !cutting || !link->parent() || link->tag() != tags::rope2D)
        return;
    HingeJoint* hinge = link->get<HingeJoint>();
    if (!hinge) return;

    if (limitCutPerObject) {
        // The entry counts cuts after the first. With maxCutPerObject = 2 the first cut stores 0,
        // the second finds 0 < 1 and stores 1, the third finds 1 < 1 false and is refused.
        auto [entry, fresh] = ropeHash.try_emplace(link->parent()->instanceId(), 0);
        if (fresh) {
            cut = true;
        } else if (entry->second < maxCutPerObject - 1) {
            ++entry->second;
            cut = true;
        } else {
            cut = false;
            lastCutTime = now;
            return;
        }
    }

    if (!audio_->isPlaying()) {
        audio_->clip = cutSound;
        audio_->play();
    }
    hinge->setEnabled(false);
    collider->setTrigger(true);
    if (Sprite* s = link->get<Sprite>()) s->visible = false;
    if (cutFX) {
        Object& fx = instantiate(*cutFX, link->position(), Quat());
        fx.setActive(true);
        for (ParticleEffect* p : fx.getAllInChildren<ParticleEffect>()) p->play();
        startRoutine(removeLater(&fx));
    }
    if (auto* drawn = link->parent()->get<UseLineRenderer>()) drawn->Split(link->name(), newMatPerChunk);

    if (limitCutCount) ++cutCount;
    lastCutTime = now;
}

Routine RopeCutter::removeLater(Object* fx) {
    co_await wait(kFxLife);
    destroy(*fx);
}

int RopeCutter::ropeEntry(const Object& holder) const {
    auto it = ropeHash.find(holder.instanceId());
    return it == ropeHash.end() ? -1 : it->second;
}

}  // namespace plimo
