// Object: a node of a scene with name, tag, activity, transform, children and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace plimo {

class Scene;
class SceneRuntime;

namespace detail {
/// A small number for each C++ type that components are looked up by, given out on first use.
int newLookupKey();
template <class T>
int lookupKey() {
    static const int key = newLookupKey();
    return key;
}
}  // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    // --- identity ---------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    /// Physics layer, 0..31; ray casts and point queries take a mask of layers.
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// Slash-separated names from the scene root, e.g. "Canvas/PausePanel/Restart".
    std::string path() const;
    /// Unique in its scene and never given to another object, also after this one is destroyed:
    /// a key that outlives the object (its address may be reused).
    std::uint64_t instanceId() const { return id_; }

    Scene& scene() const;

    // --- activity ---------------------------------------------------------
    /// The object's own flag.
    bool activeSelf() const { return activeSelf_; }
    /// True only when this object and every parent are active (and it is not being destroyed).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Deactivating delivers the ends of the object's contacts at once and ends its routines.
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }

    // --- hierarchy --------------------------------------------------------
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    /// Child by exact name; a slash-separated path goes deeper ("Panel/Text"). Null when missing.
    Object* child(std::string_view nameOrPath) const;
    /// Like child(), but a missing child is a content error that stops the scene.
    Object& requireChild(std::string_view nameOrPath) const;
    /// Re-parents keeping the world transform.
    void setParent(Object* parent);

    // --- transform --------------------------------------------------------
    Vec3 position() const;
    void setPosition(Vec3 world);
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 local);
    Quat rotation() const;
    void setRotation(Quat world);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat local);
    /// World Euler angles in degrees (z, then x, then y).
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    /// Product of the scales up the hierarchy (rotation ignored, as for sprites and colliders).
    Vec3 lossyScale() const;
    Vec3 right() const { return rotation().right(); }
    Vec3 up() const { return rotation().up(); }
    /// Point in this object's local space to world space, and back.
    Vec3 toWorld(Vec3 local) const;
    Vec3 toLocal(Vec3 world) const;

    // --- components -------------------------------------------------------
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// The first component that is a T (a derived type too: any collider for Collider), or null.
    /// After the first lookup of a type on an object, a lookup costs a scan of a few numbers.
    template <class T> T* get() const;
    /// On this object, else on the nearest parent that has one.
    template <class T> T* getInParent() const;
    /// On this object, else the first found depth-first among its children.
    template <class T> T* getInChildren() const;
    /// All on this object and its children, depth-first.
    template <class T> std::vector<T*> getAllInChildren() const;
    /// Like get(), but missing is a content error that stops the scene.
    template <class T> T& require() const;
    /// Adds a component of a registered type; it is attached and, if a behaviour, set up at once.
    template <class T> T& add();
    Component& add(std::string_view typeName);
    Component* get(std::string_view typeName) const;

private:
    friend class SceneRuntime;
    friend class Component;
    friend struct ObjectAccess;  // the engine's own view: engine/object_access.h
    explicit Object(SceneRuntime& runtime, std::uint64_t id);

    void markWorldDirty();
    void updateWorld() const;
    void transformChanged();
    void refreshActiveInHierarchy();
    Component& attachNew(std::unique_ptr<Component> c, const TypeInfo& type);
    [[noreturn]] void missingComponent(const char* typeName) const;
    template <class T>
    T* search() const;

    SceneRuntime* runtime_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    int transformListeners_ = 0;
    // What get<T>() found, by type: the first component that is a T, null for none. Components
    // are only ever appended, so a found one stays the first; a new component clears the misses.
    struct Found {
        int key;
        void* component;
    };
    mutable std::vector<Found> found_;

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    mutable bool worldDirty_ = true;
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_{1, 1, 1};

    /// Called by physics when it writes a simulated pose back; moves children, tells no collider.
    void setPoseFromPhysics(Vec2 position, float angleDeg);
};

// --- template definitions --------------------------------------------------

template <class T> T* Object::get() const {
    const int key = detail::lookupKey<T>();
    for (const Found& f : found_)
        if (f.key == key) return static_cast<T*>(f.component);
    T* t = search<T>();
    found_.push_back({key, t});
    return t;
}

template <class T>
T* Object::search() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> T* Object::getInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->get<T>()) return t;
    return nullptr;
}

template <class T> T* Object::getInChildren() const {
    if (T* t = get<T>()) return t;
    for (const Object* c : children_)
        if (T* t = c->getInChildren<T>()) return t;
    return nullptr;
}

template <class T> std::vector<T*> Object::getAllInChildren() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const Object* c : children_) {
        auto sub = c->getAllInChildren<T>();
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T> T& Object::require() const {
    if (T* t = get<T>()) return *t;
    missingComponent(T::kType);
}

template <class T> T& Object::add() {
    return dynamic_cast<T&>(add(std::string_view(T::kType)));
}

}  // namespace plimo
