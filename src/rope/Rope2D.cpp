#include "rope/Rope2D.h"

#include <cmath>
#include <string>

#include "rope/UseLineRenderer.h"
#include "state/names.h"

namespace plimo {

namespace {

// Half a link's length along the rope, in its own space: the ends of its sprite.
float halfLength(const Object& chainObject) {
    const Sprite* s = chainObject.get<Sprite>();
    return s ? std::fabs(s->size.x) * 0.5f : 0.0f;
}

}  // namespace

void Rope2D::Initialize(Object& chainObject, int poolSize) {
    scene_ = &chainObject.scene();
    template_ = &chainObject;
    if (const Body* b = chainObject.get<Body>()) templateBodyType_ = b->bodyType();
    for (int i = 0; i < poolSize; ++i) available_.push_back(&makeCopy());
}

Object& Rope2D::makeCopy() {
    if (!poolHolder_) {
        poolHolder_ = scene_->tryFind(names::AvailableChainsHolder);
        if (!poolHolder_) poolHolder_ = &scene_->createObject(std::string(names::AvailableChainsHolder));
    }
    Object& copy = scene_->instantiate(*template_, poolHolder_->position(), Quat(), poolHolder_);
    copy.setActive(false);
    return copy;
}

Object& Rope2D::take() {
    Object* link = nullptr;
    if (available_.empty()) {
        link = &makeCopy();
    } else {
        link = available_.back();
        available_.pop_back();
    }
    // A link back from an earlier rope may have been cut, pinned or hidden.
    if (Body* b = link->get<Body>()) {
        b->setBodyType(templateBodyType_);
        b->setVelocity({0, 0});
        b->setAngularVelocity(0);
    }
    if (Collider* c = link->get<Collider>())
        c->setTrigger(template_->get<Collider>() && template_->get<Collider>()->isTrigger());
    if (Sprite* s = link->get<Sprite>()) s->visible = true;
    if (HingeJoint* h = link->get<HingeJoint>()) h->setEnabled(false);
    return *link;
}

void Rope2D::giveBack(Object& link) {
    // A trigger first: the blade's touch of a link that leaves is no cut.
    if (Collider* c = link.get<Collider>()) c->setTrigger(true);
    link.setActive(false);
    if (HingeJoint* h = link.get<HingeJoint>()) {
        h->setEnabled(false);
        h->setConnectedBody(nullptr);
    }
    link.setParent(poolHolder_);
    available_.push_back(&link);
}

int Rope2D::linkCount(float distance, float width) {
    const float span = kLinkSpan * (width * 0.5f);
    if (!(span > 0.0f) || !(distance > 0.0f)) return 0;
    return static_cast<int>(distance / span);
}

float Rope2D::renderedWidth(const Object& o) {
    const Sprite* s = o.get<Sprite>();
    if (!s) return 0.0f;
    const Vec3 scale = o.lossyScale();
    const float w = std::fabs(s->size.x * scale.x), h = std::fabs(s->size.y * scale.y);
    const float turn = o.rotation().angle2D() * kDegToRad;
    return std::fabs(w * std::cos(turn)) + std::fabs(h * std::sin(turn));
}

DistanceJoint* Rope2D::freeJoint(const Object& point) {
    for (const auto& c : point.components())
        if (auto* j = dynamic_cast<DistanceJoint*>(c.get()); j && !j->connectedBody()) return j;
    return nullptr;
}

Routine Rope2D::CreateRopeWithDelay(Object* holder, Object* chainObject, Object* pointA, Object* pointB,
                                    bool lockFirstChain, bool lockLastChain, bool connectToA, bool connectToB,
                                    bool hideEndChains, bool useLineRenderer, Color ropeMat, float ropeWidth,
                                    float delay) {
    scene_ = &holder->scene();
    if (template_ != chainObject) {
        // Another template than the pool's: the pool starts anew with it.
        template_ = chainObject;
        if (const Body* b = chainObject->get<Body>()) templateBodyType_ = b->bodyType();
        available_.clear();
    }
    auto rope = std::make_shared<Built>();
    rope->holder = holder;
    built_.push_back(rope);

    const Vec2 a = pointA->position().xy(), b = pointB->position().xy();
    const float distance = Vec2::distance(a, b);
    const int n = linkCount(distance, renderedWidth(*chainObject));
    if (n == 0) co_return;
    const Vec2 dir = (b - a) / distance;
    const float step = distance / static_cast<float>(n);
    // Joined end to end the links make a rope a little longer than the line they were laid on
    // (they are laid 1.9 half widths apart, and are 2 long): it hangs a little, never taut.
    const float half = halfLength(*chainObject);
    const Quat along = Quat::fromAngle(std::atan2(dir.y, dir.x) * kRadToDeg);
    const float z = chainObject->position().z;

    for (int k = 0; k < n; ++k) {
        Object& link = take();
        link.setParent(holder);
        link.setName(chainObject->name() + " " + std::to_string(k));
        link.setPosition(Vec3(a + dir * (step * (static_cast<float>(k) + 0.5f)), z));
        link.setRotation(along);
        Body* body = link.get<Body>();
        if (body && ((k == 0 && lockFirstChain) || (k == n - 1 && lockLastChain))) body->setKinematic(true);
        if (Sprite* s = link.get<Sprite>()) s->visible = !useLineRenderer && !(hideEndChains && (k == 0 || k == n - 1));
        if (k > 0) {
            Object& prev = *rope->links.back();
            if (HingeJoint* h = link.get<HingeJoint>(); h && prev.get<Body>()) {
                h->setAutoConfigureConnectedAnchor(false);
                h->setAnchor({-half, 0});
                h->setConnectedBody(prev.get<Body>());
                h->setConnectedAnchor({half, 0});
                h->setEnabled(true);  // acts once the link shows
            }
        }
        rope->links.push_back(&link);
    }

    // The points' joints are taken now, so that the next rope from the same point finds them
    // taken and brings its own; each acts once its end link shows. A point holds its end link
    // by the link's centre, half a link away: a joint between two points that coincide has no
    // direction to hold along.
    auto hold = [&](Object* point, Object& end) -> DistanceJoint* {
        DistanceJoint* j = freeJoint(*point);
        Body* endBody = end.get<Body>();
        if (!j || !endBody) return nullptr;
        j->setEnabled(false);
        j->setAutoConfigureConnectedAnchor(false);
        j->setConnectedBody(endBody);
        j->setConnectedAnchor({0, 0});
        rope->ends.push_back(j);
        return j;
    };
    DistanceJoint* jointA = connectToA ? hold(pointA, *rope->links.front()) : nullptr;
    DistanceJoint* jointB = connectToB ? hold(pointB, *rope->links.back()) : nullptr;

    UseLineRenderer* line = nullptr;
    if (useLineRenderer) {
        LineDrawer& drawn = holder->add<LineDrawer>();
        drawn.points.clear();
        drawn.color = ropeMat;
        drawn.width = ropeWidth;
        drawn.glow = false;
        line = &holder->add<UseLineRenderer>();
        line->ropeMat = ropeMat;
        line->ropeWidth = ropeWidth;
        line->begin(rope->links, drawn, half, jointA ? pointA : nullptr, jointB ? pointB : nullptr);
    }

    auto show = [&](int k) {
        rope->links[static_cast<size_t>(k)]->setActive(true);
        if (k == 0 && jointA) jointA->setEnabled(true);
        if (k == n - 1 && jointB) jointB->setEnabled(true);
        if (line) line->refresh();
    };

    // Link k shows `k × delay` seconds after the start; a frame longer than the delay shows
    // every link that has come due in it.
    Engine& engine = scene_->engine();
    const double start = engine.time();
    int next = 0;
    while (next < n) {
        const double now = engine.time();
        while (next < n && start + static_cast<double>(delay) * next <= now + 1e-9) show(next++);
        if (next == n) break;
        co_await wait(start + static_cast<double>(delay) * next - now);
        if (rope->removed) co_return;
    }
}

void Rope2D::Remove() {
    if (built_.empty()) return;
    std::shared_ptr<Built> rope = built_.back();
    built_.pop_back();
    rope->removed = true;
    // The points' joints are free again for the next rope.
    for (DistanceJoint* j : rope->ends) {
        j->setEnabled(false);
        j->setConnectedBody(nullptr);
    }
    for (Object* link : rope->links) giveBack(*link);
    scene_->destroy(*rope->holder);
}

}  // namespace plimo
