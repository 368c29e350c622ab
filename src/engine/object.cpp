/*
 * Keeps the tree of scene objects with their names, activity, poses and components. The local pose
 * is what is stored; the world pose is a cache that a change marks dirty down the subtree and that
 * a read rebuilds through the parents. Activity is instead pushed down the tree at once. The
 * SceneRuntime hears of renames, retags, reparenting and activity changes after the object's own
 * fields have changed, so its handlers see the new state.
 */
#include "platform/object.h"

#include <algorithm>
#include <atomic>

#include "engine/object_access.h"
#include "engine/scene_runtime.h"
#include "platform/declaration.h"
#include "platform/engine.h"

namespace plimo {

int detail::newLookupKey() {
    // Atomic, so that calls from several threads still get different numbers, starting at 0.
    static std::atomic<int> next{0};
    return next++;
}

Object::Object(SceneRuntime& runtime, std::uint64_t id) : runtime_(&runtime), id_(id) {}

Object::~Object() = default;

Scene& Object::scene() const { return *runtime_; }

void Object::setName(std::string name) {
    if (name == name_) return;
    // The old name is saved because the runtime is told when the object already carries the new
    // one.
    std::string old = std::move(name_);
    name_ = std::move(name);
    runtime_->objectRenamed(*this, old);
}

void Object::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    runtime_->objectRetagged(*this, old);
}

void Object::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

std::string Object::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// --- activity ------------------------------------------------------------------

void Object::setActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void Object::refreshActiveInHierarchy() {
    // Reads the parent's cached flag instead of walking to the root, so a parent must be refreshed
    // before its children, as the recursion below does.
    bool now = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Parents are told before children, both ways, so that a panel's behaviours see
        // their own state change first.
        runtime_->objectActivated(*this, now);
    }
    for (Object* c : children_) c->refreshActiveInHierarchy();
}

// --- hierarchy -----------------------------------------------------------------

Object* Object::child(std::string_view nameOrPath) const {
    // Takes one path part per round: "arm/hand" finds "arm" here, then "hand" below it. Among
    // children of the same name the first live one is taken, with no return to the others if the
    // rest of the path fails there. An empty path gives null, not this object.
    const Object* at = this;
    while (!nameOrPath.empty()) {
        size_t slash = nameOrPath.find('/');
        std::string_view part = nameOrPath.substr(0, slash);
        const Object* next = nullptr;
        for (const Object* c : at->children_)
            if (!c->destroyed_ && c->name_ == part) { next = c; break; }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        nameOrPath.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<Object*>(at);
}

Object& Object::requireChild(std::string_view nameOrPath) const {
    if (Object* c = child(nameOrPath)) return *c;
    // Control must not come back from contentError, as there is no reference left to return.
    runtime_->contentError(this, "no child named \"" + std::string(nameOrPath) + "\"");
}

void Object::setParent(Object* parent) {
    if (parent == parent_) return;
    // Walks from the new parent to the root, which also catches an object given itself as parent.
    // A loop would make path and updateWorld recurse without end, so this comes before any link is
    // changed.
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) runtime_->contentError(this, "cannot be made a child of its own child");
    // Read while the old parent is still linked, and set again below so that the object stays
    // where it is. The local scale is left alone, so the world scale follows the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Object* oldParent = parent_;
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The links are already new here, but the local pose is still the one relative to the old
    // parent.
    runtime_->objectReparented(*this, oldParent);
    setPosition(wp);
    setRotation(wr);
    refreshActiveInHierarchy();
}

// --- transform -----------------------------------------------------------------

void Object::markWorldDirty() {
    worldDirty_ = true;
    // A child already dirty is skipped with its whole subtree: updateWorld refreshes parents
    // first, so nothing clean lies below a dirty object.
    for (Object* c : children_)
        if (!c->worldDirty_) c->markWorldDirty();
}

void Object::updateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        parent_->updateWorld();
        worldScale_ = parent_->worldScale_.scaled(localScale_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        // Scale, then turn, then shift: with the parent at (10,0,0), scale 2 and turned 90 degrees
        // about z, a local (1,0,0) becomes (2,0,0), then (0,2,0), and ends at (10,2,0).
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_.rotate(localPosition_.scaled(parent_->worldScale_));
    } else {
        worldScale_ = localScale_;
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
    }
    worldDirty_ = false;
}

Vec3 Object::position() const {
    updateWorld();
    return worldPosition_;
}

Quat Object::rotation() const {
    updateWorld();
    return worldRotation_;
}

Vec3 Object::lossyScale() const {
    updateWorld();
    return worldScale_;
}

Vec3 Object::toWorld(Vec3 local) const {
    updateWorld();
    return worldPosition_ + worldRotation_.rotate(local.scaled(worldScale_));
}

Vec3 Object::toLocal(Vec3 world) const {
    updateWorld();
    Vec3 d = worldRotation_.inverse().rotate(world - worldPosition_);
    // toLocal undoes toWorld in reverse order. An axis scaled to 0 has lost its coordinate, so 0
    // is given instead of dividing by zero.
    auto safe = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safe(d.x, worldScale_.x), safe(d.y, worldScale_.y), safe(d.z, worldScale_.z)};
}

void Object::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->toLocal(world) : world);
}

void Object::setLocalPosition(Vec3 local) {
    localPosition_ = local;
    markWorldDirty();
    transformChanged();
}

void Object::setRotation(Quat world) {
    // Solves parent rotation times local rotation = world for the local one; normalizing keeps
    // rounding errors from building up over repeated calls.
    setLocalRotation(parent_ ? (parent_->rotation().inverse() * world).normalized() : world);
}

void Object::setLocalRotation(Quat local) {
    localRotation_ = local;
    markWorldDirty();
    transformChanged();
}

void Object::setLocalScale(Vec3 s) {
    localScale_ = s;
    markWorldDirty();
    transformChanged();
}

void Object::transformChanged() {
    // The count spares objects without listeners the walk over their components. Children are
    // visited regardless, since their world pose has moved too.
    if (transformListeners_ > 0)
        for (auto& c : components_)
            if (c->wantsTransformEvents && c->attached_) c->onTransformChanged();
    for (Object* c : children_) c->transformChanged();
}

void Object::setPoseFromPhysics(Vec2 position, float angleDeg) {
    // Physics supplies only x and y, so the present world z is read before anything is
    // overwritten. The local fields are then written directly, because the setters would call
    // onTransformChanged.
    Vec3 world{position.x, position.y, this->position().z};
    Quat rot = Quat::fromAngle(angleDeg);
    if (parent_) {
        localPosition_ = parent_->toLocal(world);
        localRotation_ = (parent_->rotation().inverse() * rot).normalized();
    } else {
        localPosition_ = world;
        localRotation_ = rot;
    }
    markWorldDirty();
}

// --- components ----------------------------------------------------------------

Component& Object::add(std::string_view typeName) {
    const TypeInfo* type = registry().find(typeName);
    // A registered type without a create function is refused just like an unknown name.
    if (!type || !type->create)
        runtime_->contentError(this, "unknown component type \"" + std::string(typeName) + "\"");
    Component& c = runtime_->newComponent(*this, *type);
    runtime_->finishBuild();
    return c;
}

Component* Object::get(std::string_view typeName) const {
    // Exact names are tried on every component first, so an exact match wins over an earlier
    // component that only fits a base name.
    for (const auto& c : components_)
        if (c->type_ && c->type_->name == typeName) return c.get();
    // The base names find any kind: "collider" a box, circle or edge, "joint" any joint.
    for (const auto& c : components_) {
        if (typeName == Collider::kType && dynamic_cast<Collider*>(c.get())) return c.get();
        if (typeName == Joint::kType && dynamic_cast<Joint*>(c.get())) return c.get();
    }
    return nullptr;
}

Component& Object::attachNew(std::unique_ptr<Component> c, const TypeInfo& type) {
    c->object_ = this;
    c->type_ = &type;
    // Counted once on arrival, so the flag must have its value before the component is attached.
    if (c->wantsTransformEvents) ++transformListeners_;
    components_.push_back(std::move(c));
    // Entries with no component are dropped, since the one just added may be what they lacked;
    // entries that hold one stay.
    std::erase_if(found_, [](const Found& f) { return f.component == nullptr; });
    return *components_.back();
}

void Object::missingComponent(const char* typeName) const {
    runtime_->contentError(this, std::string("has no ") + typeName + " component");
}

// --- Component -----------------------------------------------------------------

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before attachment only the flag changes and no callback runs. Afterwards the component's own
    // hook comes before the runtime is told.
    if (attached_) {
        onEnabledChanged(on);
        if (isBehaviour_) ObjectAccess::runtime(*object_).behaviourEnabled(static_cast<Behaviour&>(*this), on);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

}  // namespace plimo
